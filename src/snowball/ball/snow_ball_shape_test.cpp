/*
 * Checks the chain from value to radius to visible shape, for the ball, the snow heaps and the
 * camera blend. Tests that need smoothing add a radius feature and advance the physics with Step;
 * the others call SetRadius directly and expect the features to have reacted by the time it
 * returns. Setup callbacks passed to AddComponent fill in the references before the component is
 * enabled, which is why first reactions can be checked straight away.
 */
#include "snowball/ball/snow_ball_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "level_world/cameras/virtual_camera_blend.h"
#include "platform/fx/trail_renderer.h"
#include "platform/render/material.h"
#include "platform/vcam/virtual_camera.h"
#include "snowball/ball/ball_test_support.h"
#include "snowball/ball/main_snow_ball.h"
#include "snowball/ball/snow_heap.h"

namespace Avalanche2 {
namespace {

using engine::Vector3;
using testing::BallTest;
using testing::TestBall;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  // Compares the length of the difference, so the tolerance covers the three axes together; both
  // vectors are printed because a bare distance would not show which axis is off.
  EXPECT_LE(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                           << b.y << ", " << b.z << ")";
}

class ShapeTest : public BallTest {
 protected:
  // A ball of radius `radius` whose radius follows its value.
  TestBall MakeGrowingBall(int value, float radius) {
    return MakeBall({0, 5, 0}, value, radius, [](TestBall& b) {
      b.rigidbody->SetIsKinematic(true);  // the shape alone is under test
      b.root->AddComponent<SnowBall_ValueFeature_Radius>([&](SnowBall_ValueFeature_Radius& r) {
        r.valueCounter = b.ball->valueCounter;
        r.snowBall = b.ball;
      });
    });
  }
};

TEST_F(ShapeTest, TheRadiusSmoothsTowardsItsTargetAndSnapsOnceClose) {
  // A value of 1 maps to the smallest radius, 0.5, so a ball made with radius 1 starts away from
  // its target and has to shrink.
  TestBall t = MakeGrowingBall(1, 1);
  int events = 0;
  auto counting = t.shape->onRadiusChange.Subscribe([&] { ++events; });
  // Critically damped with a smoothing time of 0.1 s over 0.02 s steps, from 1 towards 0.5.
  const float expected[] = {0.96922f, 0.90439f, 0.83130f, 0.76245f};
  for (float r : expected) {
    Step();
    EXPECT_NEAR(t.shape->Radius(), r, 1e-4f);
  }
  // Steps 5 to 14. The radius is still more than 0.01 from 0.5 afterwards, which pins the snap to
  // the next step and not an earlier one.
  Step(10);
  EXPECT_GT(t.shape->Radius(), 0.51f);
  Step();  // the 15th step lands within 0.01: snapped onto the target
  // Exact equality is intended: only the snap puts the radius on the target itself, where damping
  // alone would leave a remainder.
  EXPECT_EQ(t.shape->Radius(), 0.5f);
  // One event for each step: 4 in the loop, 10 in the block and 1 for the snap.
  EXPECT_EQ(events, 15);
  Step(20);
  EXPECT_EQ(events, 15) << "no event once on target";
  // A value whose target equals the current radius raises nothing.
  t.value->SetValue(1);
  Step(5);
  EXPECT_EQ(events, 15);
}

TEST_F(ShapeTest, TheScaleRuleFollowsTheRadiusOrGrowsFromABeginRadius) {
  struct Case {
    bool useBegin;
    float begin, inferior, radius, scale;
  };
  // The first two rows are the plain rule, 0.5 * 2 = 1 and 2 * 2 = 4. With a begin radius of 1,
  // radius 0.5 lies below it and keeps the constant 0.8.
  const Case cases[] = {
      {false, 0, 0, 0.5f, 1},       {false, 0, 0, 2, 4},      // the diameter
      {true, 1, 0.8f, 0.5f, 0.8f},  {true, 1, 0.8f, 2, 2.8f},  // 0.8 + (2 / 1 - 1) * 2
      {true, 0, 0.8f, 2, 4},        // no threshold to grow from: the plain rule, not an infinite scale
  };
  for (const Case& c : cases) {
    // The rule keeps its default scaleAmountByRadiusIncrease of 2, and the expected scales above
    // depend on it.
    ShapeScaleRule rule;
    rule.useBeginRadius = c.useBegin;
    rule.beginRadius = c.begin;
    rule.scaleWhenInferiorToBeginRadius = c.inferior;
    EXPECT_NEAR(rule.ScaleFor(c.radius), c.scale, 1e-5f) << c.useBegin << " " << c.begin << " " << c.radius;
  }
}

TEST_F(ShapeTest, FeaturesPlaceMarkersAndScaleTheMeshFromTheRadius) {
  // No radius feature is added, so the radius changes only where the test calls SetRadius.
  TestBall t = MakeBall({0, 5, 0}, 1, 1.5f);
  auto child = [&](const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(t.root->transform(), false);
    return go->transform();
  };
  engine::Transform* bottom = child("Bottom");
  engine::Transform* top = child("Top");
  engine::Transform* front = child("Front");
  engine::Transform* mesh = child("Mesh");
  // A y of 7 matches no scale the rule gives in this test, so a frozen axis that was overwritten
  // would show up.
  mesh->SetLocalScale({1, 7, 1});
  auto* go = t.root;
  go->AddComponent<SnowBall_ShapeFeature_Bottom>([&](SnowBall_ShapeFeature_Bottom& f) {
    f.snowBall = t.ball;
    f.bottomTransform = bottom;
  });
  go->AddComponent<SnowBall_ShapeFeature_Top>([&](SnowBall_ShapeFeature_Top& f) {
    f.snowBall = t.ball;
    f.topTransform = top;
  });
  go->AddComponent<SnowBall_ShapeFeature_Front>([&](SnowBall_ShapeFeature_Front& f) {
    f.snowBall = t.ball;
    f.frontTransform = front;
  });
  auto* scale = go->AddComponent<SnowBall_ShapeFeature_Scale>([&](SnowBall_ShapeFeature_Scale& f) {
    f.snowBall = t.ball;
    f.scaleTransform = mesh;
    f.freezeY = true;
  });
  // Enabled: each reacts once.
  ExpectNear(bottom->localPosition(), {0, -1.5f, 0});
  ExpectNear(top->localPosition(), {0, 1.5f, 0});
  ExpectNear(front->localPosition(), {0, 0, 1.5f});
  // Radius 1.5 times the default amount 2 gives 3 on the free axes.
  ExpectNear(mesh->localScale(), {3, 7, 3});  // a frozen y keeps its height scale
  EXPECT_TRUE(scale->listeningToShapeRadiusChange);
  // Then at every change.
  t.shape->SetRadius(2);
  ExpectNear(top->localPosition(), {0, 2, 0});
  ExpectNear(mesh->localScale(), {4, 7, 4});
  // Disabled: silent, and in step again when enabled.
  scale->SetEnabled(false);
  EXPECT_FALSE(scale->listeningToShapeRadiusChange);
  // The scale feature misses this change, so the mesh keeps the 4 it got from radius 2.
  t.shape->SetRadius(3);
  ExpectNear(mesh->localScale(), {4, 7, 4});
  scale->SetEnabled(true);
  // Enabling makes the feature react once to the current radius, 3 * 2 = 6, although no new event
  // was raised.
  ExpectNear(mesh->localScale(), {6, 7, 6});
}

TEST_F(ShapeTest, TheFurrowWidensWithTheRadiusAndVanishesWithTheValue) {
  TestBall t = MakeBall({0, 5, 0}, 10, 0.5f);
  auto* trailGo = engine::GameObject::Create("Trail");
  trailGo->transform()->SetParent(t.root->transform(), false);
  // The z of 0.3 differs from the widths tested, which shows that the trail feature leaves that
  // axis alone.
  trailGo->transform()->SetLocalScale({1, 1, 0.3f});
  auto* trail = trailGo->AddComponent<engine::TrailRenderer>(
      [](engine::TrailRenderer& r) { r.SetSharedMaterial(engine::Material::Create("Trail", "Furrow")); });
  auto* feature = t.root->AddComponent<SnowBall_ShapeFeature_SnowTrail>([&](SnowBall_ShapeFeature_SnowTrail& f) {
    f.snowBall = t.ball;
    f.meshTrailRenderer = trail;
    f.scaleAmountForRadiusMin = 0.8f;
    f.scaleAmountForRadiusOne = 1.1f;
  });
  struct Case {
    float radius;
    int value;
    float width;
  };
  // From 0.5 * 0.8 = 0.4 at the smallest ball to 4 * 1.1 = 4.4 at the largest.
  for (const Case& c : {Case{4, 10, 4.4f}, Case{2.25f, 10, 2.4f}, Case{0.5f, 10, 0.4f}, Case{3, 0, 0}, Case{2, -4, 0}}) {
    // Writes the field directly and before the radius, because the trail feature listens to the
    // radius only and reads the value when that event arrives.
    t.value->value = c.value;
    // Each radius differs from the one before it (0.5 at the start, then 4, 2.25, 0.5, 3 and 2). A
    // case that repeated its predecessor's radius would raise no event and leave the old width in
    // place.
    t.shape->SetRadius(c.radius);
    EXPECT_NEAR(feature->ComputeWidth(c.radius, c.value), c.width, 1e-5f);
    ExpectNear(trailGo->transform()->localScale(), {c.width, c.width, 0.3f});
    // The feature writes through material() and this reads through sharedMaterial(), so the check
    // also relies on both giving the same material after the write. A width of 4.4 gives an offset
    // of 4.4 * 1.2 = 5.28.
    EXPECT_NEAR(trail->sharedMaterial()->GetFloat("_Offset"), c.width * 1.2f, 1e-5f);
  }
}

TEST_F(ShapeTest, AHeapIsHalfTheBallsSizeForTheSameValue) {
  auto* go = engine::GameObject::Create("Heap");
  auto* topMarker = engine::GameObject::Create("Top")->transform();
  topMarker->SetParent(go->transform(), false);
  auto* centre = engine::GameObject::Create("Centre")->transform();
  centre->SetParent(go->transform(), false);
  // At 1000 a ball reaches its largest radius, 4, so half of that is the 2 expected below.
  auto* value = go->AddComponent<ValueCounter_Value>([](ValueCounter_Value& v) { v.value = 1000; });
  auto* counter = go->AddComponent<ValueCounter>([&](ValueCounter& c) { c.value = value; });
  auto* shape = go->AddComponent<SnowHeap_Shape>();
  auto* heap = go->AddComponent<SnowHeap>([&](SnowHeap& h) { h.shape = shape; });
  go->AddComponent<SnowHeap_ShapeFeature_Top>([&](SnowHeap_ShapeFeature_Top& f) {
    f.snowHeap = heap;
    f.topTransform = topMarker;
  });
  go->AddComponent<SnowHeap_ShapeFeature_Center>([&](SnowHeap_ShapeFeature_Center& f) {
    f.snowHeap = heap;
    f.centerTransform = centre;
  });
  go->AddComponent<SnowHeap_ValueFeature_Radius>([&](SnowHeap_ValueFeature_Radius& r) {
    r.valueCounter = counter;
    r.snowHeap = heap;
  });
  // Fifty steps of 0.02 s make one second, long against the 0.1 s smoothing time, so the radius
  // has snapped and can be compared exactly.
  Step(50);
  EXPECT_EQ(shape->Radius(), 2.0f);
  // The top marker sits two radii up and the centre one radius up, so a heap's origin is at its
  // base, unlike the ball's, whose top is one radius above its origin.
  ExpectNear(topMarker->localPosition(), {0, 4, 0});
  ExpectNear(centre->localPosition(), {0, 2, 0});
}

TEST_F(ShapeTest, HeapsTurnToDifferentRandomRotations) {
  std::vector<engine::Quaternion> turns;
  for (int i = 0; i < 2; ++i) {
    auto* go = engine::GameObject::Create("Heap");
    go->AddComponent<SnowHeap_RandomRotationOnAwake>(
        [&](SnowHeap_RandomRotationOnAwake& r) { r.controlledTransform = go->transform(); });
    // Read without a Step: the turn must be done by the time AddComponent returns.
    turns.push_back(go->transform()->localRotation());
    // Only a quaternion of length 1 is a pure rotation.
    EXPECT_NEAR(glm::length(turns.back()), 1.0f, 1e-5f);
  }
  EXPECT_GT(engine::Angle(turns[0], turns[1]), 1.0f);
}

TEST_F(ShapeTest, TheCameraBlendFollowsTheMainBallsRadius) {
  TestBall t = MakeBall({0, 5, 0}, 1, 0.5f);
  auto camera = [&](const char* name, Vector3 position, float fov) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::VirtualCamera>([&](engine::VirtualCamera& c) { c.lens.fieldOfView = fov; });
  };
  auto* close = camera("Close", {0, 6, -10}, 40);
  auto* far = camera("Far", {0, 16, -30}, 50);
  auto* result = camera("Result", {0, 0, 0}, 60);
  auto* rig = engine::GameObject::Create("Rig");
  auto* blend = rig->AddComponent<UniCamera::VirtualCamera_Blend>([&](UniCamera::VirtualCamera_Blend& b) {
    b.virtualCameraResult = result;
    b.virtualCameraA = close;
    b.virtualCameraB = far;
  });
  // The feature is given the blend but no ball; it has to find the main ball by itself.
  rig->AddComponent<MainSnowBall_ShapeFeature_VirtualCameraBlend>(
      [&](MainSnowBall_ShapeFeature_VirtualCameraBlend& f) { f.virtualCameraBlend = blend; });
  struct Case {
    float radius, blend;
    Vector3 position;
    float fov;
  };
  // Radius 2.25 is halfway between 0.5 and 4, so y is 6 + 0.5 * 10 = 11 and the field of view 45.
  // Radius 0.2 is below the minimum and must clamp to blend 0 instead of going past the close
  // camera.
  for (const Case& c : {Case{0.5f, 0, {0, 6, -10}, 40}, Case{2.25f, 0.5f, {0, 11, -20}, 45},
                        Case{4, 1, {0, 16, -30}, 50}, Case{0.2f, 0, {0, 6, -10}, 40}}) {
    // The first case writes the radius the ball already has, which raises no event, so its blend
    // of 0 must already be in place.
    t.shape->SetRadius(c.radius);
    // The blend factor is checked before the Step because it follows the radius event at once; the
    // resulting camera is checked only after the step has run.
    EXPECT_NEAR(blend->blend, c.blend, 1e-5f) << c.radius;
    Step();
    ExpectNear(result->transform()->position(), c.position);
    EXPECT_NEAR(result->lens.fieldOfView, c.fov, 1e-4f);
  }
}

}  // namespace
}  // namespace Avalanche2
