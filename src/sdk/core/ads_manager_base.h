// AdsManagerBase: the adapter between BriskAdsManager and whatever serves advertisements (the
// mediation adapter, MediationManager, on every build here).
//
// BriskAdsManager asks through the virtual operations; the adapter reports back through the
// protected On... callbacks, each forwarded to the BriskAdsManager notification of the same stem.
// A callback may be made from any thread: it runs at once when made on the main thread, and is
// queued to the main-thread dispatcher otherwise, so the ads manager's state is only ever touched
// on the main thread. The base answers "not available" to everything and only logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "sdk/core/event_property.h"

namespace Brisk {

class AdsManagerBase : public engine::Component {
 public:
  virtual bool BannerAvailable();
  virtual bool InterstitialAvailable();
  virtual bool RewardedAvailable();
  virtual void InitializeAdsManager();
  virtual void UpdatePrivacySettings();
  virtual void ShowBanner();
  virtual void HideBanner();
  virtual void ShowInterstitial();
  virtual void ShowRewarded();
  virtual void ShowMediationTestSuite();

 protected:
  void OnBannerRequest();
  void OnBannerCreated();
  void OnBannerStart(std::vector<EventProperty> properties);
  void OnBannerLoadingFailure(std::string error);
  void OnBannerClick();
  void OnInterstitialRequest();
  void OnInterstitialLoaded();
  void OnInterstitialLoadingFailure(std::string error);
  void OnInterstitialStart(std::vector<EventProperty> properties);
  void OnInterstitialEnd();
  void OnInterstitialClick();
  void OnRewardedRequest();
  void OnRewardedAvailable(bool available);
  void OnRewardedLoaded();
  void OnRewardedLoadingFailure(std::string error);
  void OnRewardedStart(std::vector<EventProperty> properties);
  void OnRewardedEnd(bool success);
  void OnRewardedClick();
  // A rewarded advertisement that was asked for could not be shown: the waiting caller gets no
  // answer, and is no longer waited for.
  void OnRewardedDisplayFailed();
};

}  // namespace Brisk
