// Level progression: the player's level number, kept in the store and advanced when a level is
// completed, and the mapping of that ever-growing number onto the levels that exist (an authored
// initial sequence that may skip levels, then a plain continuation or endless shuffled replays).
//
// Two numbers exist and must not be confused: the raw and continuous level (1 for the first level
// played, +1 per level passed, never looping: what the player sees) and the looped and skipped
// level (which authored level to play for it, 1-based, 0 below raw 1).
//
// Also here: the activators that show per-level content and the leveling presentation, and the
// authoring-only holders of the mapping and launch options.
#pragma once

#include <string>
#include <vector>

#include "game_flow/activator.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/shuffled_int_mapping.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace GameFramework {

class LevelManager final : public GameBehaviour {
  SNOWROLL_COMPONENT("LevelManager")

 public:
  struct LevelIndicesMapping {
    int shuffledIndexSeed = 0;
    std::vector<int> levelsToSkip;
    bool useEndLoops = false;
    int endLoopsCount = 10;
    int lastUnloopedLevel = 20;
    std::vector<int> notReplayableLevels;
    // Built by Initialize and stored with the scene; the running game never rebuilds them.
    std::vector<int> initialSequence;
    ShuffledIntMapping endLoops;

    int GetMappedIndex(int index) const;
    // Rebuilds initialSequence and endLoops from the settings. The end loops are shuffled under
    // shuffledIndexSeed; the global generator's state is saved and put back around it, so the
    // build neither depends on nor disturbs the game's own random sequence.
    void Initialize();
    // The settings (with copies of both lists), not the built data.
    void CopyFrom(const LevelIndicesMapping& other);

    SNOWROLL_RECORD_FIELDS(shuffledIndexSeed, levelsToSkip, useEndLoops, endLoopsCount, lastUnloopedLevel,
                           notReplayableLevels, initialSequence, endLoops)
  };

  struct Editor_LaunchParameters {
    bool loopLevelStart = false;
    bool forceLevelStart = false;
    int forceLevelStart_Index = 1;
    SNOWROLL_RECORD_FIELDS(loopLevelStart, forceLevelStart, forceLevelStart_Index)
  };

  static inline engine::ClassWideEvent<> onUseLevelingChange;
  static inline engine::ClassWideEvent<> onLevelChange;
  bool leveling = false;
  bool restartLevelIfFailed = true;
  LevelIndicesMapping levelIndicesMapping;
  Editor_LaunchParameters editor_launchParameters;  // authoring only; the running game ignores it
  static inline engine::Ref<LevelManager> instance;
  static inline engine::ClassWideValue<std::string> level_keySave{"SimpleGame_Level"};

  static LevelManager* Instance() { return instance.get(); }
  // The stored raw level (1 when nothing is stored); the setter stores, then raises onLevelChange.
  static int LevelIndex_RawAndContinuous();
  static void SetLevelIndex_RawAndContinuous(int level);
  // The raw level through the live manager's mapping; the raw level itself without a manager.
  static int LevelIndex_LoopedAndSkipped();
  static bool UseLeveling();
  // Seeds the global generator with level1_seed + the looped and skipped level, so a level's
  // random choices repeat each time it is played; ClearRandomSeed reseeds it from the clock.
  static void SetRandomSeedToLevelIndex_LoopedAndSkipped(int level1_seed);
  static void ClearRandomSeed();
  int ComputeLevelIndex_LoopedAndSkipped(int levelRaw) const { return levelIndicesMapping.GetMappedIndex(levelRaw); }

  // A debug aid for the program's start: the first manager that wakes stores `level` as the raw
  // level (from then on progress is stored as usual). Levels below 1 are refused.
  static void OverrideStartLevelForRun(int level);

  SNOWROLL_FIELDS(GameBehaviour, leveling, restartLevelIfFailed, levelIndicesMapping, editor_launchParameters)
  void OnAwake() override;
  void OnAwakeEnd() override;
  void OnStart() override;
  void OnLoadGame() override;

 private:
  static inline engine::ClassWideValue<int> startLevelOverride_{0};
  void OnLevelCompletedEnd(bool success);
  engine::Subscription levelCompletedEnd_;
};

// Shows the content of the level being played: group k holds level k + 1.
class LevelActivator final : public engine::Component {
  SNOWROLL_COMPONENT("LevelActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  bool onlySetOnStart = true;
  bool editor_autoFill = true;  // authoring only

  void Apply();
  SNOWROLL_FIELDS(engine::Component, activator, onlySetOnStart, editor_autoFill)
  void Awake() override;
  void OnEnable() override;
};

// Index 0 while the game presents levels, 1 otherwise.
class LevelingActivator final : public engine::Component {
  SNOWROLL_COMPONENT("LevelingActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;

  void Apply();
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription useLevelingChange_;
};

// Authoring holders: a tool copies them into the scene's manager; they do nothing at run time.
class Setup_LevelManager final : public engine::Component {
  SNOWROLL_COMPONENT("Setup_LevelManager")

 public:
  bool leveling = true;
  LevelManager::LevelIndicesMapping levelIndicesMapping;
  SNOWROLL_FIELDS(engine::Component, leveling, levelIndicesMapping)
};

class Editor_LevelManager final : public engine::Component {
  SNOWROLL_COMPONENT("Editor_LevelManager")

 public:
  LevelManager::Editor_LaunchParameters launchParameters;
  SNOWROLL_FIELDS(engine::Component, launchParameters)
};

}  // namespace GameFramework
