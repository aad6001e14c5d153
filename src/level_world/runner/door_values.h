// Random door values on the endless terrain: each door placed on a patch draws the values of its
// gates relative to the runner's current value, so good doors offer a share of what the runner
// carries and bad doors take a share of it. The draws are made under the placed object's seed, so
// a door placed at the same spot always shows the same gates, and the gates of one door are drawn
// again (within a budget) while they would all show the same value.
#pragma once

#include <vector>

#include "game_flow/singleton.h"
#include "level_world/terrain/terrain_object_value_features.h"
#include "platform/core/curve.h"
#include "snowball/doors/door.h"

namespace Dashline2 {

class TerrainDoor;

struct DoorValueRandomRange {
  bool additionInPercentOfRunnerValue = true;
  float additionValueMin = 0.25f;
  float additionValueMax = 0.5f;
  float multiplicationDoorProbability = 0.25f;
  float multiplicationValueMin = 2;
  float multiplicationValueMax = 4;
  // Maps a uniform number in [0, 1] to a position between the minimum and the maximum.
  engine::AnimationCurve multiplicationValueProbability;

  // A uniform draw in [0, 1] is at most multiplicationDoorProbability.
  bool RandomSelectIfMultiply() const;
  // round(min + (max - min) x clamp01(curve(uniform))), halves to even.
  int RandomMultiplicationValue() const;
  // floor(uniform in [additionValueMin, additionValueMax] x runnerValue), or floor of the draw alone.
  int ComputeRandomAdditionValue(int runnerValue) const;
  // The same from given draws (the curve's input, the addition's uniform r).
  int MultiplicationValueFor(float uniform) const;
  int AdditionValueFor(float r, int runnerValue) const;

  SNOWROLL_RECORD_FIELDS(additionInPercentOfRunnerValue, additionValueMin, additionValueMax,
                         multiplicationDoorProbability, multiplicationValueMin, multiplicationValueMax,
                         multiplicationValueProbability)
};

class DoorManager final : public UniSingleton::Singleton<DoorManager> {
  SNOWROLL_COMPONENT("DoorManager")

 public:
  float negativeDoorProbability = 0.25f;
  DoorValueRandomRange positiveDoorValueRandomRange;
  DoorValueRandomRange negativeDoorValueRandomRange;
  int maxRedrawCountWhenDuplicate = 10;

  // Draws: bad or good, then multiply or add, then the number (at least 2 for a multiplication
  // or division, at least 1 for an addition or subtraction), relative to the scene runner's value.
  DoorValue RandomDoorValue() const;
  DoorValue RandomDoorValue(int runnerValue) const;
  SNOWROLL_FIELDS(engine::Component, negativeDoorProbability, positiveDoorValueRandomRange,
                  negativeDoorValueRandomRange, maxRedrawCountWhenDuplicate)
};

// Fills the gates of a terrain door with random values, under the placed object's seed.
class TerrainObject_ValueFeature_DoorValue final : public TerrainObject_ValueFeature_RandomBase {
  SNOWROLL_COMPONENT("TerrainObject_ValueFeature_DoorValue")

 public:
  engine::Ref<TerrainDoor> terrainDoor;

  // True when there are at least two values and every one equals the first.
  static bool MustRedraw(const std::vector<DoorValue>& doorValues);
  // Draws `gateCount` values, again while MustRedraw, at most maxRedrawCount + 1 times in all.
  static std::vector<DoorValue> DrawGateValues(const DoorManager& manager, int gateCount);
  void MakeRandomChange() override;
  SNOWROLL_FIELDS(TerrainObject_ValueFeature_RandomBase, terrainDoor)
};

}  // namespace Dashline2
