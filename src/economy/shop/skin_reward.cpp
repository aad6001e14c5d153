/*
 * Runs a track on which won levels count towards a locked shop skin, which the player can then
 * claim or refuse. The manager loads its state when it awakes, picks a skin, and on each won level
 * picks again and adds to the count. It tells the bar, screens and preview through class-wide
 * events, and keeps flags beside them so that a component that starts listening late can catch up.
 * The claim and refuse buttons answer the offer through the manager and then restart the game; the
 * win count and the search position survive in PlayerPrefs.
 */
#include "economy/shop/skin_reward.h"

#include <algorithm>
#include <cmath>

#include "economy/shop/skin_shop.h"
#include "game_flow/game.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/time.h"
#include "platform/storage/key_value_store.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace UniSkin {

namespace {
// Gives null as soon as a link in the chain is missing, so callers need a single null check and
// may pass a null entry.
LockActivator* LockOf(SkinSelector* entry) {
  auto* reference = entry ? entry->GetComponent<LockedBlock_Reference>() : nullptr;
  LockedBlock* block = reference ? reference->lockedBlock.get() : nullptr;
  return block ? block->lockActivator.get() : nullptr;
}

// `first`: the initial picture (no animation); otherwise a live change.
void SetIndex(UniActivation::Activator* activator, int index, bool first = false) {
  if (!activator) return;
  if (first) activator->SetFirstActiveState(index);
  else activator->SetSelectedIndex(index);
}
}  // namespace

// ---- SkinRewardManager ---------------------------------------------------------------------------

int SkinRewardManager::CurrentSkinToRewardIndex() { return engine::PlayerPrefs::GetInt(rewardIndex_saveKey, 0); }

// The first test also catches a level count of zero or less, which counts as full and keeps the
// division safe from zero. With 3 levels, progress 2 gives about 0.667 and progress 3 gives 1.
float SkinRewardManager::ProgressPercent(int progress) const {
  if (levelToCompleteBeforeUnlockingSkin <= 0 || progress >= levelToCompleteBeforeUnlockingSkin) return 1;
  if (progress <= 0) return 0;
  return static_cast<float>(progress) / static_cast<float>(levelToCompleteBeforeUnlockingSkin);
}

void SkinRewardManager::OnAwake() {
  // An instance that fails to claim the singleton stops here, before it can touch the stored
  // progress or announce a selection.
  if (!UniSingleton::Claim(instance, this)) return;
  currentSkinUnlockProgress = engine::PlayerPrefs::GetInt(progress_saveKey, 0);
  // A full count stays stored after the unlock and is cleared here, at the next awake. With 3
  // levels, a stored 3 becomes 0 and the bar starts empty, whether the offer was claimed, refused
  // or left unanswered.
  if (currentSkinUnlockProgress >= levelToCompleteBeforeUnlockingSkin) {
    currentSkinUnlockProgress = 0;
    engine::PlayerPrefs::SetInt(progress_saveKey, 0);
  }
  // Both values start equal. Later wins move only the current one, so the last one keeps the value
  // the bar animates from.
  currentSkinUnlockProgressPercent = lastSkinUnlockProgressPercent = ProgressPercent(currentSkinUnlockProgress);
  SelectSkinToReward();
}

void SkinRewardManager::OnAwakeEnd() { UniSingleton::Release(instance, this); }

void SkinRewardManager::SelectSkinToReward() {
  selectedSkinToRewardSkinSelector = nullptr;
  const std::vector<engine::Ref<SkinSelector>>* entries =
      skinSelectorsSpawner ? &skinSelectorsSpawner->SkinSelectors() : nullptr;
  const int n = entries ? static_cast<int>(entries->size()) : 0;
  int start = CurrentSkinToRewardIndex();
  // A negative index (a damaged store) or one past the end scans the whole list from 0.
  if (start < 0 || start >= n) start = 0;
  // Visits each entry at most once, wrapping at the end: with 5 entries and a start of 3 the order
  // is 3, 4, 0, 1, 2. The first locked entry that can be rewarded wins.
  for (int step = 0; step < n; ++step) {
    const int i = (start + step) % n;
    SkinSelector* entry = (*entries)[i].get();
    LockActivator* lock = LockOf(entry);
    if (!entry || !lock || !lock->Locked()) continue;
    auto* rewardable = entry->GetSkinItem<SkinItem_BoolBase>("CanBeRewarded");
    if (!rewardable || !rewardable->GetBool(0, 1)) continue;
    selectedSkinToRewardSkinSelector = entry;
    // Storing the found index keeps the same skin on offer in later searches while it stays locked
    // and rewardable, until an answer moves the index on.
    engine::PlayerPrefs::SetInt(rewardIndex_saveKey, i);
    break;
  }
  // Set and announced even when nothing was found, so listeners can tell "no skin left" (flag set,
  // selection null) from "not searched yet" (flag clear).
  skinToRewardHasBeenSelected = true;
  onSelectSkinToReward();
}

void SkinRewardManager::IncrementSkinUnlockProgress() {
  currentSkinUnlockProgress += 1;
  engine::PlayerPrefs::SetInt(progress_saveKey, currentSkinUnlockProgress);
  currentSkinUnlockProgressPercent = ProgressPercent(currentSkinUnlockProgress);
  // The count, percentage and flag are all updated before the event goes out, because listeners
  // read them back from the manager.
  skinUnlockHasProgressed = true;
  engine::EventLog::Record("skinRewardProgress", {{"progress", currentSkinUnlockProgress},
                                                   {"levels", levelToCompleteBeforeUnlockingSkin},
                                                   {"percent", currentSkinUnlockProgressPercent}});
  onSkinUnlockProgress();
  if (SkinUnlocked()) {
    skinUnlockHasBeenUnlocked = true;
    onSkinUnlocked();
  }
}

void SkinRewardManager::OnLevelCompleted(bool success) {
  if (!success) return;
  // Searching again first makes the availability test current. When no skin is left to win, the
  // level isn't counted.
  SelectSkinToReward();
  if (SkinToRewardAvailable()) IncrementSkinUnlockProgress();
}

void SkinRewardManager::GiveReward() {
  SkinSelector* entry = selectedSkinToRewardSkinSelector.get();
  if (rewardAnswered_ || !entry) return;
  rewardAnswered_ = true;
  // The unlock and the next start are stored before the selection, whose cascade may restart.
  auto* reference = entry->GetComponent<LockedBlock_Reference>();
  std::string id;
  if (LockedBlock* block = reference ? reference->lockedBlock.get() : nullptr) {
    id = block->NameID();
    engine::PlayerPrefs::SetInt(LockActivator::UnlockedSaveKey(id), 1);
  }
  // May store an index one past the end: after the last of 5 entries, 4 becomes 5, which the next
  // search turns into 0.
  engine::PlayerPrefs::SetInt(rewardIndex_saveKey, CurrentSkinToRewardIndex() + 1);
  engine::EventLog::Record("skinUnlocked", {{"id", id}, {"how", "reward"}});
  entry->SelectSkin();
}

void SkinRewardManager::LoseReward() {
  if (rewardAnswered_) return;
  rewardAnswered_ = true;
  engine::PlayerPrefs::SetInt(rewardIndex_saveKey, CurrentSkinToRewardIndex() + 1);
  // The stored index has already moved on, so 1 is taken off to log the refused skin: refusing
  // index 4 stores 5 and logs 4.
  engine::EventLog::Record("skinRewardRefused", {{"index", CurrentSkinToRewardIndex() - 1}});
}

// ---- the bar -------------------------------------------------------------------------------------

std::string SkinRewardUnlockProgressBar::ProgressText(float p) {
  // Rounds rather than truncates, so two thirds shows as "67%" and not "66%".
  return std::to_string(static_cast<int>(std::nearbyint(p * 100))) + "%";
}

void SkinRewardUnlockProgressBar::SetProgress(float p) {
  shown_ = p;
  for (const auto& image : fillImages) {
    if (image) image->fillAmount = p;
  }
  if (engine::ui::Text* text = progressText.get()) text->SetText(ProgressText(p));
  // The segmented bar is filled in its own units, hence the scaling by its maxFill, while the
  // images take the fraction directly.
  if (UniUtilities::FillBarController* bar = fillBarController.get()) bar->SetFill(p * bar->maxFill);
}

void SkinRewardUnlockProgressBar::Start() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  if (UniUtilities::FillBarController* bar = fillBarController.get()) {
    const int levels = manager ? manager->levelToCompleteBeforeUnlockingSkin : 3;
    // The start value is turned back from a fraction into levels: one third of 3 levels gives 1.
    bar->Initialize(static_cast<float>(levels), manager ? manager->LastSkinUnlockProgressPercent() * levels : 0);
  }
  // A win counted before this bar started is replayed here, since its event may have gone by
  // unheard.
  if (manager && manager->SkinUnlockHasProgressed()) {
    SetProgress(manager->LastSkinUnlockProgressPercent());
    Animate(manager->LastSkinUnlockProgressPercent(), manager->SkinUnlockProgressPercent());
    return;
  }
  SetProgress(manager ? manager->LastSkinUnlockProgressPercent() : 0);
}

void SkinRewardUnlockProgressBar::OnEnable() {
  Listen(SkinRewardManager::onSkinUnlockProgress, [this] {
    // Starts from what is on screen, not from the last stored percentage, so a change in the
    // middle of an animation doesn't make the bar jump back.
    if (SkinRewardManager* m = SkinRewardManager::Instance()) Animate(shown_, m->SkinUnlockProgressPercent());
  });
}

void SkinRewardUnlockProgressBar::Animate(float from, float to) {
  from_ = from;
  to_ = to;
  elapsed_ = 0;
  animating_ = true;
}

void SkinRewardUnlockProgressBar::Update() {
  if (!animating_) return;
  SkinRewardManager* manager = SkinRewardManager::Instance();
  const float duration = manager ? manager->animateSkinUnlockProgressDuration : 0.5f;
  elapsed_ += engine::Time::deltaTime();
  // Capped at 1 so that a long frame can't overshoot the target; a duration of zero or less
  // finishes in one update. Going from 0.2 to 0.6 over 0.5 seconds, 0.25 seconds elapsed gives t =
  // 0.5 and shows 0.4.
  const float t = duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
  SetProgress(from_ + (to_ - from_) * t);
  if (elapsed_ >= duration) animating_ = false;
}

// ---- screens -------------------------------------------------------------------------------------

void SkinRewardUnlockedScreenActivator::OnEnable() {
  Listen(SkinRewardManager::onSkinUnlocked, [this] { RunSequence(); });
}

void SkinRewardUnlockedScreenActivator::Start() {
  SetIndex(activator.get(), 0, true);
  SkinRewardManager* manager = SkinRewardManager::Instance();
  // Covers an unlock that happened before this component was listening.
  if (manager && manager->SkinHasBeenUnlocked()) RunSequence();
}

void SkinRewardUnlockedScreenActivator::RunSequence() {
  // Both Start and the event can lead here, and the event can fire again on a further win, so only
  // the first call schedules the screen.
  if (sequenceStarted_) return;
  sequenceStarted_ = true;
  SkinRewardManager* manager = SkinRewardManager::Instance();
  Invoke("ShowUnlocked", manager ? manager->unlockDelay : 1.0f, [this] { SetIndex(activator.get(), 1); });
}

void SetSkinToReward::OnEnable() {
  // Every new selection shows too (a won level selects again).
  SkinRewardManager* manager = SkinRewardManager::Instance();
  if (manager && manager->SkinToRewardHasBeenSelected()) Apply();
  Listen(SkinRewardManager::onSelectSkinToReward, [this] { Apply(); });
}

void SetSkinToReward::Apply() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  // Falls back to the skin user on this same object when none is assigned.
  SkinUserBase* user = skinUser ? skinUser.get() : GetComponent<SkinUserBase>();
  if (!manager || !user) return;
  // The parent is null when no skin is available. It is set before the notification so that
  // whatever reacts finds the new parent.
  user->SetParentSkinUser(manager->SelectedSkinToRewardSkinSelector());
  user->NotifySkinChange();
}

void ClaimSkinRewardActivator::Awake() { SetIndex(activator.get(), 0, true); }
void ClaimSkinRewardActivator::NotifyRewardObtained() { SetIndex(activator.get(), 1); }

void GetSkinRewardButton::OnEnable() {
  ++offer_;
  if (auto* ads = UniAds::AdsManager::Instance()) ads->NotifyRewardedOpportunityStart(rewardedId);
}

void GetSkinRewardButton::OnDisable() {
  ++offer_;  // an answer for the closed offer gives nothing
  if (auto* ads = UniAds::AdsManager::Instance()) ads->NotifyRewardedOpportunityEnd(rewardedId);
}

void GetSkinRewardButton::OnClick() {
  auto* ads = UniAds::AdsManager::Instance();
  if (!ads) return;
  // The offer stays usable while no answer comes: an advertisement that could not be shown
  // never answers.
  const int offer = offer_;
  ads->ShowRewardedAd(
      rewardedId,
      [this, offer](bool success) {
        if (offer != offer_) return;
        if (success && claimSkinRewardActivator) claimSkinRewardActivator->NotifyRewardObtained();
      },
      this);
}

void ClaimSkinRewardButton::OnClick() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  // Keeps a second tap from restarting the game again once the offer has been answered by either
  // button.
  if (!manager || manager->RewardAnswered()) return;
  manager->GiveReward();
  if (auto* game = GameFramework::Game::Instance()) game->Restart();
}

void RefuseSkinRewardButton::OnClick() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  if (!manager || manager->RewardAnswered()) return;
  // The search index must be stored before the restart, because the reloaded manager reads it to
  // choose the next skin.
  manager->LoseReward();
  if (auto* game = GameFramework::Game::Instance()) game->Restart();
}

void RefuseSkinRewardButtonActivator::Awake() { SetIndex(activator.get(), 0, true); }

void RefuseSkinRewardButtonActivator::Start() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  remaining_ = manager ? manager->canRefuseRewardDelay : 2.0f;
  waiting_ = true;
}

void RefuseSkinRewardButtonActivator::Update() {
  if (!waiting_) return;
  // Unscaled time keeps the countdown running when game time is slowed or paused.
  remaining_ -= engine::Time::unscaledDeltaTime();
  if (remaining_ > 0) return;
  waiting_ = false;
  SetIndex(activator.get(), 1);
}

void DeactivateIfNoMoreSkinToRewardActivator::Awake() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  const bool known = manager && manager->SkinToRewardHasBeenSelected();
  // The && binds before the ?:, so index 0 needs both a finished search and a found skin. Before
  // the manager has searched, the state is 1, and OnEnable or the event corrects it later.
  SetIndex(activator.get(), known && manager->SkinToRewardAvailable() ? 0 : 1, true);
}

void DeactivateIfNoMoreSkinToRewardActivator::OnEnable() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  if (manager && manager->SkinToRewardHasBeenSelected()) Apply();
  Listen(SkinRewardManager::onSelectSkinToReward, [this] { Apply(); });
}

void DeactivateIfNoMoreSkinToRewardActivator::Apply() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  SetIndex(activator.get(), manager && manager->SkinToRewardAvailable() ? 0 : 1);
}

void DeactivateIfSkinUnlockedActivator::Awake() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  SetIndex(activator.get(), manager && manager->SkinHasBeenUnlocked() ? 1 : 0, true);
}

void DeactivateIfSkinUnlockedActivator::OnEnable() {
  SkinRewardManager* manager = SkinRewardManager::Instance();
  // Catches an unlock that came between Awake and this call, or while the component was disabled.
  // Nothing here returns to index 0 after Awake.
  if (manager && manager->SkinHasBeenUnlocked()) SetIndex(activator.get(), 1);
  Listen(SkinRewardManager::onSkinUnlocked, [this] { SetIndex(activator.get(), 1); });
}

}  // namespace UniSkin
