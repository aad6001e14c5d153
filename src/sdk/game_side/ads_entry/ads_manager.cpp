/*
 * Passes the game's advertisement requests to the selected caller and carries availability changes
 * back. Select ties the two together: the manager refers to the caller, and the caller refers to
 * the manager until Terminate clears it. Each side checks its reference before use, so a request
 * without a caller ends quietly.
 */
#include "sdk/game_side/ads_entry/ads_manager.h"

#include <utility>

#include "platform/core/event_log.h"
#include "platform/core/log.h"

namespace UniAds {

void AdsCaller::Initialize(AdsManager* manager) { adsManager = manager; }

void AdsCaller::Terminate() { adsManager = nullptr; }

void AdsCaller::NotifyRewardedAvailable(bool available) {
  if (AdsManager* manager = adsManager.get()) manager->NotifyRewardedAvailable(available);
}

void AdsManager::Select(AdsCaller* newCaller) {
  // Terminate comes before Initialize, so selecting the current caller again clears its link and
  // then restores it, leaving it in service.
  if (AdsCaller* previous = caller.get()) previous->Terminate();
  caller = newCaller;
  if (newCaller) newCaller->Initialize(this);
}

bool AdsManager::RewardedAdAvailable() const {
  AdsCaller* selected = caller.get();
  return selected && selected->RewardedAdAvailable();
}

void AdsManager::ShowRewardedAd(std::string_view rewardedAdId, RewardedCallback onRewardedEnd, engine::Object* owner) {
  engine::Debug::Log("AdsManager : ShowRewardedAd");
  AdsCaller* selected = caller.get();
  if (!selected) return;
  // An empty callback is passed on unwrapped: inside the lambda it would look callable to the
  // caller, and answering would then throw std::bad_function_call.
  if (owner && onRewardedEnd) {
    // Whatever the caller does, an answer never reaches an owner that is gone.
    onRewardedEnd = [alive = engine::Ref<engine::Object>(owner), answer = std::move(onRewardedEnd)](bool success) {
      if (alive.Alive()) answer(success);
    };
  }
  selected->ShowRewardedAd(rewardedAdId, std::move(onRewardedEnd), owner);
}

void AdsManager::NotifyRewardedOpportunityStart(std::string_view rewardedId) {
  if (AdsCaller* selected = caller.get()) selected->NotifyRewardedOpportunityStart(rewardedId);
}

void AdsManager::NotifyRewardedOpportunityEnd(std::string_view rewardedId) {
  if (AdsCaller* selected = caller.get()) selected->NotifyRewardedOpportunityEnd(rewardedId);
}

void AdsManager::NotifyInterstitialPlacementOpportunity() {
  engine::Debug::Log("AdsManager : InterstitialPlacementOpportunity");
  AdsCaller* selected = caller.get();
  const bool shown = selected && selected->NotifyInterstitialOpportunity();
  engine::EventLog::Record("interstitialOpportunity", {{"shown", shown}});
}

}  // namespace UniAds
