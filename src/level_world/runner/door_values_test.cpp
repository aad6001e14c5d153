/*
 * Checks door values at three levels: the arithmetic on given numbers, the manager's draws, and
 * whole terrain doors built in a world. Probabilities outside [0, 1] force a branch and equal
 * addition limits fix the number, so those expectations hold whatever the generator yields. The
 * redraw test measures work by replaying the generator from the same seed, and the last test
 * compares doors built from equal and different seeds.
 */
#include "level_world/runner/door_values.h"

#include <gtest/gtest.h>

#include "level_world/runner/runner_test_support.h"
#include "level_world/terrain/terrain_components.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/random.h"

namespace Dashline2 {
namespace {

using testing::RunnerTest;
using testing::TestRunner;

TEST(RandomDoorValues, MultiplicationsRoundHalvesToEvenAcrossTheRange) {
  DoorValueRandomRange range;  // 2 to 4, the straight-line curve
  EXPECT_EQ(range.MultiplicationValueFor(0.5f), 3);
  EXPECT_EQ(range.MultiplicationValueFor(0.25f), 2) << "2.5 rounds to the even 2";
  EXPECT_EQ(range.MultiplicationValueFor(0.75f), 4) << "3.5 rounds to the even 4";
  EXPECT_EQ(range.MultiplicationValueFor(1), 4);
  // A constant curve of 2 would give 2 + 2 x 2 = 6 without the clamp; clamped to 1 it gives the
  // maximum, 4.
  range.multiplicationValueProbability = engine::AnimationCurve::Constant(0, 1, 2);
  EXPECT_EQ(range.MultiplicationValueFor(0.1f), 4) << "the curve's output is clamped into [0, 1]";
}

TEST(RandomDoorValues, AdditionsAreAShareOfTheRunnersValueFloored) {
  DoorValueRandomRange range;
  EXPECT_EQ(range.AdditionValueFor(0.3f, 3), 0) << "floor(0.9)";
  EXPECT_EQ(range.AdditionValueFor(0.5f, 40), 20);
  range.additionInPercentOfRunnerValue = false;
  // The runner's value of 40 plays no part here: 7.9 is floored as it stands.
  EXPECT_EQ(range.AdditionValueFor(7.9f, 40), 7) << "a plain number when not a share";
}

// A manager whose draws are fixed: never bad, never a multiplication, a share of 0.3.
DoorManager* FixedAdditionManager() {
  auto* m = engine::GameObject::Create("DoorManager")->AddComponent<DoorManager>([](DoorManager& d) {
    // A probability of 0 could still match a draw of exactly 0, so -1 is what truly excludes the
    // branch.
    d.negativeDoorProbability = -1;
    d.positiveDoorValueRandomRange.multiplicationDoorProbability = -1;
    // Equal limits leave the uniform draw a single possible result.
    d.positiveDoorValueRandomRange.additionValueMin = 0.3f;
    d.positiveDoorValueRandomRange.additionValueMax = 0.3f;
  });
  return m;
}

class DoorValuesTest : public RunnerTest {};

TEST_F(DoorValuesTest, ARandomDoorNeverAddsLessThanOneNorMultipliesByLessThanTwo) {
  DoorManager* m = FixedAdditionManager();
  const DoorValue small = m->RandomDoorValue(3);
  EXPECT_EQ(small.value, 1) << "floor(0.9) raised to 1";
  EXPECT_EQ(small.operationType, OperationType::Addition);
  EXPECT_FALSE(small.inverseOperation);
  m->negativeDoorProbability = 2;  // always bad
  m->negativeDoorValueRandomRange.multiplicationDoorProbability = 2;
  // A range of 0 to 1 can round to no more than 1, so the expected 2 can come only from the lower
  // bound in RandomDoorValue.
  m->negativeDoorValueRandomRange.multiplicationValueMin = 0;
  m->negativeDoorValueRandomRange.multiplicationValueMax = 1;
  const DoorValue division = m->RandomDoorValue(30);
  EXPECT_EQ(division.operationType, OperationType::Multiplication);
  EXPECT_TRUE(division.inverseOperation);
  EXPECT_EQ(division.value, 2);
}

TEST_F(DoorValuesTest, TheDrawReadsTheSceneRunnersValue) {
  DoorManager* m = FixedAdditionManager();
  MakeRunner({0, 20, 0}, 40);
  // As a float, 0.3 is about 0.300000012, so the product lies just above 12 and floors to 12, not
  // 11.
  EXPECT_EQ(m->RandomDoorValue().value, 12) << "0.3 x 40";
}

TEST(RandomDoorValues, AllGatesEqualAsksForARedrawOnlyWithTwoOrMore) {
  const DoorValue a{5, OperationType::Addition, false};
  // Differs from a in the last field alone, so the mixed case below fails if the comparison leaves
  // that field out.
  const DoorValue b{5, OperationType::Addition, true};
  EXPECT_FALSE(TerrainObject_ValueFeature_DoorValue::MustRedraw({}));
  EXPECT_FALSE(TerrainObject_ValueFeature_DoorValue::MustRedraw({a}));
  EXPECT_TRUE(TerrainObject_ValueFeature_DoorValue::MustRedraw({a, a, a}));
  EXPECT_FALSE(TerrainObject_ValueFeature_DoorValue::MustRedraw({a, a, b})) << "all three fields count";
}

TEST_F(DoorValuesTest, EqualGatesAreDrawnAgainWithinTheBudget) {
  DoorManager* m = FixedAdditionManager();  // every draw gives the same door
  // Every gate gets 0.3 x 40 = 12, so each round asks for a redraw. The fixed doors still consume
  // random numbers, which is what makes them countable.
  MakeRunner({0, 20, 0}, 40);
  // The generator's position tells how many doors were drawn.
  const auto drawsOf = [&](int gates) {
    engine::Random::InitState(7);
    const auto values = TerrainObject_ValueFeature_DoorValue::DrawGateValues(*m, gates);
    const auto after = engine::Random::state();
    // Rewinding to the same seed makes the replay below pass through the same states as the
    // measured call.
    engine::Random::InitState(7);
    int doors = 0;
    // Each replayed door consumes what the original did, so the loop stops when as many doors have
    // been drawn. The cap ends it if the two states never meet.
    while (engine::Random::state() != after && doors < 1000) {
      m->RandomDoorValue();
      ++doors;
    }
    return std::make_pair(values, doors);
  };
  auto [three, drawn] = drawsOf(3);
  EXPECT_EQ(three.size(), 3u);
  EXPECT_EQ(drawn, 3 * 11) << "the first draw and 10 redraws, then the equal values stay";
  m->maxRedrawCountWhenDuplicate = 0;
  EXPECT_EQ(drawsOf(3).second, 3) << "no budget: the equal values are kept";
  m->maxRedrawCountWhenDuplicate = 10;
  EXPECT_EQ(drawsOf(1).second, 1) << "a single gate never redraws";
  m->maxRedrawCountWhenDuplicate = -1;
  EXPECT_TRUE(drawsOf(3).first.empty()) << "a negative budget draws nothing";
}

TEST_F(DoorValuesTest, ADoorPlacedTwiceWithTheSameValueShowsTheSameGates) {
  RegisterTerrainComponents();
  engine::GameObject::Create("DoorManager")->AddComponent<DoorManager>();
  // The runner's value stays at 30 for all three placements, since additions scale with it and a
  // change would alter the gates even under one seed.
  MakeRunner({0, 20, 0}, 30);
  const auto place = [&](float seed) {
    engine::World& w = host.world();
    // The batch spans the whole build, so the object, its seed value, the gates and the feature
    // are all linked to each other before it closes.
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Terrain Door");
    auto* value = root->AddComponent<TerrainObject_Value>([&](TerrainObject_Value& v) { v.value = seed; });
    auto* object = root->AddComponent<TerrainObject>([&](TerrainObject& o) { o.value = value; });
    std::vector<engine::Ref<Door>> doors;
    for (int i = 0; i < 3; ++i) {
      auto* gate = engine::GameObject::Create("Gate");
      gate->transform()->SetParent(root->transform(), false);
      auto* v = gate->AddComponent<Door_Value>();
      doors.emplace_back(gate->AddComponent<Door>([&](Door& d) { d.value = v; }));
    }
    auto* terrainDoor = root->AddComponent<TerrainDoor>([&](TerrainDoor& d) {
      d.doors = doors;
      d.terrainObject = object;
    });
    root->AddComponent<TerrainObject_ValueFeature_DoorValue>([&](auto& f) {
      f.terrainObject = object;
      f.terrainDoor = terrainDoor;
    });
    w.EndBatch();
    // The test never calls MakeRandomChange itself; the values read here are those the gates hold
    // once the batch has closed.
    std::vector<DoorValue> shown;
    for (const auto& d : doors) shown.push_back(d->value->DoorValue());
    return shown;
  };
  const auto first = place(123.5f);
  const auto second = place(123.5f);
  EXPECT_EQ(first, second);
  // Without this check, gates that all show one value could pass the equality above without
  // telling much about the seed.
  EXPECT_FALSE(TerrainObject_ValueFeature_DoorValue::MustRedraw(first)) << "the gates differ";
  EXPECT_NE(first, place(977.25f));
}

}  // namespace
}  // namespace Dashline2
