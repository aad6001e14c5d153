/*
 * Checks the runner's motion at two levels: the static step and credit functions are called with
 * plain numbers, and whole runners are built by the fixture and stepped through physics. In the
 * fixture tests Start puts the game in play, and until then the body leaves the velocity alone.
 * The expected numbers rest on the fixture's manager settings, such as a speed of 6, a jump speed
 * of 10 and a turn angle of 90 degrees, so changing those settings changes the results.
 */
#include "level_world/runner/runner_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level_world/runner/runner_test_support.h"
#include "platform/core/event_log.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/input/input_system.h"
#include "toolkit/touch/touch_components.h"

namespace Dashline2 {
namespace {

using engine::Vector3;
using testing::RunnerTest;
using testing::TestRunner;

// dropPerStep is the vertical speed lost in one 0.02 s step, written as a positive number.
struct GravityCase {
  float scale;
  bool grounded;
  float dropPerStep;
};

TEST(RunnerBodyStep, VerticalSpeedDropsByGravityTimesStepTimesScalePower) {
  const GravityCase cases[] = {
      {1, false, 0.1962f},            // 9.81 x 0.02
      {2, false, 0.1962f * 2.8284f},  // x 2^1.5 = 0.555
      {1, true, 0.06f},               // ground gravity 3
      {0.5f, true, 0.06f * 0.35355f},
  };
  for (const GravityCase& c : cases) {
    const float gravity = c.grounded ? 3 : 9.81f;
    // Starting at -1 rather than 0 shows that the drop is added to the old vertical speed and does
    // not replace it.
    const Vector3 v = Runner_Body::StepVelocity({0, 0, 1}, 6, c.scale, -1, gravity, 0.02f, 1.5f);
    EXPECT_NEAR(v.y, -1 - c.dropPerStep, 1e-4f) << "scale " << c.scale << " grounded " << c.grounded;
    EXPECT_NEAR(v.z, 6 * c.scale, 1e-5f) << "horizontal speed set outright";
  }
}

TEST(RunnerBodyStep, AClimbIsFlattenedAndADescentKeepsItsDownwardPart) {
  const float s = std::sqrt(0.5f);
  // Gravity and vertical speed are 0, so the heading alone makes the result. Uphill gives 6 x 2 =
  // 12 along z; the descent below keeps its slope and gives 8.49 along z and -8.49 along y.
  const Vector3 up = Runner_Body::StepVelocity({0, s, s}, 6, 2, 0, 0, 0.02f, 1.5f);
  EXPECT_NEAR(up.z, 12, 1e-4f) << "uphill: full horizontal speed";
  EXPECT_NEAR(up.y, 0, 1e-6f);
  const Vector3 down = Runner_Body::StepVelocity({0, -s, s}, 6, 2, 0, 0, 0.02f, 1.5f);
  EXPECT_NEAR(down.z, 12 * s, 1e-4f);
  EXPECT_NEAR(down.y, -12 * s, 1e-4f) << "downhill: along the slope";
}

class RunnerBodyTest : public RunnerTest {};

TEST_F(RunnerBodyTest, AnAirborneRunnerLosesTheAirGravityEveryStepScaledByThePower) {
  for (float scale : {1.0f, 2.0f}) {
    TestRunner t = MakeRunner({0, 20, 0});  // nothing below
    t.body->velocityScale = scale;
    Start();
    Step();
    const float first = t.body->Velocity().y;
    Step();
    EXPECT_FALSE(t.body->IsGrounded());
    // The change between two steps is compared, so the speed already built up at the first sample
    // does not matter. It is 0.196 at scale 1 and 0.555 at scale 2.
    EXPECT_NEAR(t.body->Velocity().y - first, -0.1962f * std::pow(scale, 1.5f), 1e-4f) << "scale " << scale;
    EXPECT_FLOAT_EQ(manager->debugVelocityScale, scale);
    engine::Object::DestroyImmediate(t.root);
  }
}

TEST_F(RunnerBodyTest, OnTheGroundTheRayFindsTheFloorAndTheLightGravityApplies) {
  Ground(-10, 100);
  TestRunner t = MakeRunner({0, 0, 0});
  Start();
  Step(5);
  EXPECT_TRUE(t.body->IsGrounded());
  EXPECT_NEAR(t.body->GroundNormal().y, 1, 1e-4f);
  EXPECT_NEAR(t.body->GroundContact().y, 0, 1e-3f);
  EXPECT_FLOAT_EQ(t.body->Gravity(), 3);
  EXPECT_NEAR(t.body->Bottom().y, 0, 0.05f) << "rests on the floor, not sinking";
  EXPECT_NEAR(t.body->Velocity().z, 6, 0.05f) << "runs at the manager's speed (less the floor's friction)";
}

TEST_F(RunnerBodyTest, NothingMovesBeforePlayOrAfterDeath) {
  TestRunner t = MakeRunner({0, 20, 0});
  Step(5);
  EXPECT_EQ(t.body->Velocity(), Vector3(0)) << "title screen: the runner waits";
  Start();
  Step(2);
  t.runner->Kill("test");
  EXPECT_TRUE(t.rigidbody->useGravity()) << "dead, it falls under its own gravity";
  // Kill switches the gravity on at once through onDeath, but the input speed is cleared in the
  // steering's FixedUpdate, so that check needs one more step.
  Step();
  EXPECT_EQ(t.body->InputForwardVelocity(), 0);
}

TEST_F(RunnerBodyTest, EveryDepartureGivesOneJumpAndTheJumpedFallLands) {
  Ground(-10, 3, 0);
  Ground(3, 200, -3);  // a step down: leaving the edge is a departure
  TestRunner t = MakeRunner({0, 0, 0});
  int jumps = 0, lands = 0;
  auto j = t.body->onJump.Subscribe([&] { ++jumps; });
  auto l = t.body->onLand.Subscribe([&] { ++lands; });
  engine::EventCapture cap;
  Start();
  bool sawInAir = false;
  // The loop ends at the first landing. 200 steps of 0.02 s allow 4 s for the run to the edge and
  // the fall, and a landing that never comes fails the count below instead of hanging the test.
  for (int i = 0; i < 200 && lands == 0; ++i) {
    Step();
    sawInAir = sawInAir || t.body->inAir;
    EXPECT_LE(jumps, 1) << "no second request while airborne";
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(lands, 1);
  EXPECT_TRUE(sawInAir);
  EXPECT_FALSE(t.body->inAir);
  EXPECT_EQ(cap.Count("runnerJump"), 1);
  // A bounce after the landing would be a new departure and ask for a second jump, so these steps
  // also show that the body stays down.
  Step(20);
  EXPECT_EQ(jumps, 1) << "running on the flat asks for nothing";
}

TEST_F(RunnerBodyTest, TheJumpReplacesTheVelocityAlongTheRaisedForward) {
  TestRunner t = MakeRunner({0, 20, 0});
  Start();
  t.rigidbody->SetVelocity({3, -2, 6});
  // The jump is called directly and no step follows, because a step would overwrite the horizontal
  // velocity. Before it the speed along d is (-2 + 6) x 0.707 = 2.83, and the jump makes that 10.
  t.body->Jump();
  const float s = std::sqrt(0.5f);
  const Vector3 d(0, s, s);
  const Vector3 v = t.rigidbody->velocity();
  EXPECT_NEAR(glm::dot(v, d), 10, 1e-4f) << "jump speed along the jump direction";
  EXPECT_NEAR(v.x, 3, 1e-4f) << "the sideways part stays";
  EXPECT_TRUE(t.body->hasJustJumped);
}

TEST_F(RunnerBodyTest, TheHeadingIsTheTouchDownHeadingPlusTheStickTimesTheTurnAngle) {
  Ground(-10, 100);
  TestRunner t = MakeRunner({0, 0, 0});
  Start();
  t.body->SetOrientationY(10);
  // The event stores the yaw of this moment, so the 10 degrees must be set first. The stick then
  // gives 10 + 0.5 x 90 = 55.
  t.input->NotifyStartMovementInput();
  t.input->Stick = {0.5f, 0};
  Step();
  EXPECT_NEAR(t.body->OrientationY(), 55, 1e-3f);
  // The finger lifts: the stick keeps its last value, so the heading holds.
  Step(10);
  EXPECT_NEAR(t.body->OrientationY(), 55, 1e-3f);
  // A new touch re-bases it.
  t.input->NotifyStartMovementInput();
  // The base is now 55, so the same turn the other way gives 55 - 45 = 10. With the old base of 10
  // it would be -35.
  t.input->Stick = {-0.5f, 0};
  Step();
  EXPECT_NEAR(t.body->OrientationY(), 10, 1e-3f);
  Step();  // the body set this step's velocity before the heading turned
  const Vector3 v = t.body->Velocity();
  EXPECT_NEAR(std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg, 10, 0.1f) << "runs where it faces";
}

TEST_F(RunnerBodyTest, AFingerDragTurnsTheRunnerThroughTheTouchStick) {
  UniButton::RegisterTouchComponents();
  Ground(-10, 100);
  auto* stickObject = engine::GameObject::Create("Stick");
  auto* button = stickObject->AddComponent<UniButton::Button>();
  auto* controller = stickObject->AddComponent<UniButton::TouchButtonController>(
      [&](UniButton::TouchButtonController& c) { c.controlledButton = button; });
  auto* stick = stickObject->AddComponent<UniButton::TouchButtonController_Stick>([&](auto& s) {
    s.touchButtonController = controller;
    s.clampToAmplitude = true;
    s.keepTightStick = false;
  });
  TestRunner t = MakeRunner({0, 0, 0}, 10, [&](TestRunner& r) {
    r.root->AddComponent<Runner_Human_MovementController>([&](auto& h) {
      h.runner = r.runner;
      h.touchStick = stick;
    });
  });
  Start();
  // The yaw has to reach 10 before the press, because the press takes the current yaw as its new
  // base.
  t.movement->startOrientationY = 10;  // the heading an earlier drag left
  Step();
  ASSERT_NEAR(t.body->OrientationY(), 10, 1e-3f);
  float dpi = engine::Screen::dpi();
  if (dpi <= 0) dpi = engine::Screen::PhoneDpiForHeight(engine::Screen::height());
  const float halfAmplitude = 0.25f * dpi / 2.54f;  // a quarter of a centimetre: stick x 0.5
  const auto finger = [&](engine::InputEvent::EType type, engine::Vector2 at) {
    host.input().Inject({type, engine::InputEvent::EDevice::Finger, 3, engine::kScriptTouchSurface, at});
    Step();
  };
  finger(engine::InputEvent::EType::Press, {200, 300});
  finger(engine::InputEvent::EType::Move, {200 + halfAmplitude, 300});
  // The stick is copied in LateUpdate and steering reads it in FixedUpdate, so an extra step lets
  // the drag reach the heading.
  Step();
  EXPECT_NEAR(t.input->Stick.x, 0.5f, 0.02f);
  EXPECT_NEAR(t.body->OrientationY(), 55, 1.5f);
  finger(engine::InputEvent::EType::Release, {200 + halfAmplitude, 300});
  Step(5);
  EXPECT_NEAR(t.body->OrientationY(), 55, 1.5f) << "the heading holds once the finger lifts";
}

TEST(RunnerSpeedScale, GroundTimeTakesTheScaleFromHalfToDoubleOverAMinute) {
  using P = Runner_VelocityScaleProgressionWithGroundTime;
  EXPECT_FLOAT_EQ(P::ScaleForCredit(0, 0.5f, 2, 60), 0.5f);
  EXPECT_FLOAT_EQ(P::ScaleForCredit(30, 0.5f, 2, 60), 1.25f);
  EXPECT_FLOAT_EQ(P::ScaleForCredit(60, 0.5f, 2, 60), 2);
  EXPECT_FLOAT_EQ(P::ScaleForCredit(90, 0.5f, 2, 60), 2);
  float credit = 0;
  // 3000 steps of 0.02 s add up to 60 s, summed in floats, hence the loose tolerance. The 200 air
  // steps that follow cost 4 x 0.25 = 1 s.
  for (int i = 0; i < 3000; ++i) credit = P::AdvanceCredit(credit, true, 0.02f, 0.25f);
  EXPECT_NEAR(credit, 60, 1e-2f);
  for (int i = 0; i < 200; ++i) credit = P::AdvanceCredit(credit, false, 0.02f, 0.25f);
  EXPECT_NEAR(credit, 59, 1e-2f) << "4 s in the air cost 1 s of credit";
  EXPECT_EQ(P::AdvanceCredit(0.1f, false, 1, 0.25f), 0) << "never below nothing";
}

TEST_F(RunnerBodyTest, TheValueSpeedScaleFollowsTheManagersCurve) {
  TestRunner t = MakeRunner({0, 20, 0}, 50, [](TestRunner& r) {
    r.root->AddComponent<Runner_ValueFeature_SpeedScale>([&](auto& f) {
      f.runner = r.runner;
      f.valueCounter = r.runner->snowBall->valueCounter;
    });
  });
  EXPECT_FLOAT_EQ(t.body->velocityScale, 1.5f) << "value 50 of 0..100: halfway from 1 to 2";
  t.value->SetValue(500);
  // 500 lies far past the end of the range; carried on in a straight line the scale would be 6,
  // but it stops at 2.
  EXPECT_FLOAT_EQ(t.body->velocityScale, 2);
}

}  // namespace
}  // namespace Dashline2
