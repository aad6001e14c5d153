#include "game_flow/level_manager.h"

#include <algorithm>
#include <chrono>

#include "game_flow/game.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/storage/key_value_store.h"

namespace GameFramework {

int LevelManager::LevelIndicesMapping::GetMappedIndex(int index) const {
  if (index < 1) return 0;
  const int count = static_cast<int>(initialSequence.size());
  if (index <= count) return initialSequence[index - 1];
  if (useEndLoops) return endLoops.GetMappedIndex(index, count + 1);
  return index + static_cast<int>(levelsToSkip.size());
}

void LevelManager::LevelIndicesMapping::Initialize() {
  int last = 0;
  if (useEndLoops) {
    last = lastUnloopedLevel;
  } else if (!levelsToSkip.empty()) {
    last = *std::max_element(levelsToSkip.begin(), levelsToSkip.end());
  }
  auto skipped = [](const std::vector<int>& list, int level) {
    return std::find(list.begin(), list.end(), level) != list.end();
  };
  initialSequence.clear();
  for (int level = 1; level <= last; ++level) {
    if (!skipped(levelsToSkip, level)) initialSequence.push_back(level);
  }
  if (!useEndLoops) {
    endLoops.Clear();
    return;
  }
  std::vector<int> replayable;
  for (int level : initialSequence) {
    if (!skipped(notReplayableLevels, level)) replayable.push_back(level);
  }
  const engine::Random::State saved = engine::Random::state();
  engine::Random::InitState(shuffledIndexSeed);
  endLoops = ShuffledIntMapping(endLoopsCount, replayable);
  engine::Random::SetState(saved);
}

void LevelManager::LevelIndicesMapping::CopyFrom(const LevelIndicesMapping& other) {
  shuffledIndexSeed = other.shuffledIndexSeed;
  levelsToSkip = other.levelsToSkip;
  useEndLoops = other.useEndLoops;
  endLoopsCount = other.endLoopsCount;
  lastUnloopedLevel = other.lastUnloopedLevel;
  notReplayableLevels = other.notReplayableLevels;
}

int LevelManager::LevelIndex_RawAndContinuous() { return engine::PlayerPrefs::GetInt(level_keySave, 1); }

void LevelManager::SetLevelIndex_RawAndContinuous(int level) {
  engine::PlayerPrefs::SetInt(level_keySave, level);
  engine::EventLog::Record("onLevelChange", {{"level", level}});
  onLevelChange();
}

int LevelManager::LevelIndex_LoopedAndSkipped() {
  const int raw = LevelIndex_RawAndContinuous();
  const LevelManager* manager = Instance();
  return manager ? manager->ComputeLevelIndex_LoopedAndSkipped(raw) : raw;
}

bool LevelManager::UseLeveling() {
  const LevelManager* manager = Instance();
  return manager && manager->leveling;
}

void LevelManager::SetRandomSeedToLevelIndex_LoopedAndSkipped(int level1_seed) {
  engine::Random::InitState(level1_seed + LevelIndex_LoopedAndSkipped());
}

void LevelManager::ClearRandomSeed() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  engine::Random::InitState(static_cast<int32_t>(ticks));
}

void LevelManager::OverrideStartLevelForRun(int level) {
  if (level < 1) {
    engine::Debug::LogWarning("GameFramework : LevelManager : OverrideStartLevelForRun : refused level " +
                              std::to_string(level));
    return;
  }
  startLevelOverride_ = level;
}

void LevelManager::OnAwake() {
  if (!UniSingleton::Claim(instance, this)) return;
  if (startLevelOverride_ > 0) {
    const int level = startLevelOverride_;
    startLevelOverride_ = 0;
    SetLevelIndex_RawAndContinuous(level);
  }
  levelCompletedEnd_ = Game::onLevelCompletedEnd.Subscribe([this](bool success) { OnLevelCompletedEnd(success); });
}

void LevelManager::OnAwakeEnd() {
  levelCompletedEnd_.Reset();
  UniSingleton::Release(instance, this);
}

void LevelManager::OnStart() {
  onUseLevelingChange();
  onLevelChange();
}

void LevelManager::OnLoadGame() {
  engine::EventLog::Record("levelLoad",
                           {{"level", LevelIndex_RawAndContinuous()}, {"mappedLevel", LevelIndex_LoopedAndSkipped()}});
}

void LevelManager::OnLevelCompletedEnd(bool success) {
  const int level = LevelIndex_RawAndContinuous();
  engine::EventLog::Record("levelCompleted", {{"level", level}, {"success", success}});
  if (success || !restartLevelIfFailed) SetLevelIndex_RawAndContinuous(level + 1);
}

void LevelActivator::Apply() {
  if (activator) activator->SetFirstActiveState(LevelManager::LevelIndex_LoopedAndSkipped() - 1);
}

void LevelActivator::Awake() { Apply(); }

void LevelActivator::OnEnable() {
  Listen(LevelManager::onLevelChange, [this] {
    if (onlySetOnStart || !isActiveAndEnabled()) return;
    Apply();
  });
}

void LevelingActivator::Apply() {
  if (activator) activator->SetSelectedIndex(LevelManager::UseLeveling() ? 0 : 1);
}

void LevelingActivator::Awake() {
  useLevelingChange_ = LevelManager::onUseLevelingChange.Subscribe([this] { Apply(); });
}

void LevelingActivator::OnDestroy() { useLevelingChange_.Reset(); }

}  // namespace GameFramework
