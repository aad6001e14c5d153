/*
 * Keeps the score and tells the displays about it. Loading, adding and setting go through
 * SetScore, which stores a new best under the current key and then raises the class-wide events
 * that the counters redraw from. No copy of the best score is held in memory, so a different key
 * means a different best score, and listeners have to be told when the key changes.
 */
#include "game_flow/score_manager.h"

#include "game_flow/game_mode.h"
#include "game_flow/singleton.h"
#include "platform/core/game_object.h"
#include "platform/storage/key_value_store.h"

namespace GameFramework {

namespace {

// Without a manager the plain key is used, so a stored best can still be looked up; a per-mode key
// needs the manager.
std::string CurrentBestScoreKey() {
  const ScoreManager* manager = ScoreManager::Instance();
  return manager ? manager->BestScoreSaveKey() : ScoreManager::bestScore_saveKey.get();
}

}  // namespace

void ScoreManager::OnAwake() { UniSingleton::Claim(instance, this); }
void ScoreManager::OnAwakeEnd() { UniSingleton::Release(instance, this); }

void ScoreManager::OnLoadGame() {
  SetScore(0);
  // Cleared after SetScore, which can set the flag itself if the stored best is below 0.
  highScoreBeaten = false;
}

int ScoreManager::BestScore() const { return engine::PlayerPrefs::GetInt(BestScoreSaveKey(), 0); }

void ScoreManager::SetBestScore(int value) {
  engine::PlayerPrefs::SetInt(BestScoreSaveKey(), value);
  onBestScoreChange();
}

void ScoreManager::SetScore(int value) {
  const int old = score;
  score = value;
  // Strictly lower: equalling the best stores nothing and leaves the flag alone.
  if (saveBestScore && BestScore() < value) {
    SetBestScore(value);
    highScoreBeaten = true;
  }
  onScoreChange();
  // Only a gain is told: going from 5 to 8 raises onAddScore(3), while 5 to 3 or 5 to 5 raises
  // onScoreChange alone.
  if (value - old > 0) onAddScore(value - old);
}

void ScoreManager::SetScoreIfBetterThanCurrent(int newScore) {
  if (newScore >= score) SetScore(newScore);
}

std::string ScoreManager::GetScoreDisplayString(int value) const {
  return scoreDisplayPrefix + std::to_string(value) + scoreDisplaySuffix;
}

std::string ScoreManager_GameMode::BestScoreSaveKey() const {
  const GameModeManager* modes = GameModeManager::Instance();
  if (!modes || modes->IsDefaultGameMode()) return bestScore_saveKey;
  return bestScore_saveKey.get() + "_" + modes->GameMode();
}

void ScoreManager_GameMode::OnAwake() {
  ScoreManager::OnAwake();
  // A mode change switches the key without writing to the store, so this event is what makes
  // displays read the best score again.
  modeChange_ = GameModeManager::onGameModeChange.Subscribe([this] { NotifyBestScoreChange(); });
}

void ScoreManager_GameMode::OnAwakeEnd() {
  modeChange_.Reset();
  ScoreManager::OnAwakeEnd();
}

// ---- display -----------------------------------------------------------------------------------

void ScoreCounter::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void ScoreCounter::OnEnable() {
  Listen(ScoreManager::onScoreChange, [this] {
    if (updateOnScoreChange) Refresh();
  });
  Refresh();
}

void ScoreCounter::Refresh() {
  const ScoreManager* manager = ScoreManager::Instance();
  if (!textComponent || !manager) return;
  // Scores below zero are hidden along with zero.
  const bool hide = manager->Score() <= 0 && hideZeroScore;
  textComponent->SetEnabled(!hide);
  if (!hide) textComponent->SetText(manager->ScoreDisplayString());
}

void BestScoreCounter::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void BestScoreCounter::Start() {
  started = true;
  Follow();
}

void BestScoreCounter::OnEnable() {
  // Does nothing before Start has run, which does the first Follow; later enables follow again
  // from here, as Start runs once.
  if (started) Follow();
}

void BestScoreCounter::Follow() {
  Listen(ScoreManager::onBestScoreChange, [this] { Refresh(); });
  Refresh();
}

void BestScoreCounter::Refresh() {
  const ScoreManager* manager = ScoreManager::Instance();
  if (textComponent && manager) textComponent->SetText(manager->BestScoreDisplayString());
}

void ActivateOnlyWhenHaveABestScore::Start() {
  started = true;
  Apply();
}

void ActivateOnlyWhenHaveABestScore::OnEnable() {
  if (started) Apply();
}

void ActivateOnlyWhenHaveABestScore::Apply() {
  // Reads the store by key, so it also works with no manager present.
  if (activationRoot) activationRoot->SetActive(engine::PlayerPrefs::GetInt(CurrentBestScoreKey(), 0) > 0);
}

}  // namespace GameFramework
