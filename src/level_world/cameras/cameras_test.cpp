/*
 * Runs the camera and constraint components in a small world and checks the transforms, lenses and
 * distances they leave behind. The fixture registers the components, then a test builds its
 * objects, advances the world with Frame or Step and compares the results with hand-worked
 * numbers. Frame takes the elapsed time, which lets tests place a check before or after a physics
 * step. The damping functions, the field-of-view maths and the noise mapping are called directly,
 * without advancing the world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "level_world/cameras/camera_components.h"
#include "level_world/cameras/camera_utility.h"
#include "level_world/cameras/constraint_utility.h"
#include "level_world/cameras/follow_constraints.h"
#include "level_world/cameras/virtual_camera_blend.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/noise_profile.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"

namespace UniCamera {
namespace {

using engine::Euler;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Compares by the length of the difference, so the tolerance bounds the whole offset rather than
// one axis, and prints both vectors on failure.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_LE(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                           << b.y << ", " << b.z << ")";
}

class CamerasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Class-wide values outlive a single test, so they are reset before anything is registered or
    // created.
    engine::ClassWide::ResetAll();
    engine::RegisterVcamComponents();
    RegisterCameraComponents();
  }
  // The screen size is static and would leak into the next test; the adapting test counts on 540
  // by 960.
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  Transform* Object(const char* name, Vector3 position = Vector3(0)) {
    Transform* t = GameObject::Create(name)->transform();
    t->SetPosition(position);
    return t;
  }

  // As a fixture member the world exists before SetUp runs and outlasts the test body, so the raw
  // pointers that tests hold stay within its lifetime.
  engine::World world_;
};

// At 0.5 the result lies midway: height (5 + 15) / 2 = 10, pitch 40, field of view 50. Blends of
// -1 and 3 must give the same as 0 and 1, which shows that the share is clamped.
TEST_F(CamerasTest, TheBlendMixesPositionRotationAndFieldOfView) {
  auto camera = [&](const char* name, Vector3 position, Vector3 euler, float fov) {
    Transform* t = Object(name, position);
    t->SetRotation(Euler(euler));
    return t->gameObject()->AddComponent<engine::VirtualCamera>([&](engine::VirtualCamera& c) { c.lens.fieldOfView = fov; });
  };
  auto* a = camera("A", {0, 5, -10}, {20, 0, 0}, 40);
  auto* b = camera("B", {0, 15, -30}, {60, 0, 0}, 60);
  // The result starts with values that match neither end, so a blend that writes nothing fails at
  // the first case.
  auto* result = camera("Result", {0, 0, 0}, {0, 0, 0}, 10);
  auto* blend = GameObject::Create("Blend")->AddComponent<VirtualCamera_Blend>([&](VirtualCamera_Blend& b2) {
    b2.virtualCameraResult = result;
    b2.virtualCameraA = a;
    b2.virtualCameraB = b;
  });
  struct Case {
    float blend;
    Vector3 position;
    float pitch;
    float fov;
  };
  const Case cases[] = {{0, {0, 5, -10}, 20, 40},   {0.5f, {0, 10, -20}, 40, 50}, {1, {0, 15, -30}, 60, 60},
                        {-1, {0, 5, -10}, 20, 40},  {3, {0, 15, -30}, 60, 60}};
  for (const Case& c : cases) {
    blend->blend = c.blend;
    world_.Frame(0.02);  // one physics step
    ExpectNear(result->transform()->position(), c.position);
    EXPECT_LT(engine::Angle(result->transform()->rotation(), Euler(c.pitch, 0, 0)), 0.05f) << c.blend;
    EXPECT_NEAR(result->lens.fieldOfView, c.fov, 1e-4f) << c.blend;
  }
  // Nothing is written while a reference is missing.
  blend->virtualCameraB = nullptr;
  EXPECT_FALSE(blend->ReferencesAreSet());
  // The marker position differs from both cameras, so a write from the remaining one would show.
  result->transform()->SetPosition({7, 7, 7});
  world_.Frame(0.02);
  ExpectNear(result->transform()->position(), {7, 7, 7});
}

TEST_F(CamerasTest, TheDistanceThatShowsAWidthDependsOnTheScreensProportions) {
  struct Case {
    int w, h;
    float fovWidth, distance;
  };
  // A view 10 wide has a half width of 5. On the tall screen the half-angle tangent is 0.5625 *
  // 0.364 = 0.205 and 5 / 0.205 is about 24.4; on the wide one it is 1.778 * 0.364 = 0.647, giving
  // about 7.7.
  for (const Case& c : {Case{540, 960, 23.1f, 24.4f}, Case{960, 540, 65.8f, 7.7f}}) {
    engine::Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(CameraUtility::FovHeightToFovWidth(40), c.fovWidth, 0.05f) << c.w;
    EXPECT_NEAR(CameraUtility::ComputeCameraDistance_ByWidth(10, 40), c.distance, 0.05f) << c.w;
  }
  // Half the height is 1 and the tangent of 45 degrees is 1, so the distance is 1 on whatever
  // screen.
  EXPECT_NEAR(CameraUtility::ComputeCameraDistance_ByHeight(2, 90), 1, 1e-5f);
}

TEST_F(CamerasTest, AdaptingAVirtualCameraWritesItsBodysDistanceAtStart) {
  auto* go = GameObject::Create("Close");
  auto* vcam = go->AddComponent<engine::VirtualCamera>([](engine::VirtualCamera& c) { c.lens.fieldOfView = 40; });
  auto* body = go->AddComponent<engine::FramingFollowBody>();
  // The width keeps its default of 10 and the lens is at 40 degrees, so the tall-screen distance
  // of 24.4 applies. The body is left unset here because Setup looks it up on the virtual camera.
  go->AddComponent<AdaptVirtualCameraDistanceToEnsureWidth>(
      [&](AdaptVirtualCameraDistanceToEnsureWidth& a) { a.virtualCamera = vcam; });
  world_.Step();
  EXPECT_NEAR(body->cameraDistance, 24.4f, 0.05f);

  engine::LogCapture log;
  // This virtual camera has no framing body, so Setup returns false and Start logs the error
  // instead of applying a distance.
  auto* bare = GameObject::Create("No body")->AddComponent<engine::VirtualCamera>();
  GameObject::Create("Adapt")->AddComponent<AdaptVirtualCameraDistanceToEnsureWidth>(
      [&](AdaptVirtualCameraDistanceToEnsureWidth& a) { a.virtualCamera = bare; });
  world_.Step();
  EXPECT_TRUE(log.Contains("Adapt Camera is not setuped correctly"));
}

TEST_F(CamerasTest, DampKeepsTheShareOfTheOffsetThatLambdaSays) {
  // With lambda * dt = ln 2 the exponential is one half, so half the offset stays: 2 + (10 - 2) *
  // 0.5 = 6. Swapping the two factors changes nothing, since they enter only as a product.
  const float ln2 = std::log(2.0f);
  EXPECT_NEAR(ConstraintUtility::Damp(10.0f, 2.0f, ln2, 1.0f), 6.0f, 1e-5f);
  EXPECT_NEAR(ConstraintUtility::Damp(10.0f, 2.0f, 1.0f, ln2), 6.0f, 1e-5f);
  // A lambda of zero keeps none of the offset, so the step lands exactly on the target.
  EXPECT_EQ(ConstraintUtility::Damp(10.0f, 2.0f, 0.0f, 1.0f), 2.0f);
  ExpectNear(ConstraintUtility::Damp(Vector3(4, 0, 8), Vector3(0, 2, 0), ln2, 1), {2, 1, 4});
  const engine::Vector2 v = ConstraintUtility::Damp(engine::Vector2(4, 0), engine::Vector2(0, 2), ln2, 1);
  EXPECT_NEAR(v.x, 2, 1e-5f);
  EXPECT_NEAR(v.y, 1, 1e-5f);
  const Quaternion from = Euler(0, 80, 0), to = Euler(0, 20, 0);
  // Half of the 60 degree gap stays, which leaves 50. At the midpoint the normalized and the
  // spherical interpolation agree, so both functions share the expected value.
  EXPECT_LT(engine::Angle(ConstraintUtility::Damp(from, to, ln2, 1), Euler(0, 50, 0)), 0.05f);
  EXPECT_LT(engine::Angle(ConstraintUtility::SDamp(from, to, ln2, 1), Euler(0, 50, 0)), 0.05f);
  EXPECT_LT(engine::Angle(ConstraintUtility::Damp(from, to, 0, 1), to), 0.05f);
}

TEST_F(CamerasTest, SmoothDampTurnsOnTheUnitSphereTowardsTheTarget) {
  Quaternion rot = Euler(0, 0, 0);
  // The target's other quaternion (all four signs flipped) is the same rotation: same path.
  const Quaternion target = -Euler(0, 90, 0);
  // The velocity starts at rest and is carried from step to step; resetting it inside the loop
  // would restart the motion every time.
  Quaternion deriv(0, 0, 0, 0);
  float previous = engine::Angle(rot, target);
  // Thirty steps of 0.02 s make 0.6 s, three times the smoothing time of 0.2 s, enough to bring a
  // 90 degree turn within 5 degrees.
  for (int i = 0; i < 30; ++i) {
    rot = ConstraintUtility::SmoothDamp(rot, target, deriv, 0.2f, 0.02f);
    EXPECT_NEAR(glm::length(rot), 1.0f, 1e-5f);
    const float d = deriv.x * rot.x + deriv.y * rot.y + deriv.z * rot.z + deriv.w * rot.w;
    EXPECT_NEAR(d, 0.0f, 1e-5f) << "the velocity stays tangent";
    const float angle = engine::Angle(rot, target);
    // The small allowance covers rounding in the angle; beyond it the turn may not move away from
    // the target.
    EXPECT_LE(angle, previous + 1e-3f);
    previous = angle;
  }
  EXPECT_LT(previous, 5.0f);
  // No time, no turn.
  const Quaternion still = ConstraintUtility::SmoothDamp(Euler(0, 10, 0), target, deriv, 0.2f, 0.0f);
  EXPECT_LT(engine::Angle(still, Euler(0, 10, 0)), 1e-3f);
}

TEST_F(CamerasTest, SquashAndStretchMultipliesEachStretchByTheOthersSquash) {
  struct Case {
    float x, y, z, intensity;
    Vector3 scale;
  };
  // The expected values multiply an axis by two minus each of the others: 1.2 * (2 - 0.8) * (2 -
  // 1) = 1.44. Intensity scales the distance from 1 first, so 1.2 at 0.5 acts as 1.1 and the other
  // axes become 2 - 1.1 = 0.9. At zero intensity the scale stays 1.
  const Case cases[] = {{1.2f, 0.8f, 1, 1, {1.44f, 0.64f, 0.96f}},
                        {1, 1, 1, 1, {1, 1, 1}},
                        {1.5f, 0.5f, 2, 0, {1, 1, 1}},
                        {1.2f, 1, 1, 0.5f, {1.1f, 0.9f, 0.9f}}};
  Transform* t = Object("squashed");
  auto* s = GameObject::Create("rule")->AddComponent<SquashAndStretch>([&](SquashAndStretch& c) { c.controlledTransform = t; });
  for (const Case& c : cases) {
    s->x = c.x;
    s->y = c.y;
    s->z = c.z;
    s->intensityScale = c.intensity;
    world_.Step();
    ExpectNear(t->localScale(), c.scale);
  }
}

TEST_F(CamerasTest, APositionConstraintFollowsOnFrozenAxesOnlyWhereAllowed) {
  Transform* target = Object("target", {1, 2, 3});
  Transform* follower = Object("follower", {-5, -5, -5});
  // The fields are filled in the callback, before the component is enabled, so the constraint can
  // already place its follower when AddComponent returns.
  auto* c = GameObject::Create("c")->AddComponent<PositionConstraint_FixedUpdate>([&](PositionConstraint_FixedUpdate& p) {
    p.controlledTransform = follower;
    p.targetTransform = target;
    p.freezeY = true;
  });
  ExpectNear(follower->position(), {1, -5, 3});  // when enabled
  target->SetPosition({4, 8, 12});
  world_.Frame(0.01);  // no physics step yet
  ExpectNear(follower->position(), {1, -5, 3});
  // The two frames of 0.01 s add up to one physics step of 0.02 s, and the follower moves then.
  world_.Frame(0.01);
  ExpectNear(follower->position(), {4, -5, 12});
  c->SetEnabled(false);
  target->SetPosition({0, 0, 0});
  world_.Step(5);
  ExpectNear(follower->position(), {4, -5, 12});
  // ForceUpdate works on a disabled constraint too, and still respects the frozen height of -5.
  c->ForceUpdate();
  ExpectNear(follower->position(), {0, -5, 0});
}

TEST_F(CamerasTest, LateAndStartConstraintsRunAtTheirMoments) {
  Transform* target = Object("target", {1, 0, 0});
  Transform* late = Object("late");
  Transform* once = Object("once");
  GameObject::Create("l")->AddComponent<PositionConstraint_LateUpdate>([&](PositionConstraint_LateUpdate& p) {
    p.controlledTransform = late;
    p.targetTransform = target;
  });
  GameObject::Create("s")->AddComponent<PositionConstraint_Start>([&](PositionConstraint_Start& p) {
    p.controlledTransform = once;
    p.targetTransform = target;
  });
  // The target moves after the constraints were added but before the first step, so 2 rather than
  // 1 proves that the position was read at start and not on creation.
  target->SetPosition({2, 0, 0});
  world_.Step();
  ExpectNear(late->position(), {2, 0, 0});
  ExpectNear(once->position(), {2, 0, 0});  // at start
  target->SetPosition({3, 0, 0});
  // The second move tells the two apart: the late constraint follows, the start constraint has
  // done its single copy.
  world_.Step();
  ExpectNear(late->position(), {3, 0, 0});
  ExpectNear(once->position(), {2, 0, 0});
}

TEST_F(CamerasTest, APartialConstraintCopiesAShareOfTheMovementAndForgetsWhatHappenedWhileDisabled) {
  Transform* target = Object("target", {0, 0, 0});
  Transform* follower = Object("follower", {10, 0, 0});
  auto* c = GameObject::Create("c")->AddComponent<PositionConstraint_Partial_FixedUpdate>(
      [&](PositionConstraint_Partial_FixedUpdate& p) {
        p.controlledTransform = follower;
        p.targetTransform = target;
        p.movementPercent = 0.5f;
        p.freezeZ = true;
      });
  ExpectNear(follower->position(), {10, 0, 0});  // enabling moves nothing
  target->SetPosition({4, 2, 6});
  world_.Frame(0.02);
  // The target moved by (4, 2, 6); half of that is (2, 1, 3), and the frozen z drops its part, so
  // (10, 0, 0) becomes (12, 1, 0).
  ExpectNear(follower->position(), {12, 1, 0});
  c->SetEnabled(false);
  target->SetPosition({100, 100, 100});
  // Enabling again must take the target's present position as the new reference; with the old one
  // the follower would jump by half of the distance covered while disabled.
  c->SetEnabled(true);
  world_.Frame(0.02);
  ExpectNear(follower->position(), {12, 1, 0});
  EXPECT_EQ(c->TargetPosition(), Vector3(100, 100, 100));
}

TEST_F(CamerasTest, RotationConstraintsSnapWithoutDampingAndLagWithIt) {
  Transform* target = Object("target");
  target->SetRotation(Euler(0, 90, 0));
  Transform* snapped = Object("snapped");
  Transform* damped = Object("damped");
  GameObject::Create("r1")->AddComponent<RotationConstraint_FixedUpdate>([&](RotationConstraint_FixedUpdate& r) {
    r.controlledTransform = snapped;
    r.targetTransform = target;
  });
  GameObject::Create("r2")->AddComponent<RotationConstraint_LateUpdate>([&](RotationConstraint_LateUpdate& r) {
    r.controlledTransform = damped;
    r.targetTransform = target;
    r.damping = std::log(2.0f) / 0.02f;  // half the offset kept per 0.02 s frame
  });
  world_.Frame(0.02);
  EXPECT_LT(engine::Angle(snapped->rotation(), Euler(0, 90, 0)), 0.05f);
  EXPECT_LT(engine::Angle(damped->rotation(), Euler(0, 45, 0)), 0.05f);
  // Local rotations under a turned parent follow the target's local rotation.
  Transform* parent = Object("parent");
  parent->SetRotation(Euler(0, 30, 0));
  Transform* child = Object("child");
  child->SetParent(parent, false);
  // The target has no parent and the child's parent is turned by 30 degrees, so copying the world
  // rotation instead of the local one would miss the expected value.
  target->SetLocalRotation(Euler(10, 0, 0));
  GameObject::Create("r3")->AddComponent<LocalRotationConstraint_FixedUpdate>([&](LocalRotationConstraint_FixedUpdate& r) {
    r.controlledTransform = child;
    r.targetTransform = target;
  });
  world_.Frame(0.02);
  EXPECT_LT(engine::Angle(child->localRotation(), Euler(10, 0, 0)), 0.05f);
}

TEST_F(CamerasTest, TheScreenPositionConstraintKeepsItsDepthAndTakesTheTargetsPointOnScreen) {
  auto* camGo = GameObject::Create("camera");
  auto* camera = camGo->AddComponent<engine::Camera>();
  Transform* target = Object("target", {2, 1, 20});
  Transform* label = Object("label", {0, 0, 5});
  GameObject::Create("c")->AddComponent<ScreenPositionConstraint_LateUpdate>([&](ScreenPositionConstraint_LateUpdate& s) {
    s.controlledTransform = label;
    s.targetTransform = target;
    s.constraintCamera = camera;
  });
  world_.Step();
  // Viewport x and y are the place on screen and z is the depth. The label has to slide sideways
  // at depth 5 to cover a target at depth 20, not move to the target itself.
  const Vector3 seenTarget = camera->WorldToViewportPoint(target->position());
  const Vector3 seenLabel = camera->WorldToViewportPoint(label->position());
  EXPECT_NEAR(seenLabel.x, seenTarget.x, 1e-4f);
  EXPECT_NEAR(seenLabel.y, seenTarget.y, 1e-4f);
  EXPECT_NEAR(seenLabel.z, 5, 1e-4f);
}

TEST_F(CamerasTest, ScaleAndPositionControllersSetTheirTransformAfterAllUpdates) {
  Transform* a = Object("a");
  Transform* b = Object("b");
  Transform* c = Object("c");
  GameObject::Create("u")->AddComponent<UniformScale>([&](UniformScale& u) {
    u.controlledTransform = a;
    u.scale = 3;
  });
  GameObject::Create("p")->AddComponent<UniformPlanarAndHeightScale>([&](UniformPlanarAndHeightScale& u) {
    u.controlledTransform = b;
    u.planarScale = 2;
    u.heightScale = 0.5f;
  });
  Transform* driver = Object("driver", {1, 2, 3});
  // This controller sits on the driver and hands the driver's own local position to another
  // transform, unlike the two scale rules, which take their values from fields.
  driver->gameObject()->AddComponent<LocalPositionController>([&](LocalPositionController& l) { l.controlledTransform = c; });
  world_.Step();
  ExpectNear(a->localScale(), {3, 3, 3});
  ExpectNear(b->localScale(), {2, 0.5f, 2});
  ExpectNear(c->localPosition(), {1, 2, 3});
}

TEST_F(CamerasTest, TheNoiseParameterMapsThePeakToPeakSwingOntoZeroToOne) {
  auto* n = GameObject::Create("n")->AddComponent<VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX>();
  EXPECT_FLOAT_EQ(n->ParameterAt(3), 0.5f);  // no profile: no sway
  n->SetNoiseSettings(engine::NoiseProfile::FromJson(
      R"({"position": {"x": [{"frequency": 1, "amplitude": 2, "phase": 0.25}]}})", "test"));
  struct Case {
    float amplitudeMax, time, expected;
  };
  // The wave is +1 at t = 0, 0 at t = 0.25, -1 at t = 0.5.
  for (const Case& c : {Case{2, 0, 1}, Case{2, 0.25f, 0.5f}, Case{2, 0.5f, 0}, Case{4, 0, 0.75f}, Case{1, 0, 1}}) {
    n->remapping_NoiseAmplitudeMax = c.amplitudeMax;
    EXPECT_NEAR(n->ParameterAt(c.time), c.expected, 1e-4f) << c.amplitudeMax << " " << c.time;
  }
}

}  // namespace
}  // namespace UniCamera
