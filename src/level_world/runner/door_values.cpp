/*
 * Draws random doors and writes them into the gates of a terrain door. DoorManager picks the
 * negative or the positive range, and that range decides between multiplying and adding and
 * supplies the number. The draws come from the shared Random generator, so their order and count
 * shape every later result, while the methods ending in ValueFor are plain arithmetic on numbers
 * they are given.
 */
#include "level_world/runner/door_values.h"

#include <algorithm>
#include <cmath>

#include "level_world/runner/runner.h"
#include "level_world/terrain/terrain_objects.h"
#include "platform/core/mathf.h"
#include "platform/core/random.h"

namespace Dashline2 {

using engine::Mathf;
using engine::Random;

// The inclusive comparison makes 1 certain even for a draw of exactly 1, but lets 0 match a draw
// of 0; a negative probability rules multiplication out.
bool DoorValueRandomRange::RandomSelectIfMultiply() const { return Random::value() <= multiplicationDoorProbability; }

int DoorValueRandomRange::MultiplicationValueFor(float uniform) const {
  const float x = multiplicationValueProbability.Evaluate(uniform);
  return Mathf::RoundToInt(multiplicationValueMin + (multiplicationValueMax - multiplicationValueMin) * Mathf::Clamp01(x));
}

int DoorValueRandomRange::RandomMultiplicationValue() const { return MultiplicationValueFor(Random::value()); }

int DoorValueRandomRange::AdditionValueFor(float r, int runnerValue) const {
  // Wide, so a huge value times the share cannot leave the integer range.
  const double v = additionInPercentOfRunnerValue ? static_cast<double>(r) * runnerValue : r;
  // Clamping comes before the cast because converting a double outside int's range is undefined.
  // Floor also lowers negatives: -0.5 becomes -1, where the cast alone would give 0.
  return static_cast<int>(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
}

int DoorValueRandomRange::ComputeRandomAdditionValue(int runnerValue) const {
  return AdditionValueFor(Random::Range(additionValueMin, additionValueMax), runnerValue);
}

DoorValue DoorManager::RandomDoorValue() const {
  const Runner* runner = SceneRunner();
  return RandomDoorValue(runner ? runner->Value() : 0);
}

DoorValue DoorManager::RandomDoorValue(int runnerValue) const {
  const bool negative = Random::value() <= negativeDoorProbability;
  const DoorValueRandomRange& range = negative ? negativeDoorValueRandomRange : positiveDoorValueRandomRange;
  DoorValue result;
  result.inverseOperation = negative;
  if (range.RandomSelectIfMultiply()) {
    result.value = std::max(range.RandomMultiplicationValue(), 2);
    result.operationType = OperationType::Multiplication;
  } else {
    // A share of a small value can floor to nothing: 0.5 x 1 gives 0, raised here to 1.
    result.value = std::max(range.ComputeRandomAdditionValue(runnerValue), 1);
    result.operationType = OperationType::Addition;
  }
  return result;
}

bool TerrainObject_ValueFeature_DoorValue::MustRedraw(const std::vector<DoorValue>& doorValues) {
  if (doorValues.size() < 2) return false;
  // Two equal gates out of three are accepted; one differing value is enough.
  return std::all_of(doorValues.begin(), doorValues.end(), [&](const DoorValue& d) { return d == doorValues.front(); });
}

std::vector<DoorValue> TerrainObject_ValueFeature_DoorValue::DrawGateValues(const DoorManager& manager, int gateCount) {
  std::vector<DoorValue> values;
  if (manager.maxRedrawCountWhenDuplicate < 0) return values;
  for (int draw = 0; draw <= manager.maxRedrawCountWhenDuplicate; ++draw) {
    values.clear();
    for (int i = 0; i < gateCount; ++i) values.push_back(manager.RandomDoorValue());
    if (!MustRedraw(values)) break;
  }
  return values;
}

void TerrainObject_ValueFeature_DoorValue::MakeRandomChange() {
  const DoorManager* manager = DoorManager::Instance();
  if (!manager || !terrainDoor) return;
  const std::vector<DoorValue> values = DrawGateValues(*manager, static_cast<int>(terrainDoor->doors.size()));
  // The list is empty under a negative budget, which leaves the gates untouched. A missing door
  // still uses up its value, so indices stay aligned.
  for (size_t i = 0; i < values.size() && i < terrainDoor->doors.size(); ++i) {
    Door* door = terrainDoor->doors[i].get();
    if (door && door->value) door->value->SetDoorValue(values[i]);
  }
}

}  // namespace Dashline2
