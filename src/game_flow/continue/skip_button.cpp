/*
 * Turns a rewarded advertisement into a completed level and shows the button only while one can be
 * had. A click passes a callback to the ads manager, and the answer returns through OnRewardedEnd,
 * which checks that the run is still the same before calling the hub. The activator reads
 * availability once when enabled, then follows the ads event.
 */
#include "game_flow/continue/skip_button.h"

#include "game_flow/game.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace GameFramework {

void SkipButton::OnAwake() {
  load_ = Game::onLoadGame.Subscribe([this] { ++loadToken_; });
}

void SkipButton::OnClick() {
  UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  if (!ads) return;
  // The token is copied at the click: taken at 3, it no longer matches once a restart makes the
  // count 4. The weak reference covers a button destroyed meanwhile.
  ads->ShowRewardedAd(
      skipButton_rewardedAdId,
      [self = engine::Ref<SkipButton>(this), token = loadToken_](bool success) {
        if (SkipButton* button = self.get()) button->OnRewardedEnd(token, success);
      },
      this);
}

void SkipButton::OnRewardedEnd(int loadToken, bool success) {
  Game* game = Game::Instance();
  if (!success || !game || loadToken != loadToken_ || game->IsLevelCompleted()) return;
  // Recorded before the skip, while State still names the screen it came from.
  engine::EventLog::Record("skipUsed", {{"state", engine::EnumNameOf(game->State())}});
  game->SkipCurrentLevel();
}

void SkipButtonActivator::Awake() {
  if (!activator) activator = GetComponent<UniActivation::Activator>();
}

void SkipButtonActivator::OnEnable() {
  if (activator) activator->SetFirstActiveState(0);
  const UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  if (activator) activator->SetSelectedIndex(ads && ads->RewardedAdAvailable() ? 1 : 0);
  Listen(UniAds::AdsManager::onRewardedAvailable, [this](bool available) { OnRewardedAvailable(available); });
  if (UniAds::AdsManager* manager = UniAds::AdsManager::Instance()) {
    manager->NotifyRewardedOpportunityStart(SkipButton::skipButton_rewardedAdId);
  }
}

void SkipButtonActivator::OnDisable() {
  if (UniAds::AdsManager* ads = UniAds::AdsManager::Instance()) {
    ads->NotifyRewardedOpportunityEnd(SkipButton::skipButton_rewardedAdId);
  }
}

void SkipButtonActivator::OnRewardedAvailable(bool available) {
  engine::Debug::Log(available ? "SkipButtonActivator : OnRewardedAvailable : available = True"
                               : "SkipButtonActivator : OnRewardedAvailable : available = False");
  if (activator) activator->SetSelectedIndex(available ? 1 : 0);
}

}  // namespace GameFramework
