/*
 * Exercises the furnishing of terrain patches (scattering and spacing rules, density, templates,
 * value-driven features, doors) and the cleaning of thrown gifts, in small worlds stepped by hand.
 * The terrain tests build on one fixture that supplies an object manager: a test calls
 * MakeTerrain, puts its rules on the terrain, then steps the world so that patches are created,
 * built and, after a physics step, furnished. What stands on a patch is then read back from under
 * its terrainObjectsRoot. The number of steps matters, because a check made one frame early finds
 * a patch still bare. The rule and feature arithmetic is checked without a terrain, and gifts have
 * a fixture of their own.
 */
#include "level_world/terrain/terrain_objects.h"

#include <gtest/gtest.h>

#include "level_world/terrain/gift.h"
#include "level_world/terrain/heightmap_terrain.h"
#include "level_world/terrain/kill_y.h"
#include "level_world/terrain/progression_manager.h"
#include "level_world/terrain/prop_meshes.h"
#include "level_world/terrain/terrain_object_value_features.h"
#include "level_world/terrain/terrain_test_support.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"

namespace Dashline2 {
namespace {

using engine::AnimationCurve;
using engine::Vector3;

// A layer that reads the constant `value` everywhere (another noise type gives profile(0) x amplitude).
PerlinNoiseLayer Constant(float value) {
  PerlinNoiseLayer l;
  l.noiseType = 9;
  // The curve is 1 over its whole length, so the amplitude alone sets the reading: an amplitude of
  // 0.4 reads as 0.4 at any coordinates.
  l.profilCurve = AnimationCurve::Constant(0, 1, 1);
  l.amplitude = value;
  return l;
}

// A rule whose noise is the same everywhere, so one number decides whether all its grid points
// pass or fail. The window is centred on 0.5 and is as wide as the density: 0.2 accepts noise from
// 0.4 to 0.6. The position in the window goes through the curve, which starts at 0.2 rather than
// 0, and then onto 2 to 10. Window(1, 0.5f) therefore places something at each grid point, with
// the value 2 + 0.6 x 8 = 6.8.
ObjectScattering Window(float density, float noise) {
  ObjectScattering s;
  s.density1 = density;
  s.valueMin = 2;
  s.valueMax = 10;
  s.valueCurve = AnimationCurve::Linear(0, 0.2f, 1, 1);
  s.noiseLayers = {Constant(noise)};
  return s;
}

TEST(ObjectScattering, KeepsPointsInsideTheDensityWindow) {
  struct Case {
    float density, densityScale, noise;
    bool placed;
    float value;
    const char* what;
  };
  // The expected values are written as 2 + curve x 8. In the row with noise 0.36 the width is 0.2
  // x 1.5 = 0.3, so the window starts at 0.35 and the noise lies 0.01 / 0.3 of the way in.
  const Case cases[] = {
      {0.2f, 1, 0.5f, true, 2 + 0.6f * 8, "the centre reads the curve at its middle"},
      {0.2f, 1, 0.4f, true, 2 + 0.2f * 8, "the window's low end is inside"},
      {0.2f, 1, 0.6f, true, 10, "and so is its high end"},
      {0.2f, 1, 0.39f, false, 0, "below the window"},
      {0.2f, 1, 0.61f, false, 0, "above it"},
      {0.2f, 1.5f, 0.36f, true, 2 + (0.2f + 0.8f * (0.01f / 0.3f)) * 8, "density 1.5 widens it to [0.35, 0.65]"},
      {0.4f, 2.5f, 0.0f, true, 2 + 0.2f * 8, "a density of 1 or more opens all of [0, 1]"},
      {0.4f, 2.5f, 1.0f, true, 10, "up to 1"},
      {0.4f, 0, 0.5f, true, 2 + 0.2f * 8, "density 0 keeps only the exact centre, read at the window's start"},
  };
  for (const Case& c : cases) {
    const ObjectScattering s = Window(c.density, c.noise);
    // Starts at -1 so that the refused cases, which expect 0, prove that the call overwrites the
    // value even when it places nothing.
    float value = -1;
    EXPECT_EQ(s.CheckForSpawnOpportunity({0.3f, 0.7f}, value, c.densityScale), c.placed) << c.what;
    EXPECT_NEAR(value, c.value, 1e-4f) << c.what;
  }
  ObjectScattering s = Window(0.2f, 0.55f);
  EXPECT_FLOAT_EQ(s.NoiseMin(1), 0.4f);
  EXPECT_FLOAT_EQ(s.NoiseMax(1), 0.6f);
  // Noise 0.55 lies three quarters into [0.4, 0.6], so the straight line gives 2 + 0.75 x 8 = 8,
  // where the curve from Window would have given 2 + 0.8 x 8 = 8.4.
  s.valueCurve = AnimationCurve(std::vector<engine::Keyframe>{});  // missing: the straight line
  float value = 0;
  ASSERT_TRUE(s.CheckForSpawnOpportunity({0, 0}, value, 1));
  EXPECT_NEAR(value, 2 + 0.75f * 8, 1e-4f);
}

// Adds a TerrainObjectManager to the terrain fixture. The terrain itself is left to each test's
// MakeTerrain call, so that rules can be set before the first step creates any patch.
class TerrainObjectsTest : public testing::TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    managers = engine::GameObject::Create("Managers");
    objects = managers->AddComponent<TerrainObjectManager>([](TerrainObjectManager& m) {
      // The order is the numbering that rules use as objectType: 0 is the pine, 1 is the rock, and
      // a number past the end has no template.
      m.objectPrefabs = {"templates/terrain/pine.json", "templates/terrain/rock.json"};
    });
  }

  // Lists what was placed in the order it was placed, which several tests index into: scattered
  // objects come first, rule by rule, and spaced ones after them. The patch must already have its
  // terrainObjectsRoot.
  std::vector<TerrainObject*> ObjectsOf(const TerrainPatch& p) const {
    return p.terrainObjectsRoot->gameObject()->GetComponentsInChildren<TerrainObject>();
  }

  engine::GameObject* managers = nullptr;
  TerrainObjectManager* objects = nullptr;
};

TEST_F(TerrainObjectsTest, ProgressionRaisesTheDensityOfPatchesMadeAfterwards) {
  auto* progression = managers->AddComponent<ProgressionManager>();
  EXPECT_FLOAT_EQ(progression->TerrainAdditionalDensityAt(550), 1.5f);
  EXPECT_FLOAT_EQ(progression->TerrainAdditionalDensityAt(0), 1);
  EXPECT_FLOAT_EQ(progression->TerrainAdditionalDensityAt(5000), 2);
  MakeTerrain();
  terrain->gameObject()->AddComponent<InfiniteTerrain_DensityProgessionWithRunDistance>(
      [&](InfiniteTerrain_DensityProgessionWithRunDistance& d) { d.infiniteTerrain = terrain; });
  world->Step(2);
  EXPECT_FLOAT_EQ(terrain->patches[1]->densityScale, 1);
  // Raised before the zone moves, so the patch that the move brings in is made with the new
  // density. Patches take the scale when they are made, which is why the front one stays at 1.
  progression->runDistance = 550;
  zoneObject->transform()->SetLocalPosition({0, 0, 72});
  world->Step(2);
  EXPECT_FLOAT_EQ(terrain->densityScale, 1.5f);
  EXPECT_FLOAT_EQ(progression->debug_terrainAdditionalDensity, 1.5f);
  EXPECT_FLOAT_EQ(terrain->patches.back()->densityScale, 1.5f);   // the new patch
  EXPECT_FLOAT_EQ(terrain->patches.front()->densityScale, 1.0f);  // an old one keeps its own
}

TEST_F(TerrainObjectsTest, SpacedObjectsStandOnTheCentreLineAtEveryMultipleOfTheSpacing) {
  // Patches are 72 long and patches[0] has index -1, so patch 0 covers [0, 72) and holds the
  // multiple 0, patch 1 covers [72, 144) and holds 100, and patch 2 covers [144, 216) and holds
  // 200.
  ObjectSpacing spacing;  // start 100, every 100, jitter 5
  MakeTerrain();
  terrain->objectsSpacing = {spacing};
  engine::EventCapture cap;
  world->Step(3);  // created, built, then placed one physics step later
  const struct {
    int index;
    float h;
  } expected[] = {{0, 0}, {1, 100}, {2, 200}};
  for (const auto& e : expected) {
    const TerrainPatch& p = *terrain->patches[static_cast<size_t>(e.index + 1)];
    const auto placed = ObjectsOf(p);
    ASSERT_EQ(placed.size(), 1u) << e.index;
    // The jitter is a function of the unjittered place, not a draw from a running sequence, so the
    // test can work it out again on its own. An object may then stand up to 5 units either side of
    // its multiple.
    const float r = engine::RandomUtility::RandomValue(e.h, -1, 1);
    const Vector3 local = placed[0]->transform()->localPosition();
    EXPECT_FLOAT_EQ(local.x, 36);
    EXPECT_NEAR(local.z, e.h + r * 5 - 72.0f * e.index, 1e-3f);
    // A spaced object carries its distance along the whole strip as its value, not its place
    // within the patch, so the patch's start is not subtracted here.
    EXPECT_NEAR(placed[0]->value->value, e.h + r * 5, 1e-3f);
    // Lifted onto the ground, upright.
    EXPECT_NEAR(placed[0]->transform()->position().y, p.SampleHeight(placed[0]->transform()->position()), 1e-3f);
    EXPECT_EQ(placed[0]->terrainPatch.get(), &p);
  }
  EXPECT_TRUE(ObjectsOf(*terrain->patches[0]).empty());  // [-72, 0) holds no multiple of 100 from 100
  // A patch that ends up with no objects still records its event, with a count of 0, so all four
  // patches are counted.
  EXPECT_EQ(cap.Count("terrainObjectsPlaced"), 4);
}

TEST_F(TerrainObjectsTest, APatchJoiningTheZoneIsFurnishedOverTheNextFramesWithWhatAFirstFillPlaces) {
  MakeTerrain();
  terrain->objectsScattering = {Window(1, 0.5f)};  // 25 pines on every patch
  ObjectSpacing spacing;
  spacing.objectType = 1;
  spacing.startOffsetZ = 50;  // and a rock on patches 0 and 3 (at 50 and 250)
  terrain->objectsSpacing = {spacing};
  world->Step(3);
  // The first fill furnishes each patch in the frame that builds it.
  EXPECT_EQ(ObjectsOf(*terrain->patches[1]).size(), 26u);

  // Opened after the first fill, so that the entering patch's event is the only one it can count.
  engine::EventCapture cap;
  zoneObject->transform()->SetLocalPosition({0, 0, 72});
  world->Step(1);  // patch 3 is made after this frame's updates
  TerrainPatch& entering = *terrain->patches.back();
  ASSERT_EQ(entering.patchIndex, 3);
  EXPECT_TRUE(entering.furnishOverFrames);
  world->Step(1);
  EXPECT_TRUE(entering.IsBuilt());
  // The sites are worked out after the physics step of this frame, but the routine waits for the
  // next frame before it spawns the first batch.
  EXPECT_TRUE(ObjectsOf(entering).empty()) << "the frame that builds the patch places nothing";
  size_t before = 0;
  int frames = 0;
  // The limit of 20 frames turns a patch that never finishes into a failed check instead of an
  // endless loop.
  while (!entering.terrainObjectsHaveBeenGenerated && frames < 20) {
    world->Step(1);
    ++frames;
    const size_t now = ObjectsOf(entering).size();
    EXPECT_GT(now, before);
    EXPECT_LE(now - before, static_cast<size_t>(TerrainPatch::kObjectsPerFrame));
    before = now;
  }
  // The batches are 10, 10 and 6. The flag is set in the same frame as the last batch, so no extra
  // frame is spent on noticing that the queue is empty.
  EXPECT_EQ(frames, 3);  // 25 pines and a rock, ten a frame
  ASSERT_EQ(cap.Count("terrainObjectsPlaced"), 1);
  EXPECT_EQ(std::get<int64_t>(cap.Last("terrainObjectsPlaced")->Find("count")->value()), 26);

  // Compared exactly, without a tolerance: spreading the work over frames changes when an object
  // is spawned, not how its position or value is computed, so the floats must match to the bit.
  struct Placed {
    Vector3 position;
    float value;
    bool operator==(const Placed&) const = default;
  };
  const auto placedOn = [&](const TerrainPatch& p) {
    std::vector<Placed> out;
    for (TerrainObject* o : ObjectsOf(p)) out.push_back({o->transform()->localPosition(), o->value->value});
    return out;
  };
  // Copied out as plain values now, because the regeneration that follows replaces the patch and
  // the objects being read.
  const std::vector<Placed> spread = placedOn(entering);
  // The same patch made by a first fill, furnished at once: the same objects in the same order.
  terrain->ForceRegenerate();
  world->Step(2);
  const TerrainPatch& atOnce = *terrain->patches.back();
  ASSERT_EQ(atOnce.patchIndex, 3);
  EXPECT_FALSE(atOnce.furnishOverFrames);
  EXPECT_EQ(placedOn(atOnce), spread);
}

TEST_F(TerrainObjectsTest, ScatteredObjectsKeepClearOfTheSpacedOnes) {
  ObjectScattering everywhere = Window(1, 0.5f);
  everywhere.safeZone = {1, 1};
  // The grid has 2^3 = 8 steps across 72 units, so 9 points a side and 81 on a patch. With a zone
  // of (1, 1) it reaches the patch's edges.
  everywhere.resolutionPower = 3;  // a point every 9 units
  ObjectSpacing doors;
  doors.objectType = 1;
  doors.startOffsetZ = 30;
  doors.spacingZ = 40;
  MakeTerrain();
  terrain->objectsScattering = {everywhere};
  // Pines closer than 10 units (across the ground) to a rock or to the 20 units leading up to it,
  // and how many pines stand.
  const auto count = [&](float clearance) {
    // The radius is the one thing that differs between the two runs, so any change in the number
    // of pines comes from the clearing. The regeneration is needed because rules affect a patch
    // when it is furnished, not later.
    doors.clearanceRadius = clearance;
    terrain->objectsSpacing = {doors};
    terrain->ForceRegenerate();
    world->Step(3);
    std::vector<engine::Vector2> spaced;
    std::vector<engine::Vector2> scattered;
    for (const auto& ref : terrain->patches) {
      for (TerrainObject* o : ObjectsOf(*ref)) {
        const Vector3 w = o->transform()->position();
        (o->gameObject()->name == "Rock" ? spaced : scattered).emplace_back(w.x, w.z);
      }
    }
    EXPECT_EQ(spaced.size(), 7u);  // at -50, -10, 30, ... 190 along the strip's [-72, 216)
    int near = 0;
    for (const engine::Vector2& p : scattered) {
      for (const engine::Vector2& d : spaced) {
        // Clamping the pine's z to the lane gives the nearest point of the segment from 20 units
        // before the rock up to the rock. For a rock at 30, a pine at z 5 is measured to 10 and
        // one at z 20 straight across. A pine near two rocks counts twice, which does not matter
        // to a check against 0.
        near += glm::distance(p, engine::Vector2(d.x, std::clamp(p.y, d.y - 20, d.y))) < 10;
      }
    }
    return std::make_pair(near, static_cast<int>(scattered.size()));
  };
  // A radius of 0 switches the clearing off, so this run is the baseline that shows the grid
  // really does collide with the spaced objects.
  const auto [nearWithout, allPoints] = count(0);
  EXPECT_EQ(allPoints, 4 * 81);
  EXPECT_GT(nearWithout, 0) << "without a clearance the grid runs through the doors";
  const auto [nearWith, kept] = count(10);
  EXPECT_EQ(nearWith, 0);
  EXPECT_LT(kept, allPoints);
  // The ground within 10 units of a 20-unit lane is about 20 x 20 + 314 = 714 square units, near 9
  // grid cells of 81. Allowing 15 points a rock leaves room for how the grid falls and for the
  // rows on a shared patch edge, which both patches place.
  EXPECT_GE(kept, allPoints - 7 * 15);  // only the few points round each door and its lane go
}

TEST_F(TerrainObjectsTest, ASpacingOfZeroSkipsItsRuleWithALine) {
  ObjectSpacing spacing;
  // The spacing is the divisor when the multiples on a patch are counted, so the rule has to be
  // refused before that division.
  spacing.spacingZ = 0;
  MakeTerrain();
  terrain->objectsSpacing = {spacing};
  engine::LogCapture log;
  world->Step(3);
  EXPECT_TRUE(ObjectsOf(*terrain->patches[1]).empty());
  // One line comes from each of the four patches, since each tries the rule as it is furnished.
  EXPECT_EQ(log.Count("TerrainPatch : SpaceOutObject : spacingZ and size must be above 0, rule skipped"), 4);
}

TEST_F(TerrainObjectsTest, ScatteringFollowsItsGridAndTheDefaultSafeZoneStacksOnTheCentre) {
  ObjectScattering everywhere = Window(1, 0.5f);
  // Half the patch, centred: the grid starts at 72 x 0.25 = 18 and its 4 steps cover 36 units, 9
  // apiece.
  everywhere.safeZone = {0.5f, 0.5f};
  everywhere.followNormal = true;
  ObjectScattering centre = Window(1, 0.5f);  // safe zone (0, 0)
  centre.objectType = 1;
  MakeTerrain();
  terrain->objectsScattering = {everywhere, centre};
  world->Step(3);
  const TerrainPatch& p = *terrain->patches[1];
  const auto placed = ObjectsOf(p);
  ASSERT_EQ(placed.size(), 50u);  // 25 grid points per rule
  for (size_t i = 0; i < 25; ++i) {
    // The scattering loop runs z inside x, so object i stands at column i / 5 and row i % 5.
    // Object 7, for example, is at x step 1 and z step 2.
    const int x = static_cast<int>(i) / 5, z = static_cast<int>(i) % 5;
    const Vector3 local = placed[i]->transform()->localPosition();
    EXPECT_NEAR(local.x, 18 + 9 * x, 1e-3f);
    EXPECT_NEAR(local.z, 18 + 9 * z, 1e-3f);
    // With followNormal: on the collider's surface, tilted to its normal.
    const Vector3 world = placed[i]->transform()->position();
    EXPECT_NEAR(world.y, p.SampleHeight(world), 2e-3f);
  }
  // A zone of (0, 0) shrinks the grid to one point, 72 x 0.5 = 36, yet the 25 points are still
  // tested and placed one by one.
  for (size_t i = 25; i < 50; ++i) EXPECT_EQ(placed[i]->transform()->localPosition().x, 36.0f);
}

TEST_F(TerrainObjectsTest, APatchTakenOffObjectsBeforeItsStepStaysEmpty) {
  ObjectScattering everywhere = Window(1, 0.5f);
  MakeTerrain();
  terrain->objectsScattering = {everywhere};
  world->Step(1);  // created; built and furnished in the next frame, after its physics step
  // The flag is read when the placing routine resumes after the physics step, not when the patch
  // is made, so clearing it here still takes effect. The neighbouring patch shows that the rule
  // itself works.
  terrain->patches[1]->generateObjects = false;
  world->Step(2);
  EXPECT_TRUE(ObjectsOf(*terrain->patches[1]).empty());
  EXPECT_EQ(ObjectsOf(*terrain->patches[2]).size(), 25u);
}

TEST_F(TerrainObjectsTest, AMissingManagerOrTypePlacesNothing) {
  MakeTerrain();
  terrain->objectsScattering = {Window(1, 0.5f)};
  // The fixture lists two templates, so 7 is out of range. The spawn logs that and returns
  // nothing, and the patch carries on.
  terrain->objectsScattering[0].objectType = 7;
  engine::LogCapture log;
  world->Step(3);
  EXPECT_TRUE(ObjectsOf(*terrain->patches[1]).empty());
  EXPECT_TRUE(log.ContainsPart("no template for type 7"));
  // The manager is gone as soon as this returns, so the direct Spawn below runs without one and
  // must return null. The fixture's managers and objects pointers must not be used from here on.
  engine::Object::DestroyImmediate(managers);
  TerrainPatch& p = *terrain->patches[1];
  EXPECT_EQ(ObjectSpawingBase{}.Spawn(p, {}, {0, 1, 0}, 1, nullptr), nullptr);
}

TEST_F(TerrainObjectsTest, ValueFeaturesAreSeededByTheValueAndLeaveTheGameSequenceAlone) {
  MakeTerrain();
  world->Step(2);
  TerrainPatch& p = *terrain->patches[1];
  // A fixed seed gives a known state to compare. Features may use random numbers, but they must
  // leave this shared sequence as they found it, or placing scenery would change later draws in
  // the game.
  engine::Random::InitState(5);
  const engine::Random::State before = engine::Random::state();
  TerrainObject* a = objects->SpawnTerrainObject(p, 0, {10, 0, 10}, {0, 1, 0}, 0.5f, p.terrainObjectsRoot.get());
  TerrainObject* b = objects->SpawnTerrainObject(p, 0, {20, 0, 10}, {0, 1, 0}, 0.5f, p.terrainObjectsRoot.get());
  TerrainObject* c = objects->SpawnTerrainObject(p, 0, {30, 0, 10}, {0, 1, 0}, 0.25f, p.terrainObjectsRoot.get());
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(engine::Random::state(), before);
  auto model = [](TerrainObject* o) { return o->transform()->Find("Model"); };
  // Two objects with the same value look alike wherever they stand, so the value alone seeds the
  // rotation.
  EXPECT_EQ(model(a)->localRotation(), model(b)->localRotation());
  EXPECT_NE(model(a)->localRotation(), model(c)->localRotation());
  // The pine's scale follows its value: 0.75 at 0 to 1.35 at 1.
  EXPECT_NEAR(model(a)->localScale().x, 1.05f, 1e-4f);
  // 0.75 + 0.6 x 0.25 = 0.9, just as the value 0.5 gives 1.05 above.
  EXPECT_NEAR(model(c)->localScale().y, 0.9f, 1e-4f);
  // A new value moves every feature again.
  a->value->SetValue(1);
  EXPECT_NEAR(model(a)->localScale().z, 1.35f, 1e-4f);
  // The shortest rotation from up onto the normal.
  TerrainObject* tilted = objects->SpawnTerrainObject(p, 0, {10, 0, 20}, {1, 1, 0}, 0.5f, p.terrainObjectsRoot.get());
  const Vector3 up = tilted->transform()->localRotation() * Vector3(0, 1, 0);
  // The normal was passed with a length of root 2, so it is normalised here before the comparison;
  // a dot product of 1 then means the two directions agree.
  EXPECT_NEAR(glm::dot(up, glm::normalize(Vector3(1, 1, 0))), 1, 1e-5f);
}

TEST(TerrainObject_ValueFeature, SecondStageFeaturesSeeEveryFirstStageResult) {
  // Declared before the first object because a plain TEST has no fixture to provide a world for
  // GameObject::Create.
  engine::World world;
  engine::GameObject* go = engine::GameObject::Create("object");
  engine::GameObject* model = engine::GameObject::Create("model");
  engine::GameObject* tip = engine::GameObject::Create("tip");
  engine::GameObject* follower = engine::GameObject::Create("follower");
  model->transform()->SetParent(go->transform(), false);
  tip->transform()->SetParent(model->transform(), false);
  tip->transform()->SetLocalPosition({0, 2, 0});
  auto* value = go->AddComponent<TerrainObject_Value>();
  auto* object = go->AddComponent<TerrainObject>([&](TerrainObject& o) { o.value = value; });
  // Listed before the scale it follows: the second stage still runs after every first stage.
  go->AddComponent<TerrainObject_ValueFeature_MatchPositionAndRotation>(
      [&](TerrainObject_ValueFeature_MatchPositionAndRotation& m) {
        m.terrainObject = object, m.controlledTransform = follower->transform(), m.targetTransform = tip->transform();
      });
  go->AddComponent<TerrainObject_ValueFeature_ScaleY>([&](TerrainObject_ValueFeature_ScaleY& s) {
    s.terrainObject = object, s.scaleMin = 1, s.scaleMax = 3, s.scaleTransform = model->transform();
  });
  // The scale becomes 1 + 2 x 0.5 = 2. Had the follower copied the tip before the model was
  // scaled, it would have ended at 2 instead of 4.
  value->SetValue(0.5f);
  EXPECT_NEAR(follower->transform()->position().y, 4, 1e-5f);  // scale 2 x the tip's 2
  value->SetValue(1);
  EXPECT_NEAR(follower->transform()->position().y, 6, 1e-5f);
}

TEST(TerrainObject_ValueFeature_ScaleBase, MapsTheValueClampedOrNot) {
  struct Case {
    float valueMin, valueMax, scaleMin, scaleMax;
    bool unclamped, curve;
    float value, expected;
    const char* what;
  };
  // The value is first turned into a fraction of its range and then into a scale. Unclamped, 20 in
  // [0, 10] is 2, giving 1 + 2 x 2 = 5, and -5 is -0.5, giving 0. When both ends of the range are
  // equal there is no fraction to take, hence the two special rows. In the last row the halfway
  // point reads 0.25 from the curve.
  const Case cases[] = {
      {0, 10, 1, 3, false, false, 5, 2, "halfway"},
      {0, 10, 1, 3, false, false, 20, 3, "clamped above"},
      {0, 10, 1, 3, true, false, 20, 5, "unclamped above"},
      {0, 10, 1, 3, true, false, -5, 0, "unclamped below"},
      {4, 4, 1, 3, false, false, 9, 1, "an empty range gives 0 clamped"},
      {4, 4, 1, 3, true, false, 0.5f, 2, "and the value itself unclamped"},
      {0, 10, 1, 3, false, true, 5, 1 + 2 * 0.25f, "through the curve"},
  };
  for (const Case& c : cases) {
    engine::World world;
    auto* f = engine::GameObject::Create("f")->AddComponent<TerrainObject_ValueFeature_UniformScale>(
        [&](TerrainObject_ValueFeature_UniformScale& s) {
          s.valueMin = c.valueMin, s.valueMax = c.valueMax, s.scaleMin = c.scaleMin, s.scaleMax = c.scaleMax;
          s.scaleUnclamped = c.unclamped;
          s.useScaleCurve = c.curve;
          // Set in all cases but expected to matter only where useScaleCurve is on; the rows
          // without it would come out wrong if the curve were applied anyway.
          s.scaleCurve = AnimationCurve::Linear(0, 0, 1, 0.5f);
        });
    EXPECT_NEAR(f->ScaleFor(c.value), c.expected, 1e-5f) << c.what;
  }
}

TEST_F(TerrainObjectsTest, ADoorIsRaisedSoNeitherPostSinksAndNeverLowered) {
  MakeTerrain();
  terrain->offset = {40.25f, 512};
  world->Step(2);
  TerrainPatch& p = *terrain->patches[1];
  // Builds a door by hand with posts 5 units either side of its centre at x 36, so they stand over
  // the ground at 31 and 41. The start height is local to the objects' root.
  auto make = [&](float startY) {
    engine::GameObject* go = engine::GameObject::Create("door");
    go->transform()->SetParent(p.terrainObjectsRoot.get(), false);
    go->transform()->SetLocalPosition({36, startY, 30});
    engine::GameObject* l = engine::GameObject::Create("left");
    engine::GameObject* r = engine::GameObject::Create("right");
    l->transform()->SetParent(go->transform(), false);
    r->transform()->SetParent(go->transform(), false);
    l->transform()->SetLocalPosition({-5, 0, 0});
    r->transform()->SetLocalPosition({5, 0, 0});
    auto* value = go->AddComponent<TerrainObject_Value>();
    auto* object = go->AddComponent<TerrainObject>([&](TerrainObject& o) { o.value = value; });
    auto* body = go->AddComponent<TerrainDoor_Body>();
    auto* door = go->AddComponent<TerrainDoor>([&](TerrainDoor& d) { d.body = body, d.terrainObject = object; });
    go->AddComponent<TerrainDoor_PositionOnGround>([&](TerrainDoor_PositionOnGround& g) {
      g.terrainObject = object, g.terrainDoor = door, g.left = l->transform(), g.right = r->transform();
    });
    // As placed by the manager: the patch, then the value.
    object->terrainPatch = &p;
    // Setting the value is what runs the features, and the one that lifts the door needs the patch
    // to find the ground, so the patch has to be assigned first.
    value->SetValue(3);
    return std::make_tuple(go, l, r);
  };
  auto [low, l, r] = make(-12);
  // The higher of the two ground heights, so that neither post is buried. It can be read after the
  // lift because that moves the posts vertically, and the ground under them stays the same.
  const float expected =
      std::max(p.SampleHeight(l->transform()->position()), p.SampleHeight(r->transform()->position()));
  EXPECT_NEAR(low->transform()->position().y, expected, 1e-4f);
  auto [high, l2, r2] = make(50);
  (void)l2, (void)r2;
  EXPECT_NEAR(high->transform()->localPosition().y, 50, 1e-4f);
}

// Builds gifts and the kill height without templates. The terrain is optional, and a test without
// MakeKillY has no kill height at all.
class GiftTest : public testing::TerrainTest {
 protected:
  Gift* MakeGift(const Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create("gift");
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    auto* body = go->AddComponent<Gift_Body>([&](Gift_Body& b) { b.rigidbodyComponent = rb; });
    auto* cleaner = go->AddComponent<Gift_CleanWhenOutOfGame>();
    auto* gift = go->AddComponent<Gift>([&](Gift& g) { g.body = body, g.killWhenOutOfGame = cleaner; });
    // The gift and its cleaner refer to each other, so one of the two links can be made only after
    // both exist.
    cleaner->gift = gift;
    gift->throwing = go->AddComponent<Gift_Throwing>([&](Gift_Throwing& t) { t.gift = gift; });
    return gift;
  }
  // The kill height is taken from the position of the object that carries KillY, so moving that
  // object is how the height is set.
  void MakeKillY(float y) {
    engine::GameObject* go = engine::GameObject::Create("kill");
    go->transform()->SetPosition({0, y, 0});
    auto* k = go->AddComponent<KillY>();
    go->AddComponent<KillYManager>([&](KillYManager& m) { m.killY = k; });
  }
};

TEST_F(GiftTest, KillHeightCountsTheLevelItselfAndReadsAbsentWithoutAManager) {
  EXPECT_FALSE(KillYManager::SceneMustKill({0, -1000, 0}));
  MakeKillY(-10);
  // The limit is inclusive, and x and z play no part in it.
  EXPECT_TRUE(KillYManager::SceneMustKill({3, -10, 7}));
  EXPECT_FALSE(KillYManager::SceneMustKill({3, -9.99f, 7}));
}

TEST_F(GiftTest, AThrownGiftIsCleanedOnceBelowTheKillHeightButACarriedOneNever) {
  MakeKillY(-10);
  Gift* carried = MakeGift({0, -20, 0});
  // Held by Ref because the gift is destroyed during the test: Alive can then be asked afterwards,
  // where a raw pointer would dangle.
  engine::Ref<Gift> thrown = MakeGift({0, -9, 0});
  EXPECT_TRUE(carried->body->rigidbodyComponent->isKinematic());
  // The cleaner stays off until Throw switches it on. That is why the carried gift, already at -20
  // and below the limit, is left alone.
  EXPECT_FALSE(thrown->killWhenOutOfGame->enabled());
  thrown->throwing->Throw({0, -30, 4});
  EXPECT_FALSE(thrown->body->rigidbodyComponent->isKinematic());
  world->Step(1);
  EXPECT_NEAR(thrown->body->rigidbodyComponent->velocity().z, 4, 0.1f);  // the velocity was added at once
  world->Step(3);
  EXPECT_FALSE(thrown.Alive());
  ASSERT_TRUE(carried);
  EXPECT_FALSE(carried->isDead);
}

TEST_F(GiftTest, AThrownGiftLeavingTheVisibleZoneIsCleaned) {
  MakeTerrain();
  // No kill height exists in this test and the gift is 100 units up, so leaving the zone is the
  // only thing that can have it cleaned. 150 lies within the patches' [-72, 216) and 250 beyond
  // it.
  Gift* gift = MakeGift({0, 100, 150});
  gift->throwing->Throw({0, 0, 0});
  world->Step(1);
  EXPECT_FALSE(gift->isDead);
  // Made kinematic so that gravity and the throw no longer move the body, and the position set
  // next is what the cleaner sees.
  gift->body->rigidbodyComponent->SetIsKinematic(true);
  gift->transform()->SetPosition({0, 100, 250});
  world->Step(1);
  world->Step(1);
  // Looked up by name, because the gift pointer may no longer be used once the object is gone.
  EXPECT_EQ(world->FindObject("gift"), nullptr);
}

TEST_F(TerrainObjectsTest, RecyclingFiveHundredPatchesGrowsNothing) {
  MakeTerrain();
  terrain->objectsScattering = {Window(1, 0.5f)};  // 25 pines on every patch
  ObjectSpacing spacing;
  spacing.objectType = 1;
  terrain->objectsSpacing = {spacing};
  const auto material = engine::Material::Load("terrain/snow_material.json");
  auto advance = [&](int patches) {
    for (int i = 0; i < patches; ++i) {
      zoneObject->transform()->SetLocalPosition(zoneObject->transform()->localPosition() + Vector3(0, 0, 72));
      // Three frames do not finish a patch that is furnished over frames, so some batches are
      // still outstanding when the zone moves on. Both counts are taken at the same point of this
      // cycle, which keeps them comparable.
      world->Step(3);
    }
  };
  // A warm-up, so that the baseline is a terrain that already recycles patches and not its first
  // fill.
  advance(50);
  const size_t objectsAfter50 = world->ObjectCount();
  const int meshesAfter50 = HeightmapTerrain::LiveMeshCount();
  // Use counts reveal a patch or pine that is gone but still holds its shared material or mesh.
  // The local material handle is included in both readings, so it cancels out.
  const long materialUses = material.use_count(), pineUses = PropMeshes::Get(EPropShape::Pine).use_count();
  advance(450);
  // Spaced rocks come every 100 units, so a patch holds 0 or 1: allow that one.
  EXPECT_NEAR(static_cast<double>(world->ObjectCount()), static_cast<double>(objectsAfter50), 8.0);
  EXPECT_EQ(HeightmapTerrain::LiveMeshCount(), meshesAfter50);
  // One mesh for each patch that stands; the equality above alone would also pass if the warm-up
  // had already left some behind.
  EXPECT_EQ(HeightmapTerrain::LiveMeshCount(), 4);
  EXPECT_EQ(material.use_count(), materialUses);
  EXPECT_EQ(PropMeshes::Get(EPropShape::Pine).use_count(), pineUses);
  EXPECT_EQ(terrain->patches.size(), 4u);
}

}  // namespace
}  // namespace Dashline2
