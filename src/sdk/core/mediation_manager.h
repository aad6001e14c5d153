// MediationManager: the advertisement adapter in front of the ads-mediation SDK.
//
// It initialises the SDK with the publisher's key (a setting, never logged), gives it the
// player's consent before and after initialisation, keeps one banner, one interstitial and one
// rewarded advertisement loaded, retries failed loads after refetchPeriodAfterError seconds, and
// decides when a rewarded advertisement counts as earned: at its close when the reward came
// first, when the reward arrives within waitToReceiveRewardDuration seconds after the close, and
// as a failure after that. So each shown rewarded advertisement is answered exactly once.
//
// The SDK's events arrive on its own thread; each one is moved to the main thread before any of
// it is looked at, and the delayed calls ("RefetchInterstitial", "RefetchRewarded",
// "WaitToReceiveRewardTimeout") run on the unscaled clock, so a paused game cannot hold back a
// reward's answer.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/class_wide.h"
#include "platform/core/routine.h"
#include "platform/services/mediation_sdk.h"
#include "sdk/core/ads_manager_base.h"

namespace Brisk {

class MediationManager final : public AdsManagerBase {
  SNOWROLL_COMPONENT("MediationManager")

 public:
  bool bannerExist = false;
  bool rewardedAdSuccessBeforeClose = false;
  bool waitToReceiveReward = false;
  SNOWROLL_FIELDS(AdsManagerBase, bannerExist, rewardedAdSuccessBeforeClose, waitToReceiveReward)

  static inline engine::ClassWideValue<float> refetchPeriodAfterError{3.0f};
  static inline engine::ClassWideValue<float> waitToReceiveRewardDuration{5.0f};

  // The mediation SDK's key: 86 characters of the URL-safe Base64 alphabet.
  static bool IsValidSdkKey(const std::string& key);

  bool BannerAvailable() override { return true; }
  bool InterstitialAvailable() override;
  bool RewardedAvailable() override;
  void InitializeAdsManager() override;
  void UpdatePrivacySettings() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded() override;
  void ShowMediationTestSuite() override;

  // Whether a delayed call of that name is waiting.
  bool IsScheduled(const std::string& name) const { return delayed_.count(name) != 0; }

  void OnDestroy() override;

 private:
  void HandleEvent(const engine::MediationEvent& event);
  void OnSdkInitialized();
  void FetchBanner();
  void FetchInterstitial();
  void FetchRewarded();
  void OnRewardReceived(const engine::MediationEvent& event);
  void OnRewardedHidden();
  void StopWaitToReceiveReward(bool receivedReward);
  static std::vector<EventProperty> AdInfoProperties(const engine::MediationAdInfo& info);

  // Delayed calls by name on the unscaled clock; scheduling one cancels a waiting one first.
  void Schedule(const std::string& name, float seconds);
  void Cancel(const std::string& name);
  void RunDelayed(const std::string& name);
  engine::Routine DelayedCall(std::string name, float seconds);

  bool sdkInitialized_ = false;
  // A rewarded advertisement is on screen or its reward is awaited: reward events outside that
  // window belong to no advertisement and are ignored.
  bool rewardedInProgress_ = false;
  std::unordered_map<std::string, engine::RoutineId> delayed_;
};

}  // namespace Brisk
