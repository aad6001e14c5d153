/*
 * Checks which virtual camera is live, how the driver cuts and blends, how the framing body
 * follows and what noise changes. The fixture registers the components, and its helpers build
 * virtual cameras and a real camera with a driver. Tests then change priorities or positions and
 * run frames with chosen lengths. A frame of 0 s lets the driver see a change without moving time
 * on, so the expected blend shares are plain numbers. Two small components move objects in set
 * phases to check the order of work within a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/noise_profile.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_driver.h"

namespace engine {
namespace {

// The tolerance bounds the straight-line distance between the points, not each axis by itself. A
// NaN coordinate fails too, because a comparison with NaN is false.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_LE(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                           << b.y << ", " << b.z << ")";
}

// A physics-step follower of ordinary order: moves its target 1 unit along z each step.
class Follower final : public Component {
  SNOWROLL_COMPONENT("VcamTestFollower")

 public:
  // Must be set before the first physics step, since FixedUpdate uses it unchecked; the test sets
  // it in the AddComponent callback.
  Transform* target = nullptr;
  void FixedUpdate() override { target->SetPosition(target->position() + Vector3(0, 0, 1)); }
};

// Moves an object 1 unit along x in every LateUpdate.
class LateMover final : public Component {
  SNOWROLL_COMPONENT("VcamTestLateMover")

 public:
  Transform* moved = nullptr;
  void LateUpdate() override { moved->SetPosition(moved->position() + Vector3(1, 0, 0)); }
};

class VcamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world_ member is already built when SetUp runs. The component types are registered here,
    // before a test adds the first component.
    ClassWide::ResetAll();
    RegisterVcamComponents();
  }

  VirtualCamera* AddVirtualCamera(const char* name, int priority, Vector3 position, float fov = 60) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<VirtualCamera>([&](VirtualCamera& c) {
      c.priority = priority;
      c.lens.fieldOfView = fov;
    });
  }
  VirtualCameraDriver* AddDriver(ECameraBlendStyle style = ECameraBlendStyle::Linear, float time = 1) {
    auto* go = GameObject::Create("Main Camera");
    camera_ = go->AddComponent<Camera>();
    return go->AddComponent<VirtualCameraDriver>([&](VirtualCameraDriver& d) {
      d.defaultBlendStyle = style;
      d.defaultBlendTime = time;
    });
  }

  World world_;
  // The Camera of the latest AddDriver call; null until a test makes that call.
  Camera* camera_ = nullptr;
};

TEST_F(VcamTest, TheLiveCameraHasTheHighestPriorityAndTheLatestEnableBreaksTies) {
  VirtualCamera* low = AddVirtualCamera("low", 5, {0, 0, 0});
  VirtualCamera* high = AddVirtualCamera("high", 20, {1, 0, 0});
  VirtualCamera* tie = AddVirtualCamera("tie", 20, {2, 0, 0});
  // Both have priority 20, and tie was enabled after high, so tie wins.
  EXPECT_EQ(VirtualCamera::Live(&world_), tie);
  high->SetEnabled(false);
  high->SetEnabled(true);  // enabled again: now the most recent of the two
  EXPECT_EQ(VirtualCamera::Live(&world_), high);
  high->SetEnabled(false);
  // Switching off the whole object must take its camera out of the choice just as disabling the
  // component does, which leaves low with its priority of 5.
  tie->gameObject()->SetActive(false);
  EXPECT_EQ(VirtualCamera::Live(&world_), low);
  EXPECT_TRUE(low->IsLive());
}

TEST_F(VcamTest, TheDriverCutsToTheFirstCameraAndCopiesItsPoseAndLens) {
  VirtualCamera* v = AddVirtualCamera("v", 10, {3, 4, -5}, 35);
  v->transform()->SetRotation(Euler(30, 10, 0));
  v->lens.nearClipPlane = 0.5f;
  // The driver asks for a linear blend of 1 s, yet the first frame must show the full pose,
  // because there is no earlier live camera to blend from.
  AddDriver();
  world_.Step();
  ExpectNear(camera_->transform()->position(), {3, 4, -5});
  EXPECT_LT(Angle(camera_->transform()->rotation(), Euler(30, 10, 0)), 0.01f);
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 35);
  EXPECT_FLOAT_EQ(camera_->nearClipPlane, 0.5f);
}

TEST_F(VcamTest, APriorityChangeBlendsOverTheBlendTime) {
  struct Case {
    ECameraBlendStyle style;
    float elapsed;      // seconds after the change
    float expectedMix;  // share of the new camera
  };
  // EaseInOut at a quarter of the time gives 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625. Linear at 1.0
  // s reaches the end of the blend, and Cut shows the new camera in the very frame that sees the
  // change.
  const Case cases[] = {
      {ECameraBlendStyle::Linear, 0.5f, 0.5f},   {ECameraBlendStyle::Linear, 0.25f, 0.25f},
      {ECameraBlendStyle::EaseInOut, 0.25f, 0.15625f}, {ECameraBlendStyle::Linear, 1.0f, 1.0f},
      {ECameraBlendStyle::Cut, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // A new world for each case starts with a new driver, so no blend state carries over. The
    // cameras made below must belong to this world, because Live ignores those of other worlds.
    World world;
    VirtualCamera* a = AddVirtualCamera("a", 10, {0, 0, 0}, 40);
    VirtualCamera* b = AddVirtualCamera("b", 5, {10, 0, 0}, 60);
    AddDriver(c.style, 1.0f);
    // Frames of 0.25 s (below the frame cap of 1/3 s) so the blend's clock is exact.
    world.Frame(0.25);
    b->priority = 30;
    world.Frame(0.0);  // the change is seen: the blend starts from a
    // The frame above left the elapsed blend time at 0, so only these frames advance it: 0.5 s
    // takes two, and 0 s takes none.
    for (float t = 0; t < c.elapsed - 1e-6f; t += 0.25f) world.Frame(0.25);
    const float x = camera_->transform()->position().x;
    EXPECT_NEAR(x, 10 * c.expectedMix, 1e-3f) << static_cast<int>(c.style) << " at " << c.elapsed;
    // The lens blends by the same share as the position: a share of 0.15625 gives x = 1.5625 and a
    // field of view of 43.125.
    EXPECT_NEAR(camera_->fieldOfView, 40 + 20 * c.expectedMix, 1e-3f);
    (void)a;
  }
}

TEST_F(VcamTest, ABlendFollowsBothCamerasWhileTheyMove) {
  VirtualCamera* a = AddVirtualCamera("a", 10, {0, 0, 0});
  VirtualCamera* b = AddVirtualCamera("b", 5, {10, 0, 0});
  VirtualCameraDriver* driver = AddDriver(ECameraBlendStyle::Linear, 1.0f);
  world_.Frame(0.25);
  b->priority = 30;
  world_.Frame(0.0);
  world_.Frame(0.25);
  world_.Frame(0.25);
  a->transform()->SetPosition({0, 2, 0});
  b->transform()->SetPosition({10, 4, 0});
  // No time passes, so the share stays at 0.5 and only the moved ends change the picture: halfway
  // between (0, 2, 0) and (10, 4, 0) is (5, 3, 0).
  world_.Frame(0.0);
  EXPECT_TRUE(driver->IsBlending());
  ExpectNear(camera_->transform()->position(), {5, 3, 0});
  world_.Frame(0.25);
  // Elapsed time reaches 1.0 s here, which equals the blend time and ends the blend.
  world_.Frame(0.25);
  EXPECT_FALSE(driver->IsBlending());
  EXPECT_EQ(driver->LiveCamera(), b);
}

TEST_F(VcamTest, AChangeDuringABlendStartsFromThePictureShown) {
  AddVirtualCamera("a", 10, {0, 0, 0});
  VirtualCamera* b = AddVirtualCamera("b", 5, {10, 0, 0});
  AddDriver(ECameraBlendStyle::Linear, 1.0f);
  world_.Frame(0.25);
  b->priority = 30;
  world_.Frame(0.0);
  world_.Frame(0.25);
  world_.Frame(0.25);  // halfway: x = 5
  b->priority = 0;     // back to a, from x = 5
  world_.Frame(0.0);
  // A blend that started from b's own pose would jump to x = 10 in this frame.
  EXPECT_NEAR(camera_->transform()->position().x, 5, 1e-3f);
  world_.Frame(0.25);
  world_.Frame(0.25);
  // Half of the new blend's full second has passed, so x is halfway from 5 to 0. The time spent in
  // the first blend does not count.
  EXPECT_NEAR(camera_->transform()->position().x, 2.5f, 1e-3f);
}

TEST_F(VcamTest, TheFramingBodyKeepsTheTargetAtItsScreenPointAndDistance) {
  auto* target = GameObject::Create("target")->transform();
  target->SetPosition({2, 1, 30});
  VirtualCamera* v = AddVirtualCamera("v", 10, {0, 0, 0}, 40);
  v->transform()->SetRotation(Euler(35, 0, 0));
  v->follow = target;
  auto* body = v->gameObject()->AddComponent<FramingFollowBody>([](FramingFollowBody& b) {
    b.cameraDistance = 12;
    b.screenX = 0.5f;
    b.screenY = 0.35f;
  });
  AddDriver();
  world_.Frame(0.02);  // one physics step
  const Vector3 seen = camera_->WorldToViewportPoint(target->position(), Vector2(540, 960));
  EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
  EXPECT_NEAR(seen.y, 0.35f, 1e-4f);
  // The z of a viewport point is the depth in front of the camera, so it must equal
  // cameraDistance.
  EXPECT_NEAR(seen.z, 12, 1e-3f);
  // It follows a moving target in the physics step.
  target->SetPosition({-1, 1, 40});
  world_.Step(3);
  ExpectNear(v->transform()->position(), body->DesiredPosition());
  EXPECT_NEAR(camera_->WorldToViewportPoint(target->position(), Vector2(540, 960)).y, 0.35f, 1e-4f);
}

TEST_F(VcamTest, DampingKeepsAShareOfTheOffsetPerStepAndTheFirstUpdateSnaps) {
  auto* target = GameObject::Create("target")->transform();
  VirtualCamera* v = AddVirtualCamera("v", 10, {50, 50, 50});
  v->follow = target;
  v->gameObject()->AddComponent<FramingFollowBody>([](FramingFollowBody& b) {
    b.cameraDistance = 10;
    b.damping = Vector3(0, 0.5f, 0);
    // One update per frame then sees the whole 0.1 s, which is the time used in the expected value
    // below.
    b.updateMethod = ECameraUpdateMethod::LateUpdate;
  });
  world_.Frame(0.1);
  // The target is at the origin and the camera is not turned, so 10 units behind it is z = -10.
  // Nothing of the starting point (50, 50, 50) may remain.
  ExpectNear(v->transform()->position(), {0, 0, -10});  // snapped, whatever the damping
  target->SetPosition({4, 4, 0});
  world_.Frame(0.1);
  // x has no damping; y keeps e^(-0.1 / 0.5) of its offset of 4.
  ExpectNear(v->transform()->position(), {4, 4 - 4 * std::exp(-0.2f), -10});
}

TEST_F(VcamTest, TheFollowConstraintsOfTheStepAreSeenByTheBodyInTheSameStep) {
  // A physics-step follower of ordinary order moves the target; the body (registered later in the
  // order) must see that position in the same step.
  auto* target = GameObject::Create("target")->transform();
  VirtualCamera* v = AddVirtualCamera("v", 10, {0, 0, 0});
  v->follow = target;
  v->gameObject()->AddComponent<FramingFollowBody>([](FramingFollowBody& b) { b.cameraDistance = 5; });
  // Added after the body, so the expected result has to come from the registered order and not
  // from the order of creation.
  GameObject::Create("follower")->AddComponent<Follower>([&](Follower& f) { f.target = target; });
  world_.Frame(0.02);
  // The follower moves the target from z = 0 to 1 first. A body that ran before it would end at -5
  // instead of -4.
  EXPECT_NEAR(v->transform()->position().z, 1 - 5, 1e-4f);
}

TEST_F(VcamTest, NoiseMovesWhatIsShownButNeverTheVirtualCamera) {
  auto profile = NoiseProfile::FromJson(
      R"({"position": {"x": [{"frequency": 1, "amplitude": 0.4, "phase": 0.25}]},
          "orientation": {"z": [{"frequency": 0.5, "amplitude": 6}]}})",
      "test");
  ASSERT_TRUE(profile);
  // Peak to peak: a phase of a quarter cycle is the top of the wave, A / 2.
  EXPECT_NEAR(profile->PositionNoise(0).x, 0.2f, 1e-5f);
  // Half a second at 1 Hz adds half a cycle to the phase of 0.25, which puts the wave at its
  // lowest point.
  EXPECT_NEAR(profile->PositionNoise(0.5f).x, -0.2f, 1e-5f);
  EXPECT_NEAR(profile->OrientationNoise(0.5f).z, 3.0f, 1e-4f);  // sin(pi / 2) at 0.5 Hz after 0.5 s
  VirtualCamera* v = AddVirtualCamera("v", 10, {0, 0, 0});
  v->SetNoiseProfile(profile);
  v->noiseAmplitudeGain = 2;
  AddDriver();
  world_.Frame(0.0);  // time 0
  // The peak of 0.2 times the gain of 2 gives 0.4. The orientation wave has no phase and is 0 at
  // time 0, so it does not turn the view.
  ExpectNear(camera_->transform()->position(), {0.4f, 0, 0});
  ExpectNear(v->transform()->position(), {0, 0, 0});
}

TEST_F(VcamTest, BadNoiseFilesAreRefusedWithALogLine) {
  // In turn: an array at the top, a number for the position, an object where the list of waves
  // belongs, a text amplitude, a number as a wave, a frequency above the float maximum of about
  // 3.4e38, and text that is not JSON.
  const char* bad[] = {
      "[1, 2]",
      "{\"position\": 3}",
      "{\"position\": {\"x\": {\"frequency\": 1}}}",
      "{\"position\": {\"x\": [{\"amplitude\": \"big\"}]}}",
      "{\"orientation\": {\"y\": [3]}}",
      "{\"position\": {\"x\": [{\"frequency\": 1e39}]}}",
      "not json",
  };
  for (const char* text : bad) {
    LogCapture log;
    EXPECT_EQ(NoiseProfile::FromJson(text, "bad.json"), nullptr) << text;
    EXPECT_TRUE(log.ContainsPart("NoiseProfile : Load : bad.json : ")) << text;
  }
  std::string many = "{\"position\": {\"y\": [";
  // The loop includes kMaxWaves itself, so the list holds exactly one wave more than the limit.
  for (size_t i = 0; i <= NoiseProfile::kMaxWaves; ++i) many += std::string(i ? "," : "") + "{\"amplitude\": 1}";
  many += "]}}";
  LogCapture log;
  EXPECT_EQ(NoiseProfile::FromJson(many, "many.json"), nullptr);
}

TEST_F(VcamTest, ADriverShowsWhatLateHooksLeft) {
  VirtualCamera* v = AddVirtualCamera("v", 10, {0, 0, 0});
  AddDriver();
  GameObject::Create("mover")->AddComponent<LateMover>([&](LateMover& m) { m.moved = v->transform(); });
  world_.Step(3);
  // The mover adds 1 in each of the three frames. A driver that copied the pose before LateUpdate
  // would still show 2.
  ExpectNear(camera_->transform()->position(), {3, 0, 0});
}

}  // namespace
}  // namespace engine
