// The game's bridge to the publisher SDK: the ads caller that forwards every advertisement
// request to the BriskSDK facade, the interstitial placements that report opportunities at
// chosen moments of the game flow, the game-progress reports (starts and ends), and the privacy
// glue that opens the SDK's privacy settings from the options menu.
//
// BriskSDKAdsCaller logs each request to the engine log, then calls the facade. The facade is
// safe before the SDK exists or before consent: it logs and does nothing, so no rewarded
// advertisement is available then and nothing is shown.
#pragma once

#include <string_view>

#include "platform/core/event.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace BriskGameSide {

class BriskSDKAdsCaller final : public UniAds::AdsCaller {
  SNOWROLL_COMPONENT("BriskSDKAdsCaller")

 public:
  bool BannerAvailable() override { return true; }
  bool InterstitialAvailable() override { return true; }
  bool RewardedAdAvailable() override;
  void ShowBanner(bool visible) override;
  void DestroyBanner() override;
  void DestroyInterstitial() override;
  // Whether the SDK started an interstitial: its pacing and the loaded advertisement decide.
  bool NotifyInterstitialOpportunity() override;
  void NotifyRewardedOpportunityStart(std::string_view rewardedId) override;
  void NotifyRewardedOpportunityEnd(std::string_view rewardedId) override;
  // The facade delivers the answer on the main thread, once, and never after `owner` is gone.
  void ShowRewardedAd(std::string_view rewardedAdId, RewardedCallback onRewardedEnd, engine::Object* owner) override;
  void Initialize(UniAds::AdsManager* manager) override;
  void Terminate() override;

  // Listens to the SDK's rewarded availability for as long as this caller lives.
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription availability_;
};

}  // namespace BriskGameSide
