// BriskSDK: the game's one static entry to the publisher SDK.
//
// Every operation forwards to a sub-manager of the SDK tree that BriskSDKManager builds once per
// run. Each one can be called at any time: before the tree exists, or before consent has started
// advertisements and analytics, it logs and does nothing (a rewarded callback is then never
// called, and the offer simply stays usable). Listeners of rewarded availability may subscribe
// before the tree exists.
//
// Game progress: NotifyGameStart(level) and NotifyGameEnd(score, success) report a game to
// analytics, keep the SDK's best score ("BriskSDK_BestScore") and offer the rating prompt; an end
// is reported at most once per start.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "sdk/core/brisk_sdk_settings.h"
#include "sdk/core/event_property.h"

namespace Brisk {

class BriskABTestManager;
class BriskAdsManager;
class BriskAnalyticsManager;
class BriskPrivacyManager;
class BriskRatingManager;

class BriskSDK {
 public:
  static constexpr std::string_view version = "2.3.2_Applovin_2.3.1";

  // Loaded from the data folder on first use and kept for the process.
  static BriskSDKSettings& Settings();

  static inline engine::ClassWideEvent<int> onGameStart;                  // level
  static inline engine::ClassWideEvent<int, bool, int> onGameEnd;         // score, success, level
  static inline engine::ClassWideValue<int> currentLevel{-1};             // of the last game start

  // Advertisements.
  static void ShowBanner();
  static void HideBanner();
  static void NotifyInterstitialOpportunity();
  static bool IsRewardedAvailable();
  // The listener runs with every change of rewarded availability while the token lives.
  [[nodiscard]] static engine::Subscription AddRewardedAvailableListener(std::function<void(bool)> listener);
  static void RemoveRewardedAvailableListener(engine::Subscription& listener);
  static void NotifyRewardedOpportunityStart(const std::string& id);
  static void NotifyRewardedOpportunityEnd(const std::string& id);
  // The callback runs once, on the main thread, for an advertisement actually shown: true when
  // the reward was earned. With an `owner`, never after that object is destroyed.
  static void ShowRewarded(const std::string& id, std::function<void(bool)> onRewardedEnd,
                           engine::Object* owner = nullptr);

  // Analytics: the game's own events, tracked as "x_" + eventName.
  static void TrackEvent(const std::string& eventName);
  static void TrackEvent(const std::string& eventName, const std::vector<EventProperty>& properties);

  static void NotifyGameStart(int level);
  static void NotifyGameEnd(int score, bool success);

  static void ShowPrivacySettings();

  static bool IsABTestEnabled();
  static int ABTestCohortVariantIndex();
  static int BestScore();

  // The sub-managers, or null before the tree exists.
  static BriskPrivacyManager* PrivacyManager();
  static BriskAdsManager* AdsManager();
  static BriskAnalyticsManager* AnalyticsManager();
  static BriskABTestManager* ABTestManager();
  static BriskRatingManager* RatingManager();
};

}  // namespace Brisk
