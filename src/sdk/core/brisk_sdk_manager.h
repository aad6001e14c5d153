// BriskSDKManager: the SDK's start-up component, placed in every scene of the game.
//
// The first one to wake builds the SDK's tree once per process and keeps it across scene loads:
// it loads the settings and both configuration files, detaches its object and makes it persist,
// creates the sub-managers as children from their templates in this order (A/B test, privacy,
// analytics, ads, rating, crash reporting, then the banner insert), starts the main-thread
// dispatcher and prints the launch log. Any later manager (the same scene loaded again, another
// scene) destroys its own object, so nothing is created twice. The privacy manager then asks for
// consent and starts advertisements and analytics.
//
// It registers to wake before every other component, so game components that reach the SDK when
// they are created find it built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/component.h"

namespace Brisk {

class BriskSDKManager final : public engine::Component {
  SNOWROLL_COMPONENT("BriskSDKManager")

 public:
  static constexpr int kRegistryOrder = -200;
  static constexpr size_t kLaunchLogMessageLimit = 500;
  static constexpr std::string_view kLaunchLogResource = "sdk/BriskSDKLaunchLog.txt";

  // Sub-manager templates (data paths).
  std::string abTestManager = "sdk/managers/BriskABTestManager.json";
  std::string privacyManager = "sdk/managers/BriskPrivacyManager.json";
  std::string analyticsManager = "sdk/managers/BriskAnalyticsManager.json";
  std::string adsManager = "sdk/managers/BriskAdsManager.json";
  std::string ratingManager = "sdk/managers/BriskRatingManager.json";
  std::string firebaseManager = "sdk/managers/FirebaseManager.json";
  std::string bannerInsert = "sdk/managers/BannerInsert.json";
  SNOWROLL_FIELDS(engine::Component, abTestManager, privacyManager, analyticsManager, adsManager, ratingManager,
                  firebaseManager, bannerInsert)

  static BriskSDKManager* Instance();

  // The launch log's lines gathered into messages of at most `limit` characters (a longer line
  // is cut into pieces of that size).
  static std::vector<std::string> GatherLaunchLog(std::string_view text, size_t limit = kLaunchLogMessageLimit);

  void Awake() override;

 private:
  void BuildTree();
  void PrintLaunchLog();
  static inline engine::ClassWideValue<engine::Ref<BriskSDKManager>> instance_{};
};

}  // namespace Brisk
