/*
 * Carries one end-of-level reward from the level's completion into the money store.
 * OnLevelCompleted opens the reward, an earned advertisement may multiply it through
 * OnRewardedEnd, and GiveReward closes it and adds it to MoneyManager. The claim and refuse
 * buttons pay and then restart the game; a reward still open at a restart is paid by
 * OnLoadGameEnd, which has to run before OnLoadGame clears the same flags. The reward texts read
 * the manager when they are enabled, so the amount must change before the text that shows it
 * appears.
 */
#include "economy/money/money_reward.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "economy/money/money_manager.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace UniMoney {

namespace {

// Claim and refuse: pay the open reward, then restart. A reward already paid (a second tap, a
// second finger, a button still fading out after the restart) does nothing at all.
void PayAndRestart(std::string_view button) {
  MoneyRewardManager* reward = MoneyRewardManager::Instance();
  // A missing manager does not stop the button: there is nothing to pay then, but the restart
  // below still happens.
  if (reward && !reward->RewardOpen()) {
    engine::Debug::Log(std::string(button) + " : OnClick : the reward is already paid");
    return;
  }
  // Paying first closes the reward, so the restart's OnLoadGameEnd finds nothing open and does not
  // pay it again.
  if (reward) reward->GiveReward();
  if (GameFramework::Game* game = GameFramework::Game::Instance()) game->Restart();
}

// The guard's index: 1 while a reward waits to be paid.
int RewardOpenIndex() {
  const MoneyRewardManager* reward = MoneyRewardManager::Instance();
  return reward && reward->RewardOpen() ? 1 : 0;
}

}  // namespace

// ---- manager ----------------------------------------------------------------------------------

void MoneyRewardManager::OnAwake() { UniSingleton::Claim(instance_, this); }
void MoneyRewardManager::OnAwakeEnd() { UniSingleton::Release(instance_, this); }

void MoneyRewardManager::OnLoadGame() {
  currentReward = 0;
  rewardOpen_ = false;
  rewardMultiplied_ = false;
}

void MoneyRewardManager::OnLoadGameEnd(bool /*reloadSceneAfter*/) {
  if (!rewardOpen_) return;
  engine::Debug::Log("MoneyRewardManager : OnLoadGameEnd : the reward still open is paid");
  GiveReward();
}

// A failed level opens a reward too, worth 0. PayAndRestart stops at a closed reward, so without
// this the claim and refuse buttons could not restart the game after a failure.
void MoneyRewardManager::OnLevelCompleted(bool success) {
  currentReward = success ? firstReward : 0;
  rewardOpen_ = true;
  rewardMultiplied_ = false;
}

bool MoneyRewardManager::MultiplyCurrentReward() {
  if (!rewardOpen_ || rewardMultiplied_) return false;
  const int before = currentReward;
  // One factor is widened to 64 bits before the multiplication, so the product of two ints cannot
  // overflow. 10 x 3 gives 30; with a 32-bit int, 1,000,000,000 x 3 is held at 2,147,483,647 by
  // the clamp instead of wrapping to a negative amount.
  const int64_t product = int64_t{currentReward} * rewardAvailableMultiply;
  currentReward = static_cast<int>(
      std::clamp<int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  rewardMultiplied_ = true;
  engine::EventLog::Record("rewardMultiplied", {{"before", before}, {"after", currentReward}});
  return true;
}

bool MoneyRewardManager::GiveReward() {
  if (!rewardOpen_) return false;
  // The flag falls before AddMoney runs, so code that the payment sets off and that calls
  // GiveReward again finds the reward closed and adds nothing.
  rewardOpen_ = false;
  MoneyManager* store = MoneyManager::Instance();
  if (!store) {
    engine::Debug::LogWarning("MoneyRewardManager : GiveReward : no MoneyManager");
    return false;
  }
  engine::EventLog::Record("rewardClaimed",
                           {{"moneyName", money}, {"amount", currentReward}, {"multiplied", rewardMultiplied_}});
  store->AddMoney(money, currentReward);
  return true;
}

// ---- screen pieces ----------------------------------------------------------------------------

void MoneyRewardValueText::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void MoneyRewardValueText::OnEnable() {
  const MoneyRewardManager* reward = MoneyRewardManager::Instance();
  if (!reward || !textComponent) return;
  // The number is read at this moment and does not follow later changes. A text that should show
  // the multiplied amount has to be enabled after the multiplication.
  textComponent->SetText(std::to_string(reward->CurrentReward()));
  if (!priceTagLayoutTransform || rebuildInProgress) return;
  // Switching the tag off and on re-enables this text too: the guard keeps that from recursing.
  rebuildInProgress = true;
  engine::GameObject* tag = priceTagLayoutTransform->gameObject();
  tag->SetActive(false);
  tag->SetActive(true);
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(priceTagLayoutTransform.get());
  rebuildInProgress = false;
}

void ClaimMoneyRewardActivator::Awake() {
  if (!activator) activator = GetComponent<UniActivation::Activator>();
}

void ClaimMoneyRewardActivator::OnEnable() {
  // Each showing of the screen starts from the offer (a managed restart shows it again).
  if (activator) activator->SetFirstActiveState(0);
}

void ClaimMoneyRewardActivator::NotifyRewardObtained() {
  if (activator) activator->SetSelectedIndex(1);
}

void MultiplyMoneyRewardButton::OnAwake() {
  if (!textComponent) textComponent = GetComponentInChildren<engine::ui::Text>(true);
}

void MultiplyMoneyRewardButton::OnEnable() {
  ++offer_;
  adPending_ = false;
  const MoneyRewardManager* reward = MoneyRewardManager::Instance();
  if (textComponent && reward) textComponent->SetText("GET X" + std::to_string(reward->CurrentAvailableMultiply()));
  UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  if (ads) ads->NotifyRewardedOpportunityStart(multiplyMoney_rewardedAdId);
  Listen(UniAds::AdsManager::onRewardedAvailable, [this](bool available) { ApplyAvailability(available); });
  // The current availability is applied at once, so the offer does not wait for the next event to
  // look right. Without an AdsManager it starts greyed out.
  ApplyAvailability(ads && ads->RewardedAdAvailable());
}

void MultiplyMoneyRewardButton::OnDisable() {
  ++offer_;  // an answer still on its way belongs to an offer that has left the screen
  adPending_ = false;
  if (UniAds::AdsManager* ads = UniAds::AdsManager::Instance()) ads->NotifyRewardedOpportunityEnd(multiplyMoney_rewardedAdId);
}

void MultiplyMoneyRewardButton::ApplyAvailability(bool available) {
  // An offer that cannot be watched says so and does not swallow the tap.
  if (!button) return;
  button->interactable = available;
  // The button's own targetGraphic comes first, then the graphic on the button's object. With
  // neither, just interactable changes.
  if (engine::ui::Graphic* graphic = button->targetGraphic ? button->targetGraphic.get() : button->GetComponent<engine::ui::Graphic>()) {
    graphic->raycastTarget = available;
  }
}

void MultiplyMoneyRewardButton::OnClick() {
  if (adPending_) {
    engine::Debug::Log("MultiplyMoneyRewardButton : OnClick : the advertisement is already on its way");
    return;
  }
  const MoneyRewardManager* reward = MoneyRewardManager::Instance();
  if (!reward || !reward->RewardOpen() || reward->RewardMultiplied()) return;
  UniAds::AdsManager* ads = UniAds::AdsManager::Instance();
  if (!ads) return;
  // Set before the call, because an answer given inside ShowRewardedAd clears the flag and a later
  // assignment would raise it again. It takes the availability rather than plain true: when
  // nothing can be shown no answer may come, and a raised flag would block the offer until it is
  // shown again.
  adPending_ = ads->RewardedAdAvailable();
  const int offer = offer_;
  ads->ShowRewardedAd(
      multiplyMoney_rewardedAdId,
      [self = engine::Ref<MultiplyMoneyRewardButton>(this), offer](bool success) {
        if (MultiplyMoneyRewardButton* button = self.get()) button->OnRewardedEnd(offer, success);
      },
      this);
}

void MultiplyMoneyRewardButton::OnRewardedEnd(int offer, bool success) {
  // The first showing makes offer_ 1, hiding makes it 2 and the next showing 3. An answer asked
  // for under 1 therefore matches neither the hidden offer nor its next showing.
  if (offer != offer_) {
    engine::Debug::Log("MultiplyMoneyRewardButton : OnRewardedEnd : the offer has left the screen, the answer is dropped");
    return;
  }
  // Cleared before the success check, so a failed advertisement leaves the offer ready for another
  // tap.
  adPending_ = false;
  if (!success) return;
  MoneyRewardManager* reward = MoneyRewardManager::Instance();
  // The multiplication comes first: the switch to the claim enables its reward text, which reads
  // the new amount at that moment. When the multiplication is refused, the offer stays in place.
  if (reward && reward->MultiplyCurrentReward() && claimMoneyRewardActivator) {
    claimMoneyRewardActivator->NotifyRewardObtained();
  }
}

// Claim and refusal take the same path and differ in the logged name alone. Both pay currentReward
// as it stands.
void ClaimMoneyRewardButton::OnClick() { PayAndRestart("ClaimMoneyRewardButton"); }

void RefuseMoneyRewardButton::OnClick() { PayAndRestart("RefuseMoneyRewardButton"); }

void MoneyRewardOpenActivator::Awake() {
  if (!activator) activator = GetComponent<UniActivation::Activator>();
}

void MoneyRewardOpenActivator::OnEnable() {
  if (activator) activator->SetFirstActiveState(RewardOpenIndex());
}

void MoneyRewardOpenActivator::Update() {
  // The reward closes inside a tap's handler; the next frame follows (the setter ignores repeats).
  if (activator) activator->SetSelectedIndex(RewardOpenIndex());
}

void RefuseMoneyRewardButtonActivator::Awake() {
  if (!activator) activator = GetComponent<UniActivation::Activator>();
}

void RefuseMoneyRewardButtonActivator::OnEnable() {
  if (!activator) return;
  activator->SetFirstActiveState(0);
  // A default-built manager that lends its canRefuseRewardDelay (2 seconds) when there is no live
  // one. It never becomes the instance by being built, since the claim is made in OnAwake.
  static const MoneyRewardManager defaults;
  const MoneyRewardManager* reward = MoneyRewardManager::Instance();
  StartCoroutine(ShowAfterDelay((reward ? *reward : defaults).canRefuseRewardDelay));
}

engine::Routine RefuseMoneyRewardButtonActivator::ShowAfterDelay(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (activator) activator->SetSelectedIndex(1);
}

}  // namespace UniMoney
