/*
 * Checks steering, jump pads, gravity volumes and swept detection by stepping a small physics
 * world. The plain movement tests write the stick value straight into the ball's input, whereas
 * the finger tests inject touches and let the real stick produce it. Expected numbers follow from
 * a 0.02 s step, 0.5 world units per stick unit, a corridor of 5 to either side and a forward
 * speed of 12. Tests with several cases clear the world between them but keep the game and the
 * manager.
 */
#include "snowball/ball/snow_ball_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/event_log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "snowball/ball/ball_test_support.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_cast_collider.h"
#include "toolkit/haptics/haptic_feedback.h"
#include "toolkit/haptics/haptics_components.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller.h"
#include "toolkit/touch/touch_button_controller_stick.h"
#include "toolkit/touch/touch_components.h"

namespace Avalanche2 {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::BallTest;
using testing::TestBall;

// A static box on `layer`, a trigger or a solid.
engine::GameObject* Box(const char* name, Vector3 position, Vector3 size, bool trigger, int layer) {
  auto* go = engine::GameObject::Create(name);
  go->layer = layer;
  go->transform()->SetPosition(position);
  go->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) {
    b.SetSize(size);
    b.SetIsTrigger(trigger);
  });
  return go;
}

// Shared setup for steering tests: the ball starts at a chosen x with the input already pressed,
// so a test only has to set Stick and step.
class MovementTest : public BallTest {
 protected:
  // A ball on the ground with the finger down at its x, the game started.
  TestBall PressedBall(float x) {
    Ground();
    TestBall t = MakeBall({x, 0.5f, 0});
    Start();
    // The press raises onDown, which makes the movement store the ball's x as its anchor. Targets
    // in these tests are measured from that x.
    t.input->SetPressed(true);
    return t;
  }
  // The sum of the stick-centre shifts the movement asks for while the token lives.
  engine::Subscription SumShifts(TestBall& t, float& sum) {
    // The caller must hold the returned token, since the counting ends with it, and sum must
    // outlive the token because it is captured by reference.
    return t.input->onMoveStickCenter.Subscribe([&sum](Vector2 m) { sum += m.x; });
  }
};

TEST_F(MovementTest, TheBallIsSentToItsTargetInOneStep) {
  TestBall t = PressedBall(2);
  EXPECT_EQ(t.movement->positionXOnDown, 2);
  t.input->Stick = 2;  // 2 stick units right: target 2 + 2 * 0.5 = 3
  Step();
  EXPECT_NEAR(t.body->LateralVelocity, 50, 1e-3f) << "1 unit over a 0.02 s step";
  EXPECT_NEAR(t.body->ForwardVelocity, 12, 1e-6f);
  EXPECT_NEAR(t.body->PositionX(), 3, 0.01f);
  // One step at speed 12 covers 0.24.
  EXPECT_GT(t.body->Position().z, 0.2f);
}

TEST_F(MovementTest, TheFingerUpGivesNoLateralVelocityAndNothingToRectify) {
  TestBall t = PressedBall(1);
  t.input->SetPressed(false);
  // A leftover stick value must have no effect: with the finger up the lateral velocity returns 0
  // before a desired position is stored, so the next step has nothing to compare and asks for no
  // shift.
  t.input->Stick = 5;
  float shifts = 0;
  auto sum = SumShifts(t, shifts);
  Step(3);
  EXPECT_EQ(t.body->LateralVelocity, 0);
  EXPECT_FALSE(t.movement->lastFrameHasADesiredPositionX);
  EXPECT_EQ(shifts, 0);
  EXPECT_NEAR(t.body->PositionX(), 1, 1e-3f);
}

TEST_F(MovementTest, PastTheCorridorEdgeTheStickCentreMovesWithTheFinger) {
  TestBall t = PressedBall(4.5f);
  float shifts = 0;
  auto sum = SumShifts(t, shifts);
  t.input->Stick = 10;  // target 4.5 + 5 = 9.5: 4.5 beyond the edge
  Step();
  EXPECT_NEAR(shifts, 9, 1e-4f) << "(9.5 - 5) / 0.5 stick units";
  EXPECT_NEAR(t.input->Stick, 1, 1e-4f) << "the cached value is corrected at once";
  EXPECT_EQ(t.movement->lastFrameDesiredPositionX, 5);
  // The corrected Stick of 1 now gives 4.5 + 0.5 = 5, exactly the edge, so no further edge shift
  // is needed.
  Step();
  EXPECT_NEAR(t.body->PositionX(), 5, 0.01f);
  // The finger turning back by a little moves the ball back at once.
  t.input->Stick -= 0.2f;
  // Stick is now about 0.8, so the target is 4.9 and the velocity about -0.1 / 0.02 = -5. Had the
  // 9 units stayed in the stick, the target would still lie beyond the edge and the ball would not
  // move.
  Step();
  EXPECT_LT(t.body->LateralVelocity, -4);
  EXPECT_NEAR(t.body->PositionX(), 4.9f, 0.01f);
}

TEST_F(MovementTest, SeveralStepsInOneFrameApplyTheEdgeFeedbackOnce) {
  TestBall t = PressedBall(4.5f);
  float shifts = 0;
  auto sum = SumShifts(t, shifts);
  t.input->Stick = 10;
  host.world().Frame(0.06);  // three physics steps, one reading of the finger
  // Taking the same shift in all three steps would add up to 27. The tolerance leaves room for the
  // small corrections made when the ball ends a step slightly off its target.
  EXPECT_NEAR(shifts, 9, 0.05f) << "each step sees the corrected stick, so the shift is not taken three times";
  EXPECT_NEAR(t.body->PositionX(), 5, 0.01f);
}

TEST_F(MovementTest, ABlockedBallGetsTheStickShiftedOntoWhereItStands) {
  TestBall t = PressedBall(2);
  Box("Wall", {4, 1, 0}, {1, 2, 40}, false, testing::kGroundLayer);  // its face at x = 3.5
  t.input->Stick = 2.8f;  // target 3.4: the ball (radius 0.5) stops against the wall at 3
  Step();
  // The measured position serves as the reference below, because the contact need not leave the
  // ball at exactly 3.
  const float blocked = t.body->PositionX();
  EXPECT_NEAR(blocked, 3.0f, 0.15f);
  // This step first compares the old target 3.4 with the blocked position near 3 and takes 0.4 /
  // 0.5 = 0.8 units off the stick. Stick drops to about 2, which gives a target of 2 + 1 = 3,
  // where the ball already stands.
  Step();
  EXPECT_NEAR(t.movement->lastFrameDesiredPositionX, blocked, 1e-4f)
      << "after the rectification the target is the blocked position";
  EXPECT_NEAR(t.body->LateralVelocity, 0, 0.01f);
}

TEST_F(MovementTest, OnlyTheRightwardVelocityIsCapped) {
  struct Case {
    float x, stick, velocity;
  };
  // To the left edge from 4: (-5 - 4) / 0.02; to the right edge from -4: 450, capped at 100.
  for (const Case& c : {Case{4, -20, -450}, Case{-4, 20, 100}, Case{0, 3, 75}}) {
    TestBall t = PressedBall(c.x);
    // The first two cases overshoot the corridor, with raw targets of -6 and 6 cut to -5 and 5.
    // The third stays inside: 1.5 / 0.02 = 75, below the cap.
    t.input->Stick = c.stick;
    Step();
    EXPECT_NEAR(t.body->LateralVelocity, c.velocity, 1e-2f) << c.x << " " << c.stick;
    // The ground and ball of this case must go before the next case builds its own. The game and
    // manager stay because the fixture goes on using them.
    for (auto* go : host.world().RootObjects()) {
      if (go != game->gameObject() && go != manager->gameObject()) engine::Object::Destroy(go);
    }
    Step();
  }
}

// Start is deliberately not called: FixedUpdate then returns before it writes any velocity, even
// though the input is pressed and its stick asks for x = 2.
TEST_F(MovementTest, NothingMovesBeforeTheGameStarts) {
  Ground();
  TestBall t = MakeBall({0, 0.5f, 0});
  t.input->SetPressed(true);
  t.input->Stick = 4;
  Step(5);
  EXPECT_NEAR(t.body->Position().z, 0, 1e-3f);
  EXPECT_NEAR(t.body->PositionX(), 0, 1e-3f);
}

TEST_F(MovementTest, SpeedScaleAndOverrideSetTheForwardSpeed) {
  TestBall t = PressedBall(0);
  t.movement->SpeedScale = 0.5f;
  EXPECT_EQ(t.movement->ForwardSpeed(), 6);
  // The override replaces the scaled speed altogether, so the SpeedScale of 0.5 still set does not
  // turn 30 into 15.
  t.movement->OverrideSpeed = true;
  t.movement->SpeedOverride = 30;
  EXPECT_EQ(t.movement->ForwardSpeed(), 30);
  Step();
  EXPECT_NEAR(t.rigidbody->velocity().z, 30, 0.5f);
}

// ---- the finger through the real stick ------------------------------------------------------

class HumanMovementTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    UniButton::RegisterTouchComponents();
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(50 * 2.54f);  // 50 pixels per centimetre: one stick unit is 25 pixels
  }
  // The screen's dpi is static state and would otherwise carry over into later tests.
  void TearDown() override { engine::Screen::SetDpi(0); }

  TestBall SteeredBall(float x, bool inverse) {
    Ground();
    TestBall t = MakeBall({x, 0.5f, 0});
    auto* go = engine::GameObject::Create("Stick");
    auto* button = go->AddComponent<UniButton::Button>();
    auto* controller = go->AddComponent<UniButton::TouchButtonController>(
        [&](UniButton::TouchButtonController& c) { c.controlledButton = button; });
    auto* stick = go->AddComponent<UniButton::TouchButtonController_Stick>([&](UniButton::TouchButtonController_Stick& s) {
      s.touchButtonController = controller;
      // The tests drag by 2 and by 8 stick units, so the stick must be free to read beyond one
      // unit.
      s.clampToAmplitude = false;
      s.keepTightStick = false;
    });
    // Awake takes the button from the stick's controller, which is why the button, controller and
    // stick are created and linked first.
    t.root->AddComponent<SnowBall_Human_Movement>([&](SnowBall_Human_Movement& h) {
      h.snowBall = t.ball;
      h.stick = stick;
      h.inverseControl = inverse;
    });
    Start();
    return t;
  }
  void Finger(engine::InputEvent::EType type, Vector2 p) {
    // Positions are in pixels, so with the dpi set above 50 of them make one centimetre of finger
    // travel.
    host.input().Inject({type, engine::InputEvent::EDevice::Finger, 0, engine::kScriptTouchSurface, p});
  }
};

TEST_F(HumanMovementTest, DraggingTheFingerMovesTheBallByTheScaledTravel) {
  TestBall t = SteeredBall(2, false);
  Finger(engine::InputEvent::EType::Press, {270, 480});
  // The finger is read in LateUpdate, after the movement's physics step, so a touch needs more
  // than one step to reach the ball.
  Step(2);
  EXPECT_TRUE(t.input->Pressed());
  EXPECT_NEAR(t.movement->positionXOnDown, 2, 1e-3f);
  Finger(engine::InputEvent::EType::Move, {320, 480});  // 1 cm: 2 stick units, 1 world unit
  Step(3);
  // Less the little that friction with the ground keeps the ball from reaching each step.
  EXPECT_NEAR(t.input->Stick, 2, 0.01f);
  // The anchor 2 plus 2 stick units at 0.5 each.
  EXPECT_NEAR(t.body->PositionX(), 3, 0.02f);
  Finger(engine::InputEvent::EType::Release, {320, 480});
  Step(3);
  EXPECT_FALSE(t.input->Pressed());
  EXPECT_EQ(t.body->LateralVelocity, 0);
}

TEST_F(HumanMovementTest, AtTheEdgeTurningTheFingerBackMovesTheBallBackEitherWayRound) {
  for (bool inverse : {false, true}) {
    TestBall t = SteeredBall(4, inverse);
    const float away = inverse ? -1.0f : 1.0f;  // the finger's direction towards the right edge
    Finger(engine::InputEvent::EType::Press, {270, 480});
    Step(2);
    // Inverted, the finger goes left and the stick reads -8, but the input still receives +8.
    // Either way the raw target is 4 + 4 = 8, so 6 units are shifted out and 2 remain, just enough
    // for the edge at 5.
    Finger(engine::InputEvent::EType::Move, {270 + away * 200, 480});  // 8 stick units: far past the edge
    Step(5);
    EXPECT_NEAR(t.body->PositionX(), 5, 0.02f) << inverse;
    // Five pixels are 0.2 units, leaving 1.8 and a target of 4.9. Without the shift the target
    // would be 7.9 and the ball would stay at the edge.
    Finger(engine::InputEvent::EType::Move, {270 + away * 195, 480});  // back by 0.2 stick units
    Step(3);
    EXPECT_NEAR(t.body->PositionX(), 4.9f, 0.02f) << (inverse ? "inverse" : "plain") << ": nothing stored up";
    // Lifting the finger lets the next round begin with a fresh press.
    Finger(engine::InputEvent::EType::Release, {270 + away * 195, 480});
    Step();
    for (auto* go : host.world().RootObjects()) {
      if (go != game->gameObject() && go != manager->gameObject()) engine::Object::Destroy(go);
    }
    Step();
  }
}

TEST_F(HumanMovementTest, ATeleportRestartsTheStickUnderTheFinger) {
  TestBall t = SteeredBall(0, false);
  Finger(engine::InputEvent::EType::Press, {270, 480});
  Step(2);
  Finger(engine::InputEvent::EType::Move, {320, 480});
  Step(3);
  ASSERT_NEAR(t.body->PositionX(), 1, 0.02f);
  int downs = 0;
  // Subscribed after the first press, so only presses caused by the teleport are counted.
  auto counting = t.input->onDown.Subscribe([&] { ++downs; });
  // The body moves before the input is reset, so the press that follows anchors at the new x.
  // Keeping the old anchor of 0 would pull the ball back towards the middle.
  t.movement->Teleport({-2, 0.5f, 30});
  // No step has run yet: the reset reads the finger again within the Teleport call itself.
  EXPECT_NEAR(t.input->Stick, 0, 1e-4f) << "the stick reads zero while the finger stays down";
  Step(3);
  EXPECT_NEAR(t.body->PositionX(), -2, 0.02f) << "the ball stays where it was put";
  EXPECT_EQ(downs, 1) << "the stick's restart is a new press: the ball re-anchors there";
  EXPECT_NEAR(t.movement->positionXOnDown, -2, 0.02f);
}

// ---- body, jump pads, gravity ---------------------------------------------------------------

TEST_F(MovementTest, AJumpPadLaunchesTheBallUpAndForwardAndThePushDecays) {
  struct Case {
    float forward, launch;
  };
  // At 12 the multiplier is 3, giving 36. At 30 the speed is capped to 24 with multiplier 5,
  // giving 120.
  for (const Case& c : {Case{12, 36}, Case{30, 120}}) {
    engine::GameObject::Create("Haptics")->AddComponent<UniHaptics::HapticFeedbackManager>(
        [](UniHaptics::HapticFeedbackManager& h) { h.simulateHapticWithVibrationOnAndroid = true; });
    TestBall t = PressedBall(0);
    t.movement->OverrideSpeed = true;
    t.movement->SpeedOverride = c.forward;
    auto* pad = Box("Pad", {0, 0.5f, 4}, {2, 1, 0.5f}, true, 0);
    pad->AddComponent<JumpPad_JumpTrigger>();
    engine::EventCapture events;
    // The pad's near face is at z = 3.75, reached in well under 60 steps at either speed; the
    // limit ends the loop if no jump happens.
    for (int i = 0; i < 60 && !events.Count("ballJump"); ++i) Step();
    const engine::EventRecord* jump = events.Last("ballJump");
    ASSERT_NE(jump, nullptr) << c.forward;
    EXPECT_EQ(*jump->Find("velocityY"), engine::EventValue(c.launch));
    EXPECT_EQ(*jump->Find("velocityZ"), engine::EventValue(c.launch));
    ASSERT_NE(events.Last("hapticFeedback"), nullptr);
    EXPECT_EQ(*events.Last("hapticFeedback")->Find("type"), engine::EventValue("Medium"));
    EXPECT_EQ(t.body->jumpHorizontalDrag, 6);
    Step();
    // One step of drag keeps 1 - 6 * 0.02 = 0.88 of the push, so 36 becomes 31.68 and 120 becomes
    // 105.6.
    EXPECT_NEAR(t.body->jumpHorizontalVelocity.z, c.launch * (1 - 6 * 0.02f), 1e-3f);
    // The decaying push is added to the driven forward speed: 12 + 31.68 = 43.68 in the first
    // case.
    EXPECT_NEAR(t.rigidbody->velocity().z, c.forward + c.launch * (1 - 6 * 0.02f), 0.5f);
    // Gravity takes only about 0.2 per step, so nearly all of the upward launch must remain.
    EXPECT_GT(t.rigidbody->velocity().y, c.launch - 1);
    for (auto* go : host.world().RootObjects()) {
      if (go != game->gameObject() && go != manager->gameObject()) engine::Object::Destroy(go);
    }
    Step();
  }
}

TEST_F(MovementTest, GravityPullsAlongTheReferentialsDown) {
  // There is no ground and the game is not started, so gravity alone sets the ball in motion.
  TestBall t = MakeBall({0, 10, 0});
  auto* tilt = engine::GameObject::Create("Tilt")->transform();
  tilt->SetRotation(engine::Euler(0, 0, 90));  // down becomes +x
  t.gravity->SetGravityReferential(tilt);
  Step(10);
  const Vector3 v = t.rigidbody->velocity();
  // Ten steps are 0.2 s of fall, about 1.96 along the tilted down.
  EXPECT_NEAR(v.x, 9.81f * 0.2f, 0.05f);
  EXPECT_NEAR(v.y, 0, 1e-3f) << "the referential's sideways axis is driven (to 0 here)";
}

TEST_F(MovementTest, LeavingOneOfTwoOverlappingGravityVolumesResetsGravity) {
  TestBall t = PressedBall(0);
  auto volume = [&](const char* name, float z0, float z1, Vector3 euler) {
    auto* referential = engine::GameObject::Create((std::string(name) + " referential").c_str())->transform();
    referential->SetRotation(engine::Euler(euler));
    // The box is built from its two z limits: A, from 4 to 10, is centred at 7 with length 6.
    auto* go = Box(name, {0, 1, (z0 + z1) / 2}, {10, 4, z1 - z0}, true, 0);
    go->AddComponent<Gravity_SetGravityTrigger>([&](Gravity_SetGravityTrigger& g) { g.newGravityReferential = referential; });
  };
  volume("A", 4, 10, {5, 0, 0});
  // B begins at 7 while A ends at 10, so the ball is inside both for 3 units and leaves A first.
  volume("B", 7, 16, {-5, 0, 0});
  engine::EventCapture events;
  auto referential = [&] { return t.gravity->gravityReferential->rotation(); };
  auto runTo = [&](float z) {
    // The count bounds the run if the ball stops; at 0.24 per step, z = 12.5 takes about 53 steps.
    for (int i = 0; i < 200 && t.body->Position().z < z; ++i) Step();
  };
  runTo(5.5f);
  EXPECT_LT(engine::Angle(referential(), engine::Euler(5, 0, 0)), 0.1f);
  runTo(9);
  EXPECT_LT(engine::Angle(referential(), engine::Euler(-5, 0, 0)), 0.1f);
  runTo(12.5f);
  EXPECT_LT(engine::Angle(referential(), engine::Quaternion(1, 0, 0, 0)), 0.1f) << "out of A, still in B: world down";
  // The three changes are entering A, entering B and leaving A; the run ends before B does.
  EXPECT_EQ(events.Count("gravityChange"), 3);
  const engine::EventRecord* last = events.Last("gravityChange");
  EXPECT_EQ(*last->Find("downY"), engine::EventValue(-1.0f));
}

TEST_F(MovementTest, ADeadBallFallsButIsNoLongerDriven) {
  TestBall t = PressedBall(0);
  Step(5);
  t.ball->Kill(false, 0);
  // Placed high and at rest so that the ground cannot stop the fall and any forward speed must
  // come from the movement. A driven ball would show 12 along z, while 10 steps of gravity alone
  // give about -1.96 along y.
  t.rigidbody->SetPosition({0, 20, 30});
  t.rigidbody->SetVelocity({0, 0, 0});
  Step(10);
  const Vector3 v = t.rigidbody->velocity();
  EXPECT_NEAR(v.z, 0, 1e-3f);
  EXPECT_LT(v.y, -1.5f);
}

// ---- swept detection ------------------------------------------------------------------------

class SweepTest : public MovementTest {
 protected:
  // The ball with a 1 x 1 x 1 detector on gates (the "Door" layer) at its centre.
  TestBall SweepingBall(float speed) {
    // The fastest sweep test covers over 86 units, so it needs a long ground.
    Ground(1000);
    TestBall t = MakeBall({0, 0.5f, 0}, 1, 0.5f, [](TestBall& b) {
      auto* d = engine::GameObject::Create("Detector");
      // Parented without keeping its world pose, the detector sits at the ball's centre and
      // travels with it.
      d->transform()->SetParent(b.root->transform(), false);
      auto* box = d->AddComponent<engine::BoxCollider>();
      box->SetEnabled(false);  // the sweep's shape only
      d->AddComponent<SnowBall_DebugCastCollider>([&](SnowBall_DebugCastCollider& c) {
        // The detector reaches the movement through this reference to learn of teleports.
        c.snowBall = b.ball;
        c.boxCollider = box;
        c.layerMask = 1 << testing::kGateLayer;
      });
    });
    t.movement->OverrideSpeed = true;
    t.movement->SpeedOverride = speed;
    Start();
    return t;
  }
};

TEST_F(SweepTest, AFastBallNeverPassesAThinGateUnseen) {
  // 48 units/s is 0.96 a step; gates 0.1 thick placed all along a step's span.
  TestBall t = SweepingBall(48);
  std::vector<std::string> names;
  // A spacing of 5.08 is five steps of 0.96 plus 0.28, so each gate meets the ball at a different
  // point of its step.
  for (int i = 0; i < 12; ++i) {
    names.push_back("Gate " + std::to_string(i));
    Box(names.back().c_str(), {0, 1, 20.0f + i * 5.08f}, {6, 2, 0.1f}, true, testing::kGateLayer);
  }
  engine::EventCapture events;
  Step(90);
  // Confirms that the ball has passed the whole row: 90 steps cover about 86.4, and the bound is
  // 80.96.
  ASSERT_GT(t.body->Position().z, 20 + 12 * 5.08f);
  for (const std::string& name : names) {
    bool seen = false;
    // A gate may be reported in several steps, so one matching record is enough. The name is
    // looked up only after the event matches, as other events may carry no collider.
    for (const auto& r : events.records) seen |= r.event == "ballSweepHit" && *r.Find("collider") == engine::EventValue(name);
    EXPECT_TRUE(seen) << name;
  }
}

TEST_F(SweepTest, AGateStillOverlappedIsReportedAgainAtEveryStep) {
  TestBall t = SweepingBall(0.5f);
  // The gate spans z from 0 to 2 and the detector from -0.5 to 0.5, so they overlap from the
  // start; four steps move the ball only 0.04.
  Box("Wide gate", {0, 1, 1}, {6, 2, 2}, true, testing::kGateLayer);
  engine::EventCapture events;
  Step(4);
  EXPECT_EQ(events.Count("ballSweepHit"), 4) << "one report per step while overlapping";
  (void)t;
}

TEST_F(SweepTest, ATeleportIsNotSweptAcross) {
  // Almost at rest, the ball cannot reach the gate at z = 20 by itself, so a hit could only come
  // from sweeping the jump.
  TestBall t = SweepingBall(0.0001f);
  Box("Between", {0, 1, 20}, {6, 2, 0.1f}, true, testing::kGateLayer);
  Step(2);
  engine::EventCapture events;
  t.movement->Teleport({0, 0.5f, 40});
  Step(3);
  EXPECT_EQ(events.Count("ballSweepHit"), 0);
  // Proves that the teleport took place, without which a count of zero would mean nothing.
  EXPECT_GT(t.body->Position().z, 39.9f);
}

TEST_F(SweepTest, FollowersJumpWithATeleportedBall) {
  TestBall t = SweepingBall(12);
  auto* target = engine::GameObject::Create("Camera target");
  auto* follow = target->AddComponent<UniCamera::PositionConstraint_LateUpdate>(
      [&](UniCamera::PositionConstraint_LateUpdate& p) {
        p.controlledTransform = target->transform();
        p.targetTransform = t.root->transform();
      });
  t.root->AddComponent<SnowBall_UpdateConstraintOnTeleport>([&](SnowBall_UpdateConstraintOnTeleport& u) {
    u.snowBall = t.ball;
    u.positionConstraint = follow;
  });
  Step();
  // No step follows before the check, so the follower's own LateUpdate cannot have moved it; only
  // the forced update raised by onTeleport can.
  t.movement->Teleport({3, 0.5f, 60});
  EXPECT_NEAR(glm::length(target->transform()->position() - Vector3(3, 0.5f, 60)), 0, 1e-4f)
      << "at once, not at the end of the frame";
}

}  // namespace
}  // namespace Avalanche2
