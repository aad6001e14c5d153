// Level assembly from patterns: a level is laid out at start from a row of short track stretches
// (pattern templates under data/), one per slot of a level list, end to end from the world
// origin; the scene's level end is moved to the end of the last one.
//
// A randomiser picks each slot's pattern from the level number: early levels take the pattern at
// their own number, later ones a shuffled order stored with the scene. Loaded templates stay in a
// process-wide cache from one level to the next; the ones the new level no longer uses are
// dropped when it loads.
//
// A loaded template is an inactive copy of the pattern file kept across scene loads; spawning
// copies it (active) under the spawner. Cached templates belong to the world that loaded them: a
// new world finds them gone and loads them again.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "game_flow/shuffled_int_mapping.h"
#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"

namespace Avalanche2 {

// The patterns that may fill one slot; a pattern's index is its position in the list.
struct PatternList {
  std::vector<std::string> patterns;

  // Empty when there are no patterns; the index is clamped into the list.
  std::string GetPatternAssetPath(int patternIndex) const;
  SNOWROLL_RECORD_FIELDS(patterns)
};

class LevelList final : public engine::Component {
  SNOWROLL_COMPONENT("LevelList")

 public:
  std::vector<PatternList> patternLists;  // one per slot, in the order the slots are laid

  // Empty without lists; a slot past the last draws from the last list.
  std::string GetPatternReference(int listIndex, int patternIndex) const;
  SNOWROLL_FIELDS(engine::Component, patternLists)
};

// Marks where the next pattern begins.
class PatternEnd final : public engine::Component {
  SNOWROLL_COMPONENT("PatternEnd")

 public:
  engine::Vector3 Position() const;
};

// The root of every pattern template.
class LevelPattern final : public engine::Component {
  SNOWROLL_COMPONENT("LevelPattern")

 public:
  engine::Ref<PatternEnd> patternEnd;

  // patternEnd's position, or this pattern's own when it has none.
  engine::Vector3 EndPosition() const;
  SNOWROLL_FIELDS(engine::Component, patternEnd)
};

class LevelSpawner final : public engine::Component {
  SNOWROLL_COMPONENT("LevelSpawner")

 public:
  engine::Ref<LevelList> levelList;
  std::vector<int> patternIndices;  // one per slot
  std::vector<engine::Ref<LevelPattern>> loadedPatternPrefabs;
  // Process-wide: path -> loaded template, and the paths the previous level used (slot order).
  static inline std::unordered_map<std::string, engine::Ref<LevelPattern>> loadedPatternPrefabByAssetPath;
  static inline std::vector<std::string> lastLevelLoadedPatternPrefabAssetPaths;

  engine::Transform* SpawnedLevelRoot() const { return transform(); }
  // The patterns spawned at start, in slot order.
  const std::vector<engine::Ref<LevelPattern>>& SpawnedPatterns() const { return spawned_; }

  void LoadPatternPrefabsAndUnloadLastLevelUnusedOne();
  void SpawnPatterns();
  // A copy of `patternPrefab` at previousPattern's end (the origin without one), or null.
  LevelPattern* SpawnPattern(LevelPattern* patternPrefab, LevelPattern* previousPattern);
  void PositionLevelEnd(LevelPattern* lastPattern);

  // Empties the process-wide cache (tests and benchmarks measuring a cold start).
  static void ClearTemplateCache();

  SNOWROLL_FIELDS(engine::Component, levelList, patternIndices)
  void Start() override;

 private:
  std::vector<engine::Ref<LevelPattern>> spawned_;
};

// Sets the spawner's pattern indices from the level being played.
class LevelSpawner_RandomizePatterns final : public engine::Component {
  SNOWROLL_COMPONENT("LevelSpawner_RandomizePatterns")

 public:
  engine::Ref<LevelSpawner> levelSpawner;
  int firstRandomLevelIndex = 13;
  int randomSeed = 0;     // inputs of the generator that fills `mappings`; the game does not read them
  int shuffleCount = 10;
  std::vector<GameFramework::ShuffledIntMapping> mappings;  // one per slot

  void SetCurrentIndices();
  SNOWROLL_FIELDS(engine::Component, levelSpawner, firstRandomLevelIndex, randomSeed, shuffleCount, mappings)
  void Awake() override;
};

// The scene's level end (finish line, bonus row, perfect wall under it).
class LevelEnd final : public engine::Component {
  SNOWROLL_COMPONENT("LevelEnd")

 public:
  void SetPosition(const engine::Vector3& position);
  void UpdateToMatch(const class LevelEndProxy& proxy);
};

class LevelEndManager final : public UniSingleton::Singleton<LevelEndManager> {
  SNOWROLL_COMPONENT("LevelEndManager")

 public:
  engine::Ref<LevelEnd> levelEnd;
  SNOWROLL_FIELDS(engine::Component, levelEnd)
};

// Stands inside a pattern that wants the level end somewhere else than at the row's end.
class LevelEndProxy final : public engine::Component {
  SNOWROLL_COMPONENT("LevelEndProxy")

 public:
  engine::Vector3 Position() const;
  void UpdateRealLevelEnd();
  // One frame later, so it stands over the spawner's placement.
  void OnEnable() override;
};

// Rail dimensions for level design; nothing at run time.
class Rail_Editor_Length final : public engine::Component {
  SNOWROLL_COMPONENT("Rail_Editor_Length")

 public:
  float length = 1;
  engine::Ref<engine::Transform> lengthTransform;
  SNOWROLL_FIELDS(engine::Component, length, lengthTransform)
};

class Rail_Editor_Width final : public engine::Component {
  SNOWROLL_COMPONENT("Rail_Editor_Width")

 public:
  static constexpr float widthInRadius = 1.75f;
  static constexpr float railCylinderWidth = 0.125f;
  static constexpr float snowBallWidthPercent = 0.5f;
  int value = 1;
  engine::Ref<engine::Transform> leftTransform;
  engine::Ref<engine::Transform> rightTransform;
  SNOWROLL_FIELDS(engine::Component, value, leftTransform, rightTransform)
};

void RegisterLevelComponents();

}  // namespace Avalanche2
