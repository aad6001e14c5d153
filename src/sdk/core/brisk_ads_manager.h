// BriskAdsManager: the SDK's one advertisement controller.
//
// The game reports interstitial opportunities, rewarded offers and banner wishes through the
// facade; this manager paces interstitials, forwards show requests to its adapter (an
// AdsManagerBase, created at Initialize), turns every step the adapter reports into an analytics
// event, counts started advertisements and hands the rewarded result back to the caller.
//
// Pacing. With D the interstitial delay (below), an interstitial is shown only when D seconds
// have passed since the last one was shown or closed, and at the earliest D seconds after
// Initialize. Two more clocks only feed analytics: "interstitial_ideal" counts opportunities at
// least D apart, "interstitial_potential" opportunities at which one could have been shown. The
// clocks are monotonic (BriskClock::ElapsedSeconds): a player who sets the device's date cannot
// skip or stall the pacing.
//
// Rewarded. ShowRewarded stores the caller's callback and shows the advertisement when one is
// available; the callback runs exactly once for an advertisement actually shown, with whether
// the reward was earned, and never after the component that owns it is destroyed. While one is
// waiting for its answer, another ShowRewarded is refused (the first caller's answer is never
// lost to a second tap). When nothing is available the callback does not run at all.
//
// Every state change happens on the main thread (the adapter's callbacks are moved there).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "sdk/core/ads_manager_base.h"
#include "sdk/core/brisk_single_instance.h"
#include "sdk/core/event_property.h"

namespace Brisk {

class BriskAdsManager final : public engine::Component, public BriskSingleInstance<BriskAdsManager> {
  SNOWROLL_COMPONENT("BriskAdsManager")

 public:
  using RewardedCallback = std::function<void(bool success)>;

  engine::Ref<AdsManagerBase> adsManager;
  bool autoShowBannerAtStart = true;
  bool isBannerFailed = false;
  bool isInterstitialFailed = false;
  bool isRewardedFailed = false;
  // Monotonic seconds (BriskClock::ElapsedSeconds); the request times are -1 while unset.
  double lastInterstitialTime = 0;
  double lastIdealInterstitialTime = 0;
  double lastPotentialInterstitialTime = 0;
  double lastInterstitialRequestTime = -1;
  double lastRewardedRequestTime = -1;
  SNOWROLL_FIELDS(engine::Component, autoShowBannerAtStart, isBannerFailed, isInterstitialFailed, isRewardedFailed,
                  lastInterstitialTime, lastIdealInterstitialTime, lastPotentialInterstitialTime,
                  lastInterstitialRequestTime, lastRewardedRequestTime)

  // Rewarded availability as the adapter last reported it; every change is raised here. Class-
  // wide, so a listener can subscribe before the SDK exists.
  static inline engine::ClassWideEvent<bool> onRewardedAvailable;

  bool IsRewardedAvailable() const { return isRewardedAvailable_; }
  bool isInterstitialAvailable() const;
  bool IsInitialized() const { return initialized_; }
  // Whether a shown rewarded advertisement still owes its caller an answer.
  bool IsRewardedPending() const { return static_cast<bool>(currentRewardedAction_); }

  // The interstitial delay in whole seconds: 5 and 15 for cohorts 1 and 2 of a "Mediation" A/B
  // test; otherwise the setting when the defaults are overridden, else 30.
  static int InterstitialDelay();
  static bool NoInterstitialAfterRewarded();

  // Once consent is settled: starts the clocks, creates the adapter, shows the wished banner.
  void Initialize();

  void ShowBanner();
  void HideBanner();
  void NotifyInterstitialOpportunity();
  void ShowInterstitial();
  void NotifyRewardedOpportunityStart(const std::string& id);
  void NotifyRewardedOpportunityEnd(const std::string& id);
  // `owner`, when given, must outlive the answer for the callback to run.
  void ShowRewarded(const std::string& id, RewardedCallback onRewardedEnd, engine::Object* owner = nullptr);
  void UpdatePrivacySettings();
  void ShowMediationTestSuite();

  // Adapter notifications (main thread).
  void NotifyBannerRequest();
  void NotifyBannerCreated();
  void NotifyBannerStart(const std::vector<EventProperty>& properties);
  void NotifyBannerLoadingFailure(const std::string& error);
  void NotifyBannerClick();
  void NotifyInterstitialRequest();
  void NotifyInterstitialLoaded();
  void NotifyInterstitialLoadingFailure(const std::string& error);
  void NotifyInterstitialStart(const std::vector<EventProperty>& properties);
  void NotifyInterstitialEnd();
  void NotifyInterstitialClick();
  void NotifyRewardedRequest();
  void NotifyRewardedAvailable(bool available);
  void NotifyRewardedLoaded();
  void NotifyRewardedLoadingFailure(const std::string& error);
  void NotifyRewardedStart(const std::vector<EventProperty>& properties);
  void NotifyRewardedEnd(bool success);
  void NotifyRewardedClick();
  void NotifyRewardedDisplayFailed();

  void Awake() override;
  void OnDestroy() override;

 private:
  float SecondsSince(double time) const;

  bool initialized_ = false;
  bool isRewardedAvailable_ = false;
  RewardedCallback currentRewardedAction_;
  engine::Ref<engine::Object> rewardedOwner_;
  bool rewardedHasOwner_ = false;
  std::string rewardedCallerId_;
};

}  // namespace Brisk
