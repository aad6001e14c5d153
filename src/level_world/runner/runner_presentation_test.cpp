/*
 * Checks what the player sees of a run: speed lines, the speedometer, the ragdoll at death and the
 * change of cameras. The first two tests call the conversions directly with tables of numbers. The
 * others build a small scene on the RunnerTest fixture, step it, and read the resulting particle,
 * text, physics or transform state. Step counts stand for time at 50 steps per second, so 75 steps
 * are 1.5 s.
 */
#include "level_world/runner/runner_presentation.h"

#include <gtest/gtest.h>

#include "level_world/runner/runner_test_support.h"
#include "level_world/runner/speed_counter.h"
#include "level_world/terrain/progression_manager.h"
#include "level_world/terrain/terrain_components.h"
#include "platform/fx/fx_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_components.h"
#include "platform/vcam/vcam_system.h"

namespace Dashline2 {
namespace {

using engine::Vector3;
using testing::RunnerTest;
using testing::TestRunner;

// The blend is linear between the two bounds and clamped outside them: 5 gives (5 + 6) / 22 = 0.5,
// and -0.5 gives 5.5 / 22 = 0.25. A negative fall speed means rising, so the lines already show a
// little at the top of a jump: 6 / 22, about 0.27.
TEST(RunnerSpeedLines, TheFallSpeedBlendRunsFromMinusSixToSixteen) {
  const struct {
    float fallSpeed, expected;
  } cases[] = {{5, 0.5f}, {-6, 0}, {-20, 0}, {16, 1}, {40, 1}, {-0.5f, 0.25f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Runner_SpeedLines_Falling::ActivationForFallSpeed(c.fallSpeed, -6, 16), c.expected, 1e-6f)
        << "fall speed " << c.fallSpeed;
  }
}

// The scale becomes a percent, which then feeds both the number and the needle. The rows fit scale
// / 2 capped at 1, then 1 + 998 * percent for the number and -135 + 270 * percent for the angle.
// Scale 1.25 gives 0.625, then 624.75 shown as 625, and 33.75 degrees.
TEST(RunnerSpeedometer, PercentDisplayAndNeedleFollowTheSpeedScale) {
  SpeedCounter_ControlPercentAccordingToRunnerVelocityScale control;
  SpeedCounter_DisplayValue display;
  SpeedCounter_ArrowRotation arrow;
  const struct {
    float scale, percent;
    int shown;
    float needle;
  } cases[] = {
      {0.5f, 0.25f, 250, -67.5f},  // 250.5 rounds to the even neighbour
      {2, 1, 999, 135},
      {4, 1, 999, 135},
      {1.25f, 0.625f, 625, 33.75f},  // 624.75
  };
  for (const auto& c : cases) {
    const float p = control.TargetPercent(c.scale, 0.5f, 2);
    EXPECT_NEAR(p, c.percent, 1e-6f) << "scale " << c.scale;
    EXPECT_EQ(display.DisplayValueFor(p), c.shown) << "scale " << c.scale;
    EXPECT_NEAR(arrow.AngleFor(p), c.needle, 1e-4f) << "scale " << c.scale;
  }
  // The shown range starts at 1, not 0.
  EXPECT_EQ(display.DisplayValueFor(0), 1);
  // Zeros pad the number to three digits, but nothing is cut: 1000 keeps all four.
  EXPECT_EQ(SpeedCounter_DisplayValue::Format(7), "007");
  EXPECT_EQ(SpeedCounter_DisplayValue::Format(250), "250");
  EXPECT_EQ(SpeedCounter_DisplayValue::Format(1000), "1000");
}

class RunnerPresentationTest : public RunnerTest {
 protected:
  // Registers the terrain, fx and UI types for these scenes; the camera test registers the vcam
  // types itself.
  void SetUp() override {
    RunnerTest::SetUp();
    RegisterTerrainComponents();
    engine::RegisterFxComponents();
    engine::RegisterUiComponents();
  }

  // These are the full-strength values. The speed lines overwrite them on the emitter with a share
  // of each, so a test has to compare against its own literal: 40 * 0.5 = 20 at half activation.
  engine::ParticleSystem* Emitter(float rate) {
    return engine::GameObject::Create("Lines")->AddComponent<engine::ParticleSystem>([&](engine::ParticleSystem& p) {
      p.rateOverTime = rate;
      p.rateOverDistance = rate / 4;
      p.startSpeed = 20;
    });
  }
};

TEST_F(RunnerPresentationTest, RunningLinesBuildUpOverThreeSecondsAndResetOffTheGround) {
  Ground(-10, 12);  // runs off the end after about two seconds at half speed x 6
  auto* ps = Emitter(40);
  manager->speedLinesRunningParticleSystem = ps;
  Runner_SpeedLines_Running* lines = nullptr;
  TestRunner t = MakeRunner({0, 0, 0}, 10, [&](TestRunner& r) {
    lines = r.root->AddComponent<Runner_SpeedLines_Running>([&](auto& l) { l.runner = r.runner; });
  });
  t.body->velocityScale = 0.5f;
  Start();
  // 1.5 s is half of the three-second build-up, and the runner must still be short of the ground's
  // end at z = 12 by then.
  Step(75);
  ASSERT_TRUE(t.body->IsGrounded());
  EXPECT_NEAR(lines->ComputeSpeedLineActivationPercent(), 0.5f, 0.01f) << "1.5 s of running";
  EXPECT_NEAR(ps->rateOverTime, 20, 0.3f);
  EXPECT_NEAR(ps->startSpeed, 10, 0.15f);
  EXPECT_TRUE(ps->emissionEnabled);
  while (t.body->IsGrounded()) Step();
  // The loop above stops at the first airborne step, so the reset has to happen within that same
  // step. The loop ends only because the ground does.
  EXPECT_EQ(lines->activationElapsedTime, 0) << "a single step off the ground resets them";
  EXPECT_FALSE(ps->emissionEnabled);
}

TEST_F(RunnerPresentationTest, TheFallingLinesFollowTheFallSpeedWhileAirborne) {
  auto* ps = Emitter(60);
  manager->speedLinesFallingParticleSystem = ps;
  // No ground is laid, so the runner falls from the start.
  TestRunner t = MakeRunner({0, 50, 0}, 10, [&](TestRunner& r) {
    r.root->AddComponent<Runner_SpeedLines_Falling>([&](auto& l) { l.runner = r.runner; });
  });
  Start();
  // Falling at about 5 units per second: half the emission.
  while (t.body->FallSpeed() < 5) Step();
  Step();
  const float p = Runner_SpeedLines_Falling::ActivationForFallSpeed(t.body->FallSpeed(), -6, 16);
  // The rate is compared with the fall speed noted on the manager, since the body's own speed may
  // differ from it by a step; that permits the tight tolerance. The looser check on the body's
  // speed accepts 0.02 * 22 = 0.44 units per second either side of 5.
  EXPECT_NEAR(ps->rateOverTime, 60 * Runner_SpeedLines_Falling::ActivationForFallSpeed(
                                         manager->debug_speedLinesFallSpeed, -6, 16), 1e-3f);
  EXPECT_NEAR(p, 0.5f, 0.02f);
  EXPECT_TRUE(ps->emissionEnabled);
}

TEST_F(RunnerPresentationTest, DeathLetsTheCharacterGoLimpAndFlyOnWithThreeTimesTheVelocity) {
  Ground(-10, 100);
  engine::Rigidbody* limb = nullptr;
  engine::Collider* limbCollider = nullptr;
  BodyPart* hat = nullptr;
  engine::GameObject* character = nullptr;
  // The hat hangs under the torso and the torso under the character, so a hat left without a
  // parent proves that it was detached and did not merely travel with the body.
  TestRunner t = MakeRunner({0, 0, 0}, 10, [&](TestRunner& r) {
    character = engine::GameObject::Create("Character");
    character->transform()->SetParent(r.heading, false);
    auto* limbGo = engine::GameObject::Create("Torso");
    limbGo->transform()->SetParent(character->transform(), false);
    limbGo->transform()->SetLocalPosition({0, 1, 0});
    limb = limbGo->AddComponent<engine::Rigidbody>();
    limbCollider = limbGo->AddComponent<engine::BoxCollider>();
    auto* torsoPart = limbGo->AddComponent<BodyPart>();
    auto* hatGo = engine::GameObject::Create("Hat");
    hatGo->transform()->SetParent(limbGo->transform(), false);
    hatGo->AddComponent<engine::Rigidbody>();
    hat = hatGo->AddComponent<BodyPart>([](BodyPart& b) { b.detachFromParent = true; });
    auto* parts = character->AddComponent<BodyParts>([&](BodyParts& p) { p.parts = {torsoPart, hat}; });
    auto* ragdoll = character->AddComponent<engine::Ragdoll>();
    auto* spine = character->AddComponent<SpineAnimator>();
    // The death animation below is handed just the runner, so the puppet's pieces have to be
    // reachable through runner->character.
    r.runner->character = character->AddComponent<Runner_Character>([&](Runner_Character& c) {
      c.bodyParts = parts;
      c.ragdollPuppet = ragdoll;
      c.spineAnimator = spine;
    });
    r.root->AddComponent<Runner_Animation_Death>([&](auto& d) { d.runner = r.runner; });
  });
  // Checked before Start(): the limbs are already held by the animation once the character is
  // assembled.
  EXPECT_TRUE(limb->isKinematic()) << "animated while alive";
  EXPECT_FALSE(limbCollider->enabled());
  Start();
  Step(10);
  // Taken before the kill, because the expected limb speed is three times what the runner had
  // while alive.
  const Vector3 v = t.body->Velocity();
  t.runner->Kill("test");
  EXPECT_EQ(character->transform()->parent(), nullptr) << "the puppet stays where it fell";
  EXPECT_FALSE(t.runner->character->spineAnimator->enabled());
  EXPECT_FALSE(limb->isKinematic());
  EXPECT_TRUE(limbCollider->enabled());
  EXPECT_EQ(hat->transform()->parent(), nullptr) << "detaching parts leave the body";
  Step();
  EXPECT_NEAR(limb->velocity().z, v.z * 3, 1.0f);
}

TEST_F(RunnerPresentationTest, AtDeathTheRunningCameraHoldsItsPlaceAndTheDeathCameraTakesOver) {
  engine::RegisterVcamComponents();
  Ground(-10, 100);
  TestRunner t = MakeRunner({0, 0, 0});
  engine::World& w = host.world();
  w.BeginBatch();
  auto* running = engine::GameObject::Create("Running VCam");
  auto* runningCamera = running->AddComponent<engine::VirtualCamera>([&](engine::VirtualCamera& c) {
    c.priority = 20;
    c.follow = t.root->transform();
  });
  auto* runningBody = running->AddComponent<engine::FramingFollowBody>();
  auto* dying = engine::GameObject::Create("Death VCam");
  auto* deathCamera = dying->AddComponent<engine::VirtualCamera>([&](engine::VirtualCamera& c) {
    c.priority = 30;
    c.follow = t.root->transform();
  });
  // The death camera outranks the running one, 30 to 20, so it would be live from the start if it
  // were left enabled.
  deathCamera->SetEnabled(false);
  dying->AddComponent<engine::FramingFollowBody>();
  dying->AddComponent<Runner_Camera_Death>([&](Runner_Camera_Death& d) {
    d.runner = t.runner;
    d.runningCameraBody = runningBody;
    d.deathCamera = deathCamera;
  });
  w.EndBatch();
  Start();
  Step(20);
  ASSERT_EQ(engine::VirtualCamera::Live(&w), runningCamera);
  const Vector3 before = running->transform()->position();
  Step(5);
  // Proves that the camera moves at all; otherwise one that never followed would pass the
  // standstill check after death.
  ASSERT_GT(running->transform()->position().z, before.z + 0.5f) << "it follows the running runner";

  t.runner->Kill("obstacle");
  const Vector3 atDeath = running->transform()->position();
  const Vector3 runnerAtDeath = t.body->Position();
  Step(25);
  // The body has to keep moving after death, or a camera that still followed it could seem to hold
  // its place. The comparison after this one is exact, so even a slow damped drift fails.
  ASSERT_GT(glm::distance(t.body->Position(), runnerAtDeath), 0.1f) << "the dead body still slides on";
  EXPECT_EQ(running->transform()->position(), atDeath) << "the running camera no longer creeps after it";
  EXPECT_EQ(engine::VirtualCamera::Live(&w), deathCamera);
}

TEST_F(RunnerPresentationTest, TheSpeedometerSettlesAtAQuarterAtTheSlowestSpeed) {
  auto* progression = engine::GameObject::Create("Progression")->AddComponent<ProgressionManager>();
  TestRunner t = MakeRunner({0, 500, 0});
  engine::World& w = host.world();
  w.BeginBatch();
  auto* go = engine::GameObject::Create("Speedometer");
  auto* percent = go->AddComponent<SpeedCounter_Percent>();
  auto* text = go->AddComponent<engine::ui::Text>();
  auto* needle = engine::GameObject::Create("Needle");
  auto* counter = go->AddComponent<SpeedCounter>([&](SpeedCounter& c) { c.percent = percent; });
  // The counter and its display refer to each other, so this link can be set only once the counter
  // exists.
  counter->displayValue = go->AddComponent<SpeedCounter_DisplayValue>([&](auto& d) {
    d.speedCounter = counter;
    d.text = text;
  });
  go->AddComponent<SpeedCounter_ControlPercentAccordingToRunnerVelocityScale>([&](auto& c) { c.speedCounter = counter; });
  go->AddComponent<SpeedCounter_ArrowRotation>([&](auto& a) {
    a.speedCounter = counter;
    a.controlledTransformed = needle->transform();
  });
  w.EndBatch();
  for (float scale : {progression->velocityScaleMin, progression->velocityScaleMax}) {
    t.body->velocityScale = scale;
    // Three seconds let the percent settle on its target before it is read.
    Step(150);
    // Exact float comparison works here because scale was copied from this same field.
    const bool slow = scale == progression->velocityScaleMin;
    EXPECT_NEAR(percent->percent, slow ? 0.25f : 1, 1e-3f);
    // Stricter than the percent check: 0.999 would pass that one, but 1 + 998 * 0.999 is about
    // 998, so showing 999 needs a percent of at least about 0.9995.
    EXPECT_EQ(text->text(), slow ? "250" : "999");
    // Euler angles may come back as 0 to 360, where -67.5 reads as 292.5; DeltaAngle brings both
    // forms to the same signed angle.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, needle->transform()->localEulerAngles().z), slow ? -67.5f : 135, 0.2f);
  }
}

}  // namespace
}  // namespace Dashline2
