/*
 * Builds small scenes, steps them in 0.02 s steps and compares the resulting poses, velocities and
 * sleep states with values worked out by hand. Most tests use the fixture's world; those that run
 * one scene under several settings build a local World for each, so that nothing carries over
 * between runs. Some checks come straight after a call and others after a step, and that
 * difference is part of what is tested: immediate effects must show without a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"

namespace engine {
namespace {

using physics_test::MakeBall;
using physics_test::MakeBox;

class BodyTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so every test here starts with its own
  // World.
  World world{physics_test::OneStepPerFrame()};
};

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirNamesSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step, for 10 units on a 2 kg body
  };
  // In table order the speeds are 0.1, 0.2, 5 and 10. The mass of 2 matters: at 1 kg, Force would
  // equal Acceleration and Impulse would equal VelocityChange.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const auto& c : cases) {
    Rigidbody* rb = MakeBall("ball", {0, 0, 0}, 0.5f);
    rb->SetMass(2);
    rb->AddForce({10, 0, 0}, c.mode);
    world.Step(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Each ball is made at the origin, so one left behind would overlap the next and contacts
    // would spoil its velocity.
    Object::DestroyImmediate(rb->gameObject());
  }
  // A kinematic body ignores forces and velocity writes.
  Rigidbody* k = MakeBall("kinematic", {0, 0, 0}, 0.5f);
  k->SetIsKinematic(true);
  k->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  k->SetVelocity({3, 0, 0});
  world.Step(1);
  EXPECT_EQ(k->velocity(), Vector3(0));
  EXPECT_EQ(k->transform()->position(), Vector3(0));
}

TEST_F(BodyTest, ExplosionFallsOffLinearlyAndLiftsFromTheLoweredCentre) {
  struct Case {
    Vector3 body;
    float radius, upwards;
    Vector3 expected;  // velocity change for a blow of 12
  };
  // Sine and cosine of 45 degrees, about 0.707, for the row whose push runs equally sideways and
  // up: 6 * 0.707 = 4.24 on both axes.
  const float s = 1.0f / std::sqrt(2.0f);
  // Strength is 12 * (1 - distance / radius). The unlabelled row at distance 9 gives 12 * 0.1 =
  // 1.2 along -z. In the last two rows the distance to the real centre is 5, so both get 6, though
  // their directions come from the lowered centre.
  const Case cases[] = {
      {{0, 0, 0}, 10, 0, {0, 12, 0}},              // at the centre: straight up
      {{2, 0, 0}, 10, 0, {12 * 0.8f, 0, 0}},       // 20 % of the radius: 80 %
      {{5, 0, 0}, 10, 0, {6, 0, 0}},               // half way: half
      {{0, 0, -9}, 10, 0, {0, 0, -12 * 0.1f}},
      {{10, 0, 0}, 10, 0, {0, 0, 0}},              // at the radius: nothing
      {{30, 0, 0}, 10, 0, {0, 0, 0}},
      {{30, 0, 0}, 0, 0, {12, 0, 0}},              // radius 0: full strength anywhere
      {{5, 0, 0}, 10, 5, {6 * s, 6 * s, 0}},       // direction from (0, -5, 0), falloff from the real centre
      {{0, -5, 0}, 10, 5, {0, 12 * 0.5f, 0}},      // exactly at the lowered centre: up
  };
  for (const auto& c : cases) {
    Rigidbody* rb = MakeBall("fragment", c.body, 0.1f);
    rb->AddExplosionForce(12, {0, 0, 0}, c.radius, c.upwards, ForceMode::VelocityChange);
    // Read without a step, because VelocityChange acts at once; gravity, drag and contacts have no
    // chance to alter the result.
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.body.x << "," << c.body.y << "," << c.body.z << " r " << c.radius;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.body.x << "," << c.body.y << "," << c.body.z << " r " << c.radius;
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.body.x << "," << c.body.y << "," << c.body.z << " r " << c.radius;
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(BodyTest, GravityDragAndFrozenAxes) {
  Physics::SetGravity({0, -10, 0});
  Rigidbody* falling = MakeBall("falling", {0, 0, 0}, 0.5f, true);
  Rigidbody* floating = MakeBall("floating", {5, 0, 0}, 0.5f, false);
  Rigidbody* dragged = MakeBall("dragged", {10, 0, 0}, 0.5f, false);
  // One step divides the speed by 1 + 5 * 0.02 = 1.1, so a start of 11 ends at 10.
  dragged->SetDrag(5);
  dragged->SetVelocity({0, 0, 11});
  Rigidbody* frozen = MakeBall("frozen", {15, 0, 0}, 0.5f, false);
  frozen->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  // The frozen x part is dropped on writing, which leaves (0, 0, 4). Eleven steps then carry the
  // ball 4 * 0.02 * 11 = 0.88 along z, past the 0.5 asked for below.
  frozen->SetVelocity({4, 0, 4});
  frozen->AddForce({0, 0, 0});
  world.Step(1);
  EXPECT_NEAR(falling->velocity().y, -0.2f, 1e-5f);
  EXPECT_EQ(floating->velocity(), Vector3(0));
  EXPECT_NEAR(dragged->velocity().z, 11.0f / (1 + 5 * 0.02f), 1e-4f);
  for (int i = 0; i < 10; ++i) {
    // On a 1 kg ball each blow would add 50 units/s along x. The linear factor of zero cancels it
    // entirely, hence the exact comparison of x afterwards.
    frozen->AddForce({50, 0, 0}, ForceMode::Impulse);
    world.Step(1);
  }
  EXPECT_EQ(frozen->transform()->position().x, 15.0f);
  EXPECT_GT(frozen->transform()->position().z, 0.5f);
  // Turning gravity on and changing the world's gravity apply from the next step.
  Physics::SetGravity({0, 0, 5});
  floating->SetUseGravity(true);
  world.Step(1);
  // One step of the new gravity: 5 * 0.02 = 0.1. The old pull along -y must leave no trace, as
  // this ball had gravity off until now.
  EXPECT_NEAR(floating->velocity().z, 0.1f, 1e-5f);
  // The call names no world, so the value is put back here to keep other tests from depending on
  // the ones set above.
  Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(BodyTest, TeleportKeepsVelocityAndRestingBodiesSleep) {
  MakeBox("floor", {0, -0.5f, 0}, {40, 1, 40});
  // The floor's top is at y = 0, so a ball of radius 0.5 with its centre at 0.5 starts just
  // touching it.
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  ball->SetVelocity({0, 0, 2});
  world.Step(1);
  // A teleport that cleared the velocity would leave z at 5. With the speed of 2 kept, the next
  // step adds about 0.04, a little less if contact slows the ball.
  ball->SetPosition({5, 0.5f, 5});
  world.Step(1);
  EXPECT_NEAR(ball->transform()->position().x, 5.0f, 1e-3f);
  EXPECT_GT(ball->transform()->position().z, 5.0f);
  EXPECT_GT(ball->velocity().z, 1.0f);
  // Left alone on the floor, it comes to rest and falls asleep; a push wakes it.
  ball->SetVelocity({0, 0, 0});
  ball->SetAngularVelocity({0, 0, 0});
  // Allows at most 200 steps, which is 4 s, and stops as soon as the ball sleeps, so the exact
  // time to fall asleep is not fixed by the test.
  for (int i = 0; i < 200 && !ball->IsSleeping(); ++i) world.Step(1);
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  ball->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  // Checked before any step: the push itself must wake the ball, not the simulation that follows.
  EXPECT_FALSE(ball->IsSleeping());
  world.Step(1);
  EXPECT_GT(ball->transform()->position().z, 5.0f);
}

TEST_F(BodyTest, GrowingBallRisesWithItsRadiusAndKinematicSwitchIsImmediate) {
  MakeBox("floor", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  for (int i = 1; i <= 100; ++i) {
    // The scale runs from 1.07 to 8 in steps of 0.07. The floor contact has to lift the centre as
    // the shape grows, since nothing else moves the ball up.
    ball->transform()->SetLocalScale(Vector3(1 + 7 * i / 100.0f));  // radius 0.5 to 4
    world.Step(1);
  }
  // One more second to settle, after which the centre should stand one radius, 4 units, above the
  // floor.
  for (int i = 0; i < 50; ++i) world.Step(1);
  EXPECT_NEAR(ball->transform()->position().y, 4.0f, 0.05f);
  // Kinematic, the ball hangs where it is; let go, it starts from rest and moves at once.
  ball->SetIsKinematic(true);
  ball->SetPosition({0, 10, 0});
  world.Step(5);
  // Exact, because a kinematic body is not integrated: five steps of gravity must not change the
  // height at all.
  EXPECT_EQ(ball->transform()->position().y, 10.0f);
  ball->SetIsKinematic(false);
  EXPECT_EQ(ball->velocity(), Vector3(0));
  ball->AddForce({0, 0, 7}, ForceMode::VelocityChange);
  // The switch to dynamic must already be in force here, since AddForce ignores a kinematic body;
  // no step lies between.
  EXPECT_EQ(ball->velocity(), Vector3(0, 0, 7));
  world.Step(1);
  EXPECT_LT(ball->transform()->position().y, 10.0f);
}

TEST_F(BodyTest, ReparentedCollidersJoinAndLeaveBodies) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  GameObject* box = MakeBox("box", {3, 0, 0}, {1, 1, 1});
  auto* collider = box->GetComponent<BoxCollider>();
  world.Step(1);
  // The box keeps its world position, so it stays 3 units to the side of the ball and its collider
  // becomes part of the ball's shape. The new owner must show without a step.
  box->transform()->SetParent(ball->transform(), true);
  EXPECT_EQ(collider->attachedRigidbody(), ball);
  ball->SetVelocity({0, 0, 5});
  // Ten steps at 5 units/s cover 5 * 10 * 0.02 = 1 unit, and the box's bounds have to travel
  // along.
  world.Step(10);
  EXPECT_NEAR(collider->bounds().center.z, 1.0f, 1e-3f);
  EXPECT_NEAR(collider->bounds().center.x, 3.0f, 1e-3f);
  box->transform()->SetParent(nullptr, true);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  // The ball covers a second unit alone, ending at z = 2, while the detached box stays at 1.
  world.Step(10);
  EXPECT_NEAR(collider->bounds().center.z, 1.0f, 1e-3f);  // left behind, static
  EXPECT_NEAR(ball->transform()->position().z, 2.0f, 1e-3f);
}

// Steers a ball like the game does: horizontal velocity overwritten every physics step.
class Steer : public Component {
 public:
  // Set by the caller right after adding the component and before the first step; FixedUpdate uses
  // it without a null check.
  Rigidbody* body = nullptr;
  int step = 0;
  void FixedUpdate() override {
    ++step;
    Vector3 v = body->velocity();
    // The sideways speed depends on the step count rather than a clock, so two runs get identical
    // input. Keeping v.y leaves falling and slope contacts to the simulation.
    body->SetVelocity({3.0f * std::sin(step * 0.05f), v.y, 12});
  }
};

// Runs a busy scene in a World of its own and returns the end state as plain floats: the ball's
// position, its velocity, then the position of each of the 30 items, 96 values in all.
std::vector<float> RunTrackScene() {
  World world(physics_test::OneStepPerFrame());
  GameObject* track = GameObject::Create("track");
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  for (int i = 0; i <= 40; ++i) {
    // The track has 41 rows 10 units apart, drops 0.2 per unit of length and carries waves of up
    // to 1 unit, so it ends near z = 400 and y = -80.
    float z = i * 10.0f, y = -0.2f * z + std::sin(i * 0.7f);
    vertices.push_back({-8, y, z});
    vertices.push_back({8, y, z});
    if (i > 0) {
      // Each row adds a left and a right vertex, so this is the left vertex of the previous row.
      // For i = 1 the triangles are (0, 2, 1) and (1, 2, 3); both wind so that their normals point
      // up, which a change of order would flip.
      int a = 2 * (i - 1);
      triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  track->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
  Rigidbody* ball = MakeBall("ball", {0, 3, 1}, 0.5f, true);
  ball->gameObject()->AddComponent<Steer>()->body = ball;
  std::vector<Rigidbody*> items;
  for (int i = 0; i < 30; ++i) {
    // Five columns from x = -6 to 6, one item every 8 units from z = 20 to 252. Even items are
    // kinematic and odd ones dynamic, so the run covers both kinds.
    GameObject* item = MakeBox("item", {static_cast<float>(i % 5) * 3 - 6, 2, 20.0f + i * 8}, {1, 1, 1});
    auto* rb = item->AddComponent<Rigidbody>();
    rb->SetIsKinematic(i % 2 == 0);
    items.push_back(rb);
  }
  for (int i = 0; i < 1000; ++i) {
    // Item 3 is dynamic, so the blast acts on it. The offset centre is about 0.37 away, well
    // inside the radius of 5, and gives a slanted push.
    if (i == 300) items[3]->AddExplosionForce(20, items[3]->position() + Vector3(0.3f, -0.2f, 0.1f), 5, 1);
    world.Step(1);
  }
  std::vector<float> out;
  auto push = [&](const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); };
  push(ball->transform()->position());
  push(ball->velocity());
  for (Rigidbody* rb : items) push(rb->transform()->position());
  return out;
}

TEST(Determinism, SameSceneGivesBitIdenticalPositionsAfterAThousandSteps) {
  std::vector<float> a = RunTrackScene();
  std::vector<float> b = RunTrackScene();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, not values, so even 0 against -0 would count as a difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Element 2 is the ball's z. At 12 units/s over 20 s it can cover about 240 units; this guards
  // against two runs that match only because nothing moved.
  EXPECT_GT(a[2], 100.0f);  // the ball really travelled down the track
}

TEST_F(BodyTest, HingeKeepsAPendulumOnItsCircle) {
  GameObject* bob = MakeBox("bob", {2, 0, 0}, {0.4f, 0.4f, 0.4f});
  auto* rb = bob->AddComponent<Rigidbody>();
  auto* hinge = bob->AddComponent<HingeJoint>();
  hinge->anchor = {-2, 0, 0};  // the world point (0, 0, 0)
  hinge->axis = {0, 0, 1};
  world.Step(1);
  // The joint is checked after a step, once the simulation has had the chance to connect it.
  EXPECT_TRUE(hinge->isConnected());
  float lowest = 0;
  for (int i = 0; i < 100; ++i) {
    world.Step(1);
    Vector3 p = rb->transform()->position();
    // The arm is 2 units long, so the bob must stay that far from the origin. A hinge about z also
    // keeps it in the plane z = 0.
    EXPECT_NEAR(glm::length(p), 2.0f, 0.05f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    lowest = std::min(lowest, p.y);
  }
  EXPECT_LT(lowest, -1.9f);  // it swung down through the bottom
}

TEST_F(BodyTest, RagdollGoesLimpAllAtOnce) {
  GameObject* root = GameObject::Create("character");
  std::vector<Rigidbody*> parts;
  Rigidbody* previous = nullptr;
  for (int i = 0; i < 3; ++i) {
    // Centres lie at y = 5, 4 and 3. Each joint anchor is 0.5 above its part's centre, in the
    // middle of the 0.2 gap between two boxes 0.8 tall.
    GameObject* part = MakeBox("part" + std::to_string(i), {0, 5.0f - i, 0}, {0.3f, 0.8f, 0.3f});
    part->transform()->SetParent(root->transform(), true);
    auto* rb = part->AddComponent<Rigidbody>();
    if (previous) {
      auto* joint = part->AddComponent<CharacterJoint>();
      joint->connectedBody = previous;
      joint->anchor = {0, 0.5f, 0};
      joint->axis = {0, 1, 0};
      joint->swingAxis = {1, 0, 0};
    }
    previous = rb;
    parts.push_back(rb);
  }
  // Added last, because the list of bodies is checked straight away and the parts must already
  // hang under the root by then.
  auto* ragdoll = root->AddComponent<Ragdoll>();
  EXPECT_EQ(ragdoll->bodies.size(), 3u);
  world.Step(10);
  for (Rigidbody* rb : parts) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->GetComponent<BoxCollider>()->enabled());
  }
  // Before going limp the parts are kinematic, so ten steps leave the top one at exactly its
  // starting height.
  EXPECT_EQ(parts[0]->transform()->position().y, 5.0f);
  ragdoll->GoLimp();
  EXPECT_TRUE(ragdoll->isLimp());
  // In 0.6 s of free fall at 9.81 the top part drops about 1.8 units, from 5 to near 3.2, which is
  // below the 4 checked for.
  world.Step(30);
  for (Rigidbody* rb : parts) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->GetComponent<BoxCollider>()->enabled());
    EXPECT_LT(rb->transform()->position().y, 4.0f);
  }
  // The joints hold the limbs together as they fall.
  for (int i = 1; i < 3; ++i) {
    // The anchor of one part and the lower end point of the part above started at the same place,
    // so their distance shows how far the joint has been pulled apart.
    Vector3 joint = parts[i]->transform()->TransformPoint({0, 0.5f, 0});
    Vector3 upper = parts[i - 1]->transform()->TransformPoint({0, -0.5f, 0});
    EXPECT_LT(glm::length(joint - upper), 0.1f) << i;
  }
}


// Blows its own body apart when enabled, as a fragment does when its crushed look appears.
class BlowOnEnable : public Component {
 public:
  ForceMode mode = ForceMode::VelocityChange;
  // Needs a Rigidbody on the same object by the time it is enabled; the pointer is used unchecked.
  void OnEnable() override { GetComponent<Rigidbody>()->AddForce({6, 0, 0}, mode); }
};

TEST_F(BodyTest, BlowGivenBeforeTheBodyJoinsIsKept) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity for 6 units on a 2 kg body
  };
  const Case cases[] = {
      {ForceMode::VelocityChange, 6}, {ForceMode::Impulse, 3}, {ForceMode::Force, 0}, {ForceMode::Acceleration, 0}};
  for (const auto& c : cases) {
    GameObject* go = physics_test::MakeSphere("fragment", {0, 0, 0}, 0.2f);
    // Inactive while it is put together, so no OnEnable runs yet. That leaves time to set the mode
    // and to add the body after the component that pushes it.
    go->SetActive(false);
    go->AddComponent<BlowOnEnable>()->mode = c.mode;  // its OnEnable runs before the body's
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    rb->AddForce({0, 9, 0}, ForceMode::VelocityChange);  // a frozen axis stays still when it joins
    go->SetActive(true);
    // An impulse of 6 on 2 kg gives 3. The mass is set before activation, so the division already
    // uses it.
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    // The 9 units along y were stored as pending, so the frozen axis has to be removed when the
    // body joins, not when the push is given.
    EXPECT_EQ(rb->velocity().y, 0.0f);
    world.Step(1);
    EXPECT_NEAR(rb->transform()->position().x, c.expected * 0.02f, 1e-5f) << static_cast<int>(c.mode);
    EXPECT_EQ(rb->transform()->position().y, 0.0f);
    Object::DestroyImmediate(go);
  }
  // A kinematic body keeps nothing for later.
  GameObject* go = physics_test::MakeSphere("item", {0, 0, 0}, 0.2f);
  go->SetActive(false);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  // AddForce tests for a kinematic body before it stores anything, so releasing the body later
  // finds no velocity waiting.
  rb->AddForce({6, 0, 0}, ForceMode::VelocityChange);
  go->SetActive(true);
  rb->SetIsKinematic(false);
  EXPECT_EQ(rb->velocity(), Vector3(0));
}

TEST_F(BodyTest, SpinTorqueModesAndFrozenTurns) {
  // A 2 kg ball of radius 0.5 has an inertia of 0.4 * 2 * 0.25 = 0.2 about every axis.
  struct Case {
    ForceMode mode;
    float expected;  // spin about z after one 0.02 s step, for a torque of 1
  };
  // In table order the spins are 0.1, 0.02, 5 and 1.
  const Case cases[] = {
      {ForceMode::Force, 1 / 0.2f * 0.02f},
      {ForceMode::Acceleration, 0.02f},
      {ForceMode::Impulse, 1 / 0.2f},
      {ForceMode::VelocityChange, 1},
  };
  for (const auto& c : cases) {
    Rigidbody* rb = MakeBall("ball", {0, 0, 0}, 0.5f);
    rb->SetMass(2);
    // The default drag of 0.05 would turn a spin of 5 into about 4.995 in one step, outside the
    // tolerance of 1e-4.
    rb->SetAngularDrag(0);
    world.Step(1);
    rb->AddTorque({0, 0, 1}, c.mode);
    world.Step(1);
    EXPECT_NEAR(rb->angularVelocity().z, c.expected, 1e-4f) << static_cast<int>(c.mode);
    Object::DestroyImmediate(rb->gameObject());
  }
  // A quarter turn a second for two seconds is a half turn; a frozen axis never turns.
  Rigidbody* spinning = MakeBall("spinning", {0, 0, 0}, 0.5f);
  spinning->SetAngularDrag(0);
  // 100 steps are 2 s, so the turn is pi and the forward direction goes from +z to -z.
  spinning->SetAngularVelocity({0, Mathf::PI / 2, 0});
  Rigidbody* frozen = MakeBall("frozen", {5, 0, 0}, 0.5f);
  frozen->SetConstraints(RigidbodyConstraints::FreezeRotationY);
  frozen->SetAngularVelocity({0, 3, 0});
  // The angular factor is applied on writing, so the spin about the frozen axis is gone before any
  // step.
  EXPECT_EQ(frozen->angularVelocity(), Vector3(0));
  world.Step(100);
  Vector3 forward = spinning->transform()->forward();
  EXPECT_NEAR(forward.x, 0, 1e-3f);
  EXPECT_NEAR(forward.z, -1, 1e-3f);
  EXPECT_NEAR(glm::dot(frozen->rotation(), Quaternion(1, 0, 0, 0)), 1.0f, 1e-6f);
  // SetRotation turns the body at once, for queries too.
  Rigidbody* plank = MakeBox("plank", {0, 10, 0}, {4, 0.2f, 0.2f})->AddComponent<Rigidbody>();
  plank->SetUseGravity(false);
  world.Step(1);
  // The plank is 4 long in x but only 0.2 deep in z, so the probe at z = 1.8 misses it. Turned by
  // 90 degrees it reaches to z = 2 and covers the probe.
  EXPECT_TRUE(Physics::OverlapSphere({0, 10, 1.8f}, 0.05f).empty());
  plank->SetRotation(AngleAxis(90, kUp));
  EXPECT_FALSE(Physics::OverlapSphere({0, 10, 1.8f}, 0.05f).empty());
  EXPECT_NEAR(glm::dot(plank->rotation(), AngleAxis(90, kUp)), 1.0f, 1e-6f);
}

TEST_F(BodyTest, SleepAndWakeOnRequest) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  ball->SetVelocity({0, 0, 3});
  world.Step(1);
  ball->Sleep();
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_EQ(ball->velocity(), Vector3(0));
  float z = ball->transform()->position().z;
  world.Step(10);
  // Exact, because a sleeping body is not integrated, and its velocity was cleared as well.
  EXPECT_EQ(ball->transform()->position().z, z);
  ball->WakeUp();
  EXPECT_FALSE(ball->IsSleeping());
  // Sleep cleared the speed, so waking alone would leave the ball in place; it needs a new
  // velocity to move on.
  ball->SetVelocity({0, 0, 3});
  world.Step(1);
  EXPECT_GT(ball->transform()->position().z, z);
}

TEST_F(BodyTest, BodyPartThrownFromAMovingCharacter) {
  // A limb carried kinematic, colliders off, under a character that runs; then detached and thrown.
  GameObject* character = GameObject::Create("character");
  GameObject* limb = MakeBox("limb", {0, 1, 0}, {0.3f, 0.8f, 0.3f});
  limb->transform()->SetParent(character->transform(), true);
  auto* rb = limb->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  auto* collider = limb->GetComponent<BoxCollider>();
  collider->SetEnabled(false);
  for (int i = 1; i <= 20; ++i) {
    // Half a unit per step brings the character to z = 10, and the limb follows at its offset of
    // one unit up.
    character->transform()->SetPosition({0, 0, 0.5f * i});
    world.Step(1);
  }
  EXPECT_EQ(rb->position(), Vector3(0, 1, 10));
  EXPECT_TRUE(Physics::OverlapSphere({0, 1, 10}, 0.1f).empty());
  limb->transform()->SetParent(nullptr, true);
  collider->SetEnabled(true);
  rb->SetIsKinematic(false);
  rb->SetUseGravity(false);
  rb->AddForce({0, 2, 30}, ForceMode::VelocityChange);
  // Carrying moved the limb at 0.5 / 0.02 = 25 units/s. None of that may be left after the
  // release: the velocity is exactly that of the throw.
  EXPECT_EQ(rb->velocity(), Vector3(0, 2, 30));
  EXPECT_EQ(Physics::OverlapSphere({0, 1, 10}, 0.1f).size(), 1u);  // found at once where it was
  world.Step(1);
  // One step from (0, 1, 10) at (0, 2, 30) gives z = 10 + 0.6 and y = 1 + 0.04.
  EXPECT_NEAR(rb->position().z, 10.6f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 1.04f, 1e-4f);
  character->transform()->SetPosition({0, 0, 50});
  world.Step(1);
  EXPECT_NEAR(rb->position().z, 11.2f, 1e-3f);  // no longer follows the character
}

TEST_F(BodyTest, HingeLimitsHoldTheSwing) {
  for (bool limited : {false, true}) {
    World local(physics_test::OneStepPerFrame());
    GameObject* bob = MakeBox("bob", {0, -2, 0}, {0.4f, 0.4f, 0.4f});
    auto* rb = bob->AddComponent<Rigidbody>();
    auto* hinge = bob->AddComponent<HingeJoint>();
    hinge->anchor = {0, 2, 0};  // the world origin
    hinge->axis = {0, 0, 1};
    hinge->useLimits = limited;
    hinge->limits.min = -30;
    hinge->limits.max = 30;
    local.Step(1);
    // With gravity at 9.81 this speed can lift the bob 64 / 19.62 = 3.3 units, above the pivot,
    // which is 2 units up. Without that energy the unlimited case could not pass 90 degrees.
    rb->SetVelocity({8, 0, 0});  // enough to swing far above the horizontal
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
      local.Step(1);
      Vector3 p = rb->position();
      // The angle from hanging straight down: 0 at rest, 90 level with the pivot and more above
      // it. The absolute x treats both sides alike.
      widest = std::max(widest, std::atan2(std::fabs(p.x), -p.y) * Mathf::Rad2Deg);
    }
    if (limited) {
      // The upper bound leaves 4 degrees of give in the limit of 30; the lower one proves that the
      // bob really reached the limit.
      EXPECT_LT(widest, 34.0f);
      EXPECT_GT(widest, 28.0f);
    } else {
      EXPECT_GT(widest, 90.0f);
    }
  }
}


TEST_F(BodyTest, LimbJointKeepsItsPlaceAndItsSwingLimit) {
  // A limb tied to the world at its top, away from the origin, knocked sideways.
  for (float limit : {20.0f, 170.0f}) {
    World local(physics_test::OneStepPerFrame());
    GameObject* limb = MakeBox("limb", {5, 5, 0}, {0.2f, 1, 0.2f});
    auto* rb = limb->AddComponent<Rigidbody>();
    auto* joint = limb->AddComponent<CharacterJoint>();
    // Half the height of 1, so the anchor is the limb's top at (5, 5.5, 0). No connected body is
    // set, which ties it to the world.
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit = limit;
    joint->swing2Limit = limit;
    local.Step(1);
    ASSERT_TRUE(joint->isConnected());
    rb->SetVelocity({0, 0, 4});
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
      local.Step(1);
      Vector3 top = limb->transform()->TransformPoint({0, 0.5f, 0});
      EXPECT_LT(glm::length(top - Vector3(5, 5.5f, 0)), 0.05f) << i;
      Vector3 down = rb->position() - top;
      // Rounding can push the ratio slightly past 1, where acos gives NaN; the clamp prevents
      // that.
      widest = std::max(widest, std::acos(std::clamp(-down.y / glm::length(down), -1.0f, 1.0f)) * Mathf::Rad2Deg);
    }
    if (limit < 90) {
      EXPECT_LT(widest, limit + 4);
      EXPECT_GT(widest, limit - 4);
    } else {
      // The same knock swings past 60 degrees under the wide limit, so it is the limit that stops
      // the other case near 20.
      EXPECT_GT(widest, 60.0f);
    }
  }
}

TEST_F(BodyTest, ShrunkenFragmentsStayValid) {
  MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<Rigidbody*> fragments;
  for (float scale : {1.0f, 0.001f, 0.0f}) {
    GameObject* go = MakeBox("fragment", {fragments.size() * 2.0f, 1, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = go->AddComponent<Rigidbody>();
    // The centre is below and to the left, so the push runs along (0.2, 0.8, 0): about 2.9
    // sideways and 11.6 up. Radius 0 gives the full 12.
    rb->AddExplosionForce(12, go->transform()->position() - Vector3(0.2f, 0.5f, 0), 0, 0.3f,
                          ForceMode::VelocityChange);
    // Scaled after the blow, so the shape shrinks, for the last fragment to nothing, while the
    // body is already moving.
    go->transform()->SetLocalScale(Vector3(scale));
    fragments.push_back(rb);
  }
  for (int i = 0; i < 100; ++i) world.Step(1);
  for (Rigidbody* rb : fragments) {
    Vector3 p = rb->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, -0.01f);  // none fell through the floor
  }
}


TEST_F(BodyTest, AngularDragAndKinematicTurns) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  ball->SetAngularDrag(5);
  ball->SetAngularVelocity({0, 0, 11});
  world.Step(1);
  EXPECT_NEAR(ball->angularVelocity().z, 11.0f / (1 + 5 * 0.02f), 1e-3f);
  // A kinematic paddle turned a quarter turn in one step spins at that rate and is found turned.
  GameObject* paddle = MakeBox("paddle", {0, 10, 0}, {4, 0.2f, 0.2f});
  auto* rb = paddle->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  world.Step(1);
  rb->MoveRotation(AngleAxis(90, kUp));
  EXPECT_FALSE(Physics::OverlapSphere({0, 10, 1.8f}, 0.05f).empty());
  world.Step(1);
  // A move, unlike SetRotation, gives the body a velocity: a quarter turn in 0.02 s is about 78.5
  // radians per second.
  EXPECT_NEAR(rb->angularVelocity().y, Mathf::PI / 2 / 0.02f, 0.01f);
  EXPECT_NEAR(glm::dot(rb->rotation(), AngleAxis(90, kUp)), 1.0f, 1e-6f);
}

TEST_F(BodyTest, JointedBodiesCollideOnlyWhenAsked) {
  for (bool enableCollision : {false, true}) {
    World local(physics_test::OneStepPerFrame());
    // Two overlapping boxes hinged together: touching parts of a limb must not push each other apart.
    Rigidbody* upper = MakeBox("upper", {0, 0, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
    upper->SetUseGravity(false);
    // The lower box reaches up to y = -0.3 and the upper one down to -0.5, an overlap of 0.2 that
    // would count as a contact unless the joint suppresses it.
    GameObject* lower = MakeBox("lower", {0, -0.8f, 0}, {1, 1, 1});
    auto* rb = lower->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* hinge = lower->AddComponent<HingeJoint>();
    hinge->connectedBody = upper;
    hinge->anchor = {0, 0.4f, 0};
    hinge->axis = {0, 0, 1};
    hinge->enableCollision = enableCollision;
    std::vector<std::string> log;
    lower->AddComponent<physics_test::ContactRecorder>()->log = &log;
    local.Step(10);
    bool touched = std::find(log.begin(), log.end(), "lower CollisionEnter upper") != log.end();
    // Tests both directions: no contact may be reported by default, and one has to be when
    // collision is asked for.
    EXPECT_EQ(touched, enableCollision);
  }
}

}  // namespace
}  // namespace engine
