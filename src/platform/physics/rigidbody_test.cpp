#include <gtest/gtest.h>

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
  World world{physics_test::OneStepPerFrame()};
};

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirNamesSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step, for 10 units on a 2 kg body
  };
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
  const float s = 1.0f / std::sqrt(2.0f);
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
  dragged->SetDrag(5);
  dragged->SetVelocity({0, 0, 11});
  Rigidbody* frozen = MakeBall("frozen", {15, 0, 0}, 0.5f, false);
  frozen->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  frozen->SetVelocity({4, 0, 4});
  frozen->AddForce({0, 0, 0});
  world.Step(1);
  EXPECT_NEAR(falling->velocity().y, -0.2f, 1e-5f);
  EXPECT_EQ(floating->velocity(), Vector3(0));
  EXPECT_NEAR(dragged->velocity().z, 11.0f / (1 + 5 * 0.02f), 1e-4f);
  for (int i = 0; i < 10; ++i) {
    frozen->AddForce({50, 0, 0}, ForceMode::Impulse);
    world.Step(1);
  }
  EXPECT_EQ(frozen->transform()->position().x, 15.0f);
  EXPECT_GT(frozen->transform()->position().z, 0.5f);
  // Turning gravity on and changing the world's gravity apply from the next step.
  Physics::SetGravity({0, 0, 5});
  floating->SetUseGravity(true);
  world.Step(1);
  EXPECT_NEAR(floating->velocity().z, 0.1f, 1e-5f);
  Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(BodyTest, TeleportKeepsVelocityAndRestingBodiesSleep) {
  MakeBox("floor", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  ball->SetVelocity({0, 0, 2});
  world.Step(1);
  ball->SetPosition({5, 0.5f, 5});
  world.Step(1);
  EXPECT_NEAR(ball->transform()->position().x, 5.0f, 1e-3f);
  EXPECT_GT(ball->transform()->position().z, 5.0f);
  EXPECT_GT(ball->velocity().z, 1.0f);
  // Left alone on the floor, it comes to rest and falls asleep; a push wakes it.
  ball->SetVelocity({0, 0, 0});
  ball->SetAngularVelocity({0, 0, 0});
  for (int i = 0; i < 200 && !ball->IsSleeping(); ++i) world.Step(1);
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  ball->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_FALSE(ball->IsSleeping());
  world.Step(1);
  EXPECT_GT(ball->transform()->position().z, 5.0f);
}

TEST_F(BodyTest, GrowingBallRisesWithItsRadiusAndKinematicSwitchIsImmediate) {
  MakeBox("floor", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f, true);
  for (int i = 1; i <= 100; ++i) {
    ball->transform()->SetLocalScale(Vector3(1 + 7 * i / 100.0f));  // radius 0.5 to 4
    world.Step(1);
  }
  for (int i = 0; i < 50; ++i) world.Step(1);
  EXPECT_NEAR(ball->transform()->position().y, 4.0f, 0.05f);
  // Kinematic, the ball hangs where it is; let go, it starts from rest and moves at once.
  ball->SetIsKinematic(true);
  ball->SetPosition({0, 10, 0});
  world.Step(5);
  EXPECT_EQ(ball->transform()->position().y, 10.0f);
  ball->SetIsKinematic(false);
  EXPECT_EQ(ball->velocity(), Vector3(0));
  ball->AddForce({0, 0, 7}, ForceMode::VelocityChange);
  EXPECT_EQ(ball->velocity(), Vector3(0, 0, 7));
  world.Step(1);
  EXPECT_LT(ball->transform()->position().y, 10.0f);
}

TEST_F(BodyTest, ReparentedCollidersJoinAndLeaveBodies) {
  Rigidbody* ball = MakeBall("ball", {0, 0, 0}, 0.5f);
  GameObject* box = MakeBox("box", {3, 0, 0}, {1, 1, 1});
  auto* collider = box->GetComponent<BoxCollider>();
  world.Step(1);
  box->transform()->SetParent(ball->transform(), true);
  EXPECT_EQ(collider->attachedRigidbody(), ball);
  ball->SetVelocity({0, 0, 5});
  world.Step(10);
  EXPECT_NEAR(collider->bounds().center.z, 1.0f, 1e-3f);
  EXPECT_NEAR(collider->bounds().center.x, 3.0f, 1e-3f);
  box->transform()->SetParent(nullptr, true);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  world.Step(10);
  EXPECT_NEAR(collider->bounds().center.z, 1.0f, 1e-3f);  // left behind, static
  EXPECT_NEAR(ball->transform()->position().z, 2.0f, 1e-3f);
}

// Steers a ball like the game does: horizontal velocity overwritten every physics step.
class Steer : public Component {
 public:
  Rigidbody* body = nullptr;
  int step = 0;
  void FixedUpdate() override {
    ++step;
    Vector3 v = body->velocity();
    body->SetVelocity({3.0f * std::sin(step * 0.05f), v.y, 12});
  }
};

std::vector<float> RunTrackScene() {
  World world(physics_test::OneStepPerFrame());
  GameObject* track = GameObject::Create("track");
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  for (int i = 0; i <= 40; ++i) {
    float z = i * 10.0f, y = -0.2f * z + std::sin(i * 0.7f);
    vertices.push_back({-8, y, z});
    vertices.push_back({8, y, z});
    if (i > 0) {
      int a = 2 * (i - 1);
      triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  track->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
  Rigidbody* ball = MakeBall("ball", {0, 3, 1}, 0.5f, true);
  ball->gameObject()->AddComponent<Steer>()->body = ball;
  std::vector<Rigidbody*> items;
  for (int i = 0; i < 30; ++i) {
    GameObject* item = MakeBox("item", {static_cast<float>(i % 5) * 3 - 6, 2, 20.0f + i * 8}, {1, 1, 1});
    auto* rb = item->AddComponent<Rigidbody>();
    rb->SetIsKinematic(i % 2 == 0);
    items.push_back(rb);
  }
  for (int i = 0; i < 1000; ++i) {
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
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_GT(a[2], 100.0f);  // the ball really travelled down the track
}

TEST_F(BodyTest, HingeKeepsAPendulumOnItsCircle) {
  GameObject* bob = MakeBox("bob", {2, 0, 0}, {0.4f, 0.4f, 0.4f});
  auto* rb = bob->AddComponent<Rigidbody>();
  auto* hinge = bob->AddComponent<HingeJoint>();
  hinge->anchor = {-2, 0, 0};  // the world point (0, 0, 0)
  hinge->axis = {0, 0, 1};
  world.Step(1);
  EXPECT_TRUE(hinge->isConnected());
  float lowest = 0;
  for (int i = 0; i < 100; ++i) {
    world.Step(1);
    Vector3 p = rb->transform()->position();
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
  auto* ragdoll = root->AddComponent<Ragdoll>();
  EXPECT_EQ(ragdoll->bodies.size(), 3u);
  world.Step(10);
  for (Rigidbody* rb : parts) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->GetComponent<BoxCollider>()->enabled());
  }
  EXPECT_EQ(parts[0]->transform()->position().y, 5.0f);
  ragdoll->GoLimp();
  EXPECT_TRUE(ragdoll->isLimp());
  world.Step(30);
  for (Rigidbody* rb : parts) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->GetComponent<BoxCollider>()->enabled());
    EXPECT_LT(rb->transform()->position().y, 4.0f);
  }
  // The joints hold the limbs together as they fall.
  for (int i = 1; i < 3; ++i) {
    Vector3 joint = parts[i]->transform()->TransformPoint({0, 0.5f, 0});
    Vector3 upper = parts[i - 1]->transform()->TransformPoint({0, -0.5f, 0});
    EXPECT_LT(glm::length(joint - upper), 0.1f) << i;
  }
}

}  // namespace
}  // namespace engine
