/*
 * Checks raycasts, shape sweeps, overlap queries and layer lookups against small scenes whose
 * surfaces lie at positions worked out by hand. A test that queries a scene builds a World first,
 * places colliders in it, calls the static Physics functions or a collider's own Raycast, and
 * compares names, distances or points. Many probes come in pairs, one just inside a surface and
 * one just outside, so a small error in reach, scale or shape flips a result. Boxes are created
 * from full sizes, whereas box queries take half extents. The layer table and the global trigger
 * switch are reached through static calls, so a test that alters them has to leave them as they
 * were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"

namespace engine {
namespace {

using physics_test::MakeBall;
using physics_test::MakeBox;
using physics_test::MakeSphere;

// Keeps the order of the hits, so one comparison with a list of names checks both which objects
// were found and how they were sorted.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.collider->gameObject()->name);
  return out;
}

// Overload for overlap results, which are bare colliders without distance or normal; order is kept
// here too.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (const auto* c : colliders) out.push_back(c->gameObject()->name);
  return out;
}

// Three unit boxes along +z: a solid on layer 0, a trigger on layer 8, a solid on layer 9.
class QueryTest : public ::testing::Test {
 protected:
  // Each box is 1 unit deep and centred on its position, so the front faces stand at z 4.5, 9.5
  // and 14.5 and the back faces at 5.5, 10.5 and 15.5. The distances expected by the tests below
  // derive from these.
  QueryTest() {
    MakeBox("near", {0, 0, 5}, {1, 1, 1}, false, 0);
    MakeBox("gate", {0, 0, 10}, {1, 1, 1}, true, 8);
    MakeBox("far", {0, 0, 15}, {1, 1, 1}, false, 9);
  }
  // As a data member it is constructed before the constructor body runs, so the world already
  // exists when the boxes are made.
  World world{physics_test::OneStepPerFrame()};
};

struct RayCase {
  const char* label;
  int mask;
  QueryTriggerInteraction triggers;
  // Listed nearest first, because the comparison is order-sensitive.
  std::vector<std::string> expected;
};

TEST_F(QueryTest, RaycastAllHonoursMasksAndTriggersNearestFirst) {
  const RayCase cases[] = {
      {"everything", Physics::AllLayers, QueryTriggerInteraction::Collide, {"near", "gate", "far"}},
      {"triggers ignored", Physics::AllLayers, QueryTriggerInteraction::Ignore, {"near", "far"}},
      {"global default sees triggers", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {"near", "gate", "far"}},
      {"layer 9 only", 1 << 9, QueryTriggerInteraction::Collide, {"far"}},
      {"layers 0 and 8", (1 << 0) | (1 << 8), QueryTriggerInteraction::Collide, {"near", "gate"}},
      {"no layer", 0, QueryTriggerInteraction::Collide, {}},
  };
  // The label is streamed into the failure message, since all the cases share one expectation
  // line.
  for (const auto& c : cases) {
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Mathf::Infinity, c.mask, c.triggers);
    EXPECT_EQ(Names(hits), c.expected) << c.label;
  }
  // The direction has length 2 on purpose: distances must come back in world units (4.5, 9.5,
  // 14.5), not as multiples of the direction vector, which would halve them.
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2}, 100, Physics::AllLayers, QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
  EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-3f);
  // The normal faces back towards the ray's origin, out of the front face of "near".
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
}

TEST_F(QueryTest, RaycastFindsTheClosestWithinReach) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject()->name, "near");
  EXPECT_EQ(hit.transform(), hit.collider->transform());
  // The front face of "near" is 4.5 away, so a reach of 4.4 stops just short of it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100));
  // A ray that starts inside a collider does not hit it.
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider->gameObject()->name, "gate");
  // Looking back from z 30, the first face of "far" is its back one at 15.5, hence 30 - 15.5 =
  // 14.5. The mask names layer 9 alone.
  ASSERT_TRUE(Physics::Raycast({0, 0, 30}, {0, 0, -1}, hit, Mathf::Infinity, 1 << 9));
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  // A ray (as a camera makes one from a touch) aimed from above the far box.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 15}, {0, -1, 0}}, hit, 100));
  EXPECT_EQ(hit.collider->gameObject()->name, "far");
  // The ray comes straight down, so it meets the top face, half a unit above the box's centre.
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(QueryTest, SweepsReportStartOverlapsThenPathHitsNearestFirst) {
  // A sphere of radius 1 starting inside "near" and sweeping through the rest.
  auto hits = Physics::SphereCastAll({0, 0, 5}, 1.0f, {0, 0, 1}, 20, Physics::AllLayers, QueryTriggerInteraction::Collide);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "gate", "far"}));
  // A collider already touched at the start has no path to measure: it is reported at distance 0,
  // with a normal that points against the sweep direction.
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 3.5f, 2e-2f);  // front face 9.5 minus radius, from 5
  // Front face 14.5 minus radius 1, measured from the start at z 5. The sweep tolerances are wider
  // than those for rays.
  EXPECT_NEAR(hits[2].distance, 8.5f, 2e-2f);
  EXPECT_NEAR(hits[1].normal.z, -1.0f, 1e-2f);

  // Triggers left out, and a mask that keeps only the far box.
  hits = Physics::SphereCastAll({0, 0, 5}, 1.0f, {0, 0, 1}, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"near", "far"}));
  // The swept box passes through "near" and "gate" on its way, yet the mask must keep both out of
  // the result.
  hits = Physics::BoxCastAll({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 1}, Quaternion(1, 0, 0, 0), 100, 1 << 9);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"far"}));

  // The sweep's reach is its length plus the shape: 3.4 units of path reach no box.
  hits = Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 3.4f);
  EXPECT_TRUE(hits.empty());
  // With radius 1 the sphere's front gets to 3.6 + 1 = 4.6, just past the face at 4.5; the 3.4
  // sweep ended at 4.4.
  hits = Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 3.6f);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"near"}));
}

TEST_F(QueryTest, ZeroLengthSweepIsAnOverlapTest) {
  // With a zero direction the length must not matter, so 0 and 10 give the same answer. The box
  // covers z 9.4 to 10.6 and so touches only "gate".
  for (float length : {0.0f, 10.0f}) {
    auto hits = Physics::BoxCastAll({0, 0, 10}, {0.6f, 0.6f, 0.6f}, {0, 0, 0}, Quaternion(1, 0, 0, 0), length,
                                    Physics::AllLayers, QueryTriggerInteraction::Collide);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"gate"})) << length;
  }
  // The other way to get an empty path: a proper direction with length 0.
  auto hits = Physics::SphereCastAll({0, 0, 10}, 0.6f, {0, 0, 1}, 0, Physics::AllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"gate"}));
}

TEST_F(QueryTest, BoxSweepUsesItsOrientation) {
  // A long thin box next to the row: turned along z it reaches the boxes, turned along x it does not.
  Vector3 half(3.0f, 0.1f, 0.1f);
  Vector3 center(0, 0, 6.0f);
  // The quarter turn about the up axis lays the 3-unit half extent along z, covering 3 to 9. That
  // includes "near" (4.5 to 5.5) but stops short of "gate" at 9.5.
  auto along = Physics::BoxCastAll(center, half, {0, 0, 0}, AngleAxis(90, kUp), 0);
  EXPECT_EQ(Names(along), (std::vector<std::string>{"near"}));
  // Unturned, the box covers only z 5.9 to 6.1 and misses the back face of "near" at 5.5.
  auto across = Physics::BoxCastAll(center, half, {0, 0, 0}, Quaternion(1, 0, 0, 0), 0);
  EXPECT_TRUE(across.empty());
}

TEST_F(QueryTest, OverlapsListTouchingCollidersInCreationOrder) {
  // The sphere is centred on "gate", so sorting by distance would put "gate" first. Getting "near"
  // first shows that the order is that of creation.
  auto all = Physics::OverlapSphere({0, 0, 10}, 6.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"near", "gate", "far"}));
  auto solids = Physics::OverlapSphere({0, 0, 10}, 6.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  EXPECT_EQ(Names(solids), (std::vector<std::string>{"near", "far"}));
  // A radius of 4.4 reaches back to z 5.6, just short of the back face of "near" at 5.5.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 4.4f, 1 << 0).empty());
  // Covers z 10.4 to 14.6, which dips 0.1 into "gate" on one side and 0.1 into "far" on the other.
  auto box = Physics::OverlapBox({0, 0, 12.5f}, {0.1f, 0.1f, 2.1f}, Quaternion(1, 0, 0, 0), Physics::AllLayers,
                                 QueryTriggerInteraction::Collide);
  EXPECT_EQ(Names(box), (std::vector<std::string>{"gate", "far"}));
}

// The layer mask is applied before Bullet tests a shape, from the layers of everything an object
// holds: a body whose parts stand on different layers is kept for the parts the mask names and
// reports only those, and a layer changed after creation counts at the next query.
TEST(QueryMasks, OverlapsAndSweepsKeepToTheirMaskDownToTheBodysParts) {
  World world{physics_test::OneStepPerFrame()};
  // Its top is at y -0.5. The overlap box goes down to -1 and the swept box to -0.6, so both touch
  // the ground and only the mask can leave it out.
  MakeBox("ground", {0, -1, 10}, {40, 1, 40}, false, 16);  // the sweeps and the box rest on it
  GameObject* tree = MakeBox("tree", {0, 0, 5}, {1, 1, 1}, false, 10);
  GameObject* cart = physics_test::MakeObject("cart", {0, 0, 10}, 0);
  cart->AddComponent<Rigidbody>()->SetUseGravity(false);
  // Two parts of one body on different layers, side by side: the bed spans x -1.1 to -0.1 and the
  // rail 0.1 to 1.1. A query that hits one hits the other as well unless the mask tells them
  // apart.
  for (const auto& [name, layer, x] : {std::tuple{"cart bed", 10, -0.6f}, std::tuple{"cart rail", 11, 0.6f}}) {
    GameObject* part = MakeBox(name, {x, 0, 10}, {1, 1, 1}, false, layer);
    // Passing true keeps the part where it was made in the world. Its position was given in world
    // coordinates, so reading it as local to the cart would move it from z 10 to z 20.
    part->transform()->SetParent(cart->transform(), true);
  }
  MakeBox("gate", {0, 0, 15}, {1, 1, 1}, true, 11);

  struct Case {
    const char* label;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<std::string> expected;  // sorted
  };
  const Case cases[] = {
      {"layer 10", 1 << 10, QueryTriggerInteraction::Collide, {"cart bed", "tree"}},
      {"layer 11", 1 << 11, QueryTriggerInteraction::Collide, {"cart rail", "gate"}},
      {"layer 11 without triggers", 1 << 11, QueryTriggerInteraction::Ignore, {"cart rail"}},
      {"the ground's layer", 1 << 16, QueryTriggerInteraction::Collide, {"ground"}},
      {"all three", (1 << 10) | (1 << 11) | (1 << 16), QueryTriggerInteraction::Collide,
       {"cart bed", "cart rail", "gate", "ground", "tree"}},
      {"no layer", 0, QueryTriggerInteraction::Collide, {}},
  };
  // Overlaps come in creation order and sweeps nearest first. Sorting lets one expected list serve
  // both, so those lists must be written in alphabetical order.
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  for (const Case& c : cases) {
    // Covers z 2 to 18 and x -3 to 3, enough to touch the whole scene, so differences between
    // cases come from the mask and trigger setting alone.
    EXPECT_EQ(sorted(Names(Physics::OverlapBox({0, 0, 10}, {3, 1, 8}, Quaternion(1, 0, 0, 0), c.mask, c.triggers))),
              c.expected)
        << "overlap, " << c.label;
    // The half width of 1.5 takes in both cart parts, and the 20-unit path passes the tree, the
    // cart and the gate.
    EXPECT_EQ(sorted(Names(Physics::BoxCastAll({0, 0, 0}, {1.5f, 0.6f, 0.5f}, {0, 0, 1}, Quaternion(1, 0, 0, 0), 20,
                                               c.mask, c.triggers))),
              c.expected)
        << "sweep, " << c.label;
  }

  // No step or re-creation follows the change: the tree must drop out of layer 10 and turn up on
  // layer 12 in the very next queries.
  tree->layer = 12;
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 10}, {3, 1, 8}, Quaternion(1, 0, 0, 0), 1 << 10)),
            std::vector<std::string>{"cart bed"});
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, 1 << 12)), std::vector<std::string>{"tree"});
}

TEST_F(QueryTest, ColliderRaycastSeesOnlyThatCollider) {
  auto* far = GameObject::Find("far")->GetComponent<BoxCollider>();
  RaycastHit hit;
  // "near" and "gate" stand in front of "far" on this ray, but a query on a single collider must
  // look past them.
  ASSERT_TRUE(far->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  // 14 falls short of the face at 14.5, and in the next check x 3 passes beside a box that ends at
  // x 0.5.
  EXPECT_FALSE(far->Raycast({0, 0, 0}, {0, 0, 1}, hit, 14));
  EXPECT_FALSE(far->Raycast({3, 0, 0}, {0, 0, 1}, hit, 100));
}

TEST_F(QueryTest, TeleportIsSeenByTheNextSweepAtOnce) {
  GameObject* near = GameObject::Find("near");
  // Deliberately no step between the move and the sweep: the query itself has to see the new
  // transform.
  near->transform()->SetPosition({0, 0, 50});
  auto hits = Physics::BoxCastAll({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 1}, Quaternion(1, 0, 0, 0), 100, 1 << 0);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near"}));
  // Front face at 50 - 0.5 = 49.5, less the swept box's half depth of 0.2.
  EXPECT_NEAR(hits[0].distance, 49.3f, 2e-2f);

  // A body teleported through its Rigidbody, then swept for: found at the new place only.
  Rigidbody* ball = MakeBall("ball", {0, 5, 0}, 0.5f);
  // One step lets the simulation handle the ball at its old place first; the teleport that follows
  // is queried without another step.
  world.Step(1);
  ball->SetPosition({0, 5, 30});
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.4f).empty());
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 5, 30}, 0.1f)), (std::vector<std::string>{"ball"}));
}

TEST_F(QueryTest, DisablingAColliderHidesItAtOnce) {
  auto* near = GameObject::Find("near")->GetComponent<BoxCollider>();
  near->SetEnabled(false);
  // Mask 1 is layer 0, which holds only "near" in this scene, so the list is empty while its
  // collider is disabled.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, 1)), std::vector<std::string>{});
  near->SetEnabled(true);
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, 1)), (std::vector<std::string>{"near"}));
  // The collider itself stays enabled here; deactivating its object must hide it just the same.
  near->gameObject()->SetActive(false);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1).empty());
}

TEST_F(QueryTest, CollidersFollowTheirTransformScale) {
  GameObject* ball = MakeSphere("scaled", {0, 20, 0}, 0.5f);
  struct Case {
    float scale;
    float probe;  // distance from the centre at which an overlap test probes
    bool inside;
  };
  // The radius is 0.5 times the scale, so scale 8 puts the surface at 4, between probes 3.9 and
  // 4.1. Keep the zero scale last: the step and the bounds check after the loop rely on the ball
  // still having it.
  const Case cases[] = {{1, 0.45f, true}, {1, 0.55f, false}, {8, 3.9f, true}, {8, 4.1f, false}, {0, 0.01f, false}};
  for (const auto& c : cases) {
    ball->transform()->SetLocalScale(Vector3(c.scale));
    bool found = !Physics::OverlapSphere({c.probe, 20, 0}, 1e-3f).empty();
    EXPECT_EQ(found, c.inside) << "scale " << c.scale << " probe " << c.probe;
  }
  // A zero scale leaves a tiny but valid shape, and stepping with it is safe.
  world.Step(2);
  EXPECT_LE(ball->GetComponent<SphereCollider>()->bounds().extents.x, 1e-3f);
  // A box under a scaled parent grows with it, along the parent's axes.
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({0, -20, 0});
  parent->transform()->SetLocalScale({4, 1, 1});
  GameObject* child = MakeBox("child", {0, -20, 0}, {1, 1, 1});
  // Passing false keeps the child's local scale of 1, so the parent's scale applies: the half
  // extent along x becomes 0.5 * 4 = 2, while y stays 0.5.
  child->transform()->SetParent(parent->transform(), false);
  Bounds b = child->GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.extents.x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-3f);
}

TEST(TerrainQuery, HeightSamplingAgreesWithTheColliderTriangles) {
  World world(physics_test::OneStepPerFrame());
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(16);
  // A request for 16 yields 17 samples per side, that is 16 cells of 2 units each over a size of
  // 32. The height arrays must hold 17 * 17 values.
  EXPECT_EQ(data->heightmapResolution(), 17);
  data->SetSize({32, 12, 32});
  std::vector<float> heights(17 * 17);
  for (int z = 0; z < 17; ++z) {
    // Rows run along z, with x changing fastest. Heights are fractions of the size's y, and this
    // wave stays within 0.1 and 0.9.
    for (int x = 0; x < 17; ++x) heights[z * 17 + x] = 0.5f + 0.4f * std::sin(x * 0.9f) * std::cos(z * 0.7f);
  }
  data->SetHeights(0, 0, 17, 17, heights);
  GameObject* go = GameObject::Create("terrain");
  go->transform()->SetPosition({-16, -5, 10});
  go->AddComponent<TerrainCollider>()->SetTerrainData(data);
  for (int i = 0; i < 200; ++i) {
    // Keeping the fractional part of growing multiples scatters the 200 points over the terrain,
    // mostly inside cells rather than on samples, and repeats identically on each run.
    float u = std::fmod(i * 0.618034f, 1.0f), w = std::fmod(i * 0.414214f + 0.1f, 1.0f);
    Vector3 top(-16 + u * 32, 20, 10 + w * 32);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(top, {0, -1, 0}, hit, 100)) << i;
    // The interpolated height is relative to the transform, hence the -5. Inside a cell the two
    // sides agree only if the interpolation follows the same triangles as the collider.
    float expected = -5 + data->GetInterpolatedHeight(u, w);
    EXPECT_NEAR(hit.point.y, expected, 2e-3f) << "u " << u << " w " << w;
  }
  // The collider's bounds span the data's size from the transform's corner.
  Bounds b = go->GetComponent<TerrainCollider>()->bounds();
  EXPECT_NEAR(b.min().x, -16, 1e-3f);
  // The corner's z of 10 plus the size of 32.
  EXPECT_NEAR(b.max().z, 42, 1e-3f);
  // New heights are picked up by the collider.
  data->SetHeights(0, 0, 17, 17, std::vector<float>(17 * 17, 0.25f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 20}, {0, -1, 0}, hit, 100));
  // -5 + 0.25 * 12 = -2. The data was changed in place, without calling SetTerrainData again.
  EXPECT_NEAR(hit.point.y, -2.0f, 1e-3f);
}

TEST(MeshQuery, TrianglesAreSolidBothWaysAndBadMeshesAreRefused) {
  World world(physics_test::OneStepPerFrame());
  GameObject* go = GameObject::Create("ramp");
  auto* mesh = go->AddComponent<MeshCollider>();
  // A 10 by 10 quad in the y 0 plane. The winding makes both triangles face up, which is why the
  // ray from above expects a normal of +1 in y.
  ASSERT_TRUE(mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  // The same spot from below: a hit is required on the back of the triangles too.
  ASSERT_TRUE(Physics::Raycast({1, -3, 1}, {0, 1, 0}, hit, 10));
  EXPECT_EQ(hit.collider, mesh);
  {
    LogCapture log;
    // Two ways to be refused: indices that point past the only vertex, then an index count that
    // does not make whole triangles.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}));
    EXPECT_TRUE(log.ContainsPart("MeshCollider : SetMesh"));
  }
  EXPECT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, 10));  // the old mesh is kept
  go->transform()->SetLocalScale({0.1f, 1, 0.1f});
  // Scaled by 0.1 the quad reaches only 0.5 from its centre, so x 1 now misses and x 0.4 still
  // hits.
  EXPECT_FALSE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, 10));
  EXPECT_TRUE(Physics::Raycast({0.4f, 3, 0.4f}, {0, -1, 0}, 10));
}

TEST(Layers, NamesComeFromDataAndBadSettingsAreRefused) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  int absorbable = LayerMask::NameToLayer("Absorbable");
  int snowItem = LayerMask::NameToLayer("SnowItem");
  int obstacle = LayerMask::NameToLayer("Obstacle");
  ASSERT_GE(absorbable, 0);
  ASSERT_GE(snowItem, 0);
  ASSERT_GE(obstacle, 0);
  EXPECT_EQ(LayerMask::LayerToName(obstacle), "Obstacle");
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  // The unknown name adds no bit to the mask. Its lookup value of -1 must not be used as a shift
  // count.
  EXPECT_EQ(LayerMask::GetMask({"SnowItem", "Obstacle", "NoSuchLayer"}), (1 << snowItem) | (1 << obstacle));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(absorbable, absorbable));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(absorbable, snowItem));

  LogCapture log;
  // In order: text that does not parse, layers that are not a list, layer names that are not
  // strings, a pair naming an undeclared layer, and pairs given as an object instead of a list.
  const char* bad[] = {
      "not json",
      R"({"layers": "Default"})",
      R"({"layers": [1, 2]})",
      R"({"layers": ["A"], "ignoreCollisions": [["A", "B"]]})",
      R"({"layers": ["A"], "ignoreCollisions": {"A": "A"}})",
  };
  for (const char* text : bad) EXPECT_FALSE(Physics::LoadLayerSettings(text)) << text;
  // Only the first text fails to be a JSON object; the other four get past that check and are
  // refused for their contents.
  EXPECT_EQ(log.Count("Physics : LoadLayerSettings : not a JSON object"), 1);
  // The last two bad texts carry a well-formed layer list, so the old table survives only if
  // everything is checked before anything is replaced.
  EXPECT_EQ(LayerMask::NameToLayer("Absorbable"), absorbable);  // nothing changed
}


TEST(CapsuleQuery, CapsuleLiesAlongItsAxisAndScalesLikeOne) {
  World world(physics_test::OneStepPerFrame());
  GameObject* go = GameObject::Create("capsule");
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  // Height counts the caps: the tips are 2 from the centre and the straight part ends at 1.5.
  // Beside the cap, probe (0.4, 1.9) is about 0.57 from the cap's centre, outside the radius of
  // 0.5.
  capsule->SetHeight(4);
  struct Case {
    // 0, 1 and 2 lay the capsule along x, y and z.
    int direction;
    Vector3 scale;
    Vector3 probe;
    bool inside;
  };
  const Case cases[] = {
      {1, {1, 1, 1}, {0, 1.9f, 0}, true},    // tip of the upper cap
      {1, {1, 1, 1}, {0, 2.1f, 0}, false},
      {1, {1, 1, 1}, {0.45f, 1.5f, 0}, true},  // side of the cylinder
      {1, {1, 1, 1}, {0.4f, 1.9f, 0}, false},  // beside the rounded cap
      {2, {1, 1, 1}, {0, 0, -1.9f}, true},
      {2, {1, 1, 1}, {0, 1.9f, 0}, false},
      {0, {1, 1, 1}, {1.9f, 0, 0}, true},
      {1, {3, 1, 1}, {1.45f, 0, 0}, true},   // radius takes the wider of the two cross axes
      {1, {3, 1, 1}, {0, 1.9f, 0}, true},    // 1.5 radius: height 4 still holds
      {1, {1, 2, 1}, {0, 3.9f, 0}, true},    // height follows the axis' scale
      {1, {1, 0.1f, 1}, {0, 0.45f, 0}, true},  // never shorter than a sphere
      {1, {1, 0.1f, 1}, {0, 0.55f, 0}, false},
  };
  for (const auto& c : cases) {
    // One capsule serves all cases, so direction and scale are both set each time and nothing
    // carries over from the previous case.
    capsule->SetDirection(c.direction);
    go->transform()->SetLocalScale(c.scale);
    bool found = !Physics::OverlapSphere(c.probe, 1e-3f).empty();
    EXPECT_EQ(found, c.inside) << "axis " << c.direction << " probe " << c.probe.x << "," << c.probe.y << ","
                               << c.probe.z << " scale " << c.scale.x << "," << c.scale.y;
  }
  // As part of a falling body, it comes to rest on its side on the floor.
  go->transform()->SetLocalScale({1, 1, 1});
  // Lying along x, it should settle with its centre one radius, 0.5, above the floor, whose top is
  // at y 0.
  capsule->SetDirection(0);
  go->transform()->SetPosition({0, 3, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
  world.Step(100);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
}

TEST(QueryTriggers, GlobalSwitchDecidesForQueriesThatDefer) {
  World world(physics_test::OneStepPerFrame());
  MakeBox("gate", {0, 0, 5}, {1, 1, 1}, true);
  MakeBox("wall", {0, 0, 8}, {1, 1, 1});
  // This switch decides for queries that name no trigger behaviour or pass UseGlobal; an explicit
  // Collide overrides it.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::queriesHitTriggers());
  auto deferring = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  auto colliding = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers,
                                       QueryTriggerInteraction::Collide);
  // Spans z 4.5 to 8.5, touching both the gate and the wall, so only the switch keeps the gate
  // out.
  auto overlap = Physics::OverlapSphere({0, 0, 6.5f}, 2);
  // Put back before the collected results are checked, because other tests here count on deferring
  // queries seeing triggers.
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(Names(deferring), std::vector<std::string>{"wall"});
  EXPECT_EQ(Names(colliding), (std::vector<std::string>{"gate", "wall"}));
  EXPECT_EQ(Names(overlap), std::vector<std::string>{"wall"});
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), (std::vector<std::string>{"gate", "wall"}));
}

TEST(TerrainQuery, RayOnTheTerrainColliderAloneHasNoLengthLimit) {
  World world(physics_test::OneStepPerFrame());
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(64);
  EXPECT_EQ(data->heightmapResolution(), 65);
  data->SetSize({40, 12, 40});
  std::vector<float> heights(65 * 65);
  for (int z = 0; z < 65; ++z) {
    for (int x = 0; x < 65; ++x) heights[z * 65 + x] = z / 64.0f;  // a ramp rising 12 over 40 along z
  }
  data->SetHeights(0, 0, 65, 65, heights);
  // A patch copies its model data: the copy is its own.
  auto copy = std::make_shared<TerrainData>(*data);
  // Flattening the original after the copy exposes shared storage: the ray below would then land
  // at y -12 instead of -6.
  data->SetHeights(0, 0, 65, 65, std::vector<float>(65 * 65, 0));
  GameObject* patch = GameObject::Create("patch");
  patch->transform()->SetPosition({0, 0, 100});
  GameObject* terrain = GameObject::Create("terrain");
  terrain->transform()->SetParent(patch->transform(), false);
  // Set after parenting, so it is relative to the patch: the terrain's corner lands at (-20, -12,
  // 100) in the world.
  terrain->transform()->SetLocalPosition({-20, -12, 0});
  auto* collider = terrain->AddComponent<TerrainCollider>();
  collider->SetTerrainData(copy);
  MakeBox("decoration", {0, 100, 120}, {4, 4, 4});  // in the way of the ray, but not asked about
  RaycastHit hit;
  ASSERT_TRUE(collider->Raycast({0, 1000, 120}, {0, -1, 0}, hit, Mathf::Infinity));
  EXPECT_EQ(hit.collider, collider);
  // z 120 is halfway along the 40-unit ramp, so the height is half of 12, raised from a base at
  // -12.
  EXPECT_NEAR(hit.point.y, -12 + 12 * 0.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, -12 + copy->GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);
  // The ramp climbs 12 over 40, so its direction is (0, 12, 40). (0, 40, -12) is perpendicular to
  // that, as 480 - 480 = 0, and points up.
  Vector3 slope = glm::normalize(Vector3(0, 40, -12));
  EXPECT_NEAR(glm::dot(hit.normal, slope), 1.0f, 1e-4f);
  EXPECT_FALSE(collider->Raycast({0, 1000, 160}, {0, -1, 0}, hit, Mathf::Infinity));  // beyond its far edge
  // The world bounding box spans the patch along z, as patch look-ups need.
  Bounds b = collider->bounds();
  EXPECT_NEAR(b.min().z, 100, 1e-3f);
  EXPECT_NEAR(b.max().z, 140, 1e-3f);
  // The ramp's top end, -12 + 12 = 0.
  EXPECT_NEAR(b.max().y, 0, 1e-3f);
}

}  // namespace
}  // namespace engine
