#include "game_flow/continue/continue_manager_ads.h"

#include "platform/core/log.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace GameFramework {

namespace {

bool RewardedAdAvailable() {
  const UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  return ads && ads->RewardedAdAvailable();
}

}  // namespace

void ContinueManager_Ads::NotifyContinueOpportunityStart(ContinueCanBeCalled onContinueCanBeCalled) {
  if (!RewardedAdAvailable()) {
    onContinueCanBeCalled(false);
    return;
  }
  onContinueCanBeCalled(true);
  if (UniAds::AdsManager* ads = UniAds::AdsManager::Instance()) {
    ads->NotifyRewardedOpportunityStart(continue_rewardedAdId);
    rewardedOpportunityShown_ = true;
  }
}

void ContinueManager_Ads::NotifyContinueOpportunityEnd() {
  if (!rewardedOpportunityShown_) return;
  rewardedOpportunityShown_ = false;
  if (UniAds::AdsManager* ads = UniAds::AdsManager::Instance()) ads->NotifyRewardedOpportunityEnd(continue_rewardedAdId);
}

void ContinueManager_Ads::OnAskForContinue() {
  UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  if (!ads || !ads->RewardedAdAvailable()) {
    // Nothing can show now (the advertisement went away since the offer opened): the countdown
    // goes on, so the run still ends in a confirmation instead of a frozen screen.
    engine::Debug::Log("ContinueManager_Ads : OnAskForContinue : no rewarded advertisement available");
    return;
  }
  const int token = CurrentOfferToken();
  ads->ShowRewardedAd(
      continue_rewardedAdId,
      [self = engine::Ref<ContinueManager_Ads>(this), token](bool success) {
        if (ContinueManager_Ads* manager = self.get()) manager->OnRewardedEnd(token, success);
      },
      this);
  // The advertisement is on its way: its end decides. A load or a skip meanwhile retires the
  // offer, and the answer is then dropped.
  StopCountdown();
}

void ContinueManager_Ads::OnRewardedEnd(int offerToken, bool success) {
  if (!IsOfferLive(offerToken)) {
    engine::Debug::Log("ContinueManager_Ads : OnRewardedEnd : the offer has ended, the answer is dropped");
    return;
  }
  if (success) {
    Continue();
  } else {
    NotifyGameOverConfirmed();
  }
}

}  // namespace GameFramework
