/*
 * Checks the rules around a ball's life: how its value sets the radius, how it dies and is
 * revived, and what other objects do in response. Most of the reactions are expected inside the
 * call that causes them (SetValue, Kill or Revive), so those checks run without a Step. Event and
 * log captures are created before the action they watch, in one test even before the ball itself.
 */
#include "snowball/ball/snow_ball.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/activator.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "snowball/ball/ball_test_support.h"
#include "snowball/ball/main_snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"

namespace Avalanche2 {
namespace {

using testing::BallTest;
using testing::TestBall;

TEST_F(BallTest, TheRadiusFollowsTheValueBetweenItsBounds) {
  struct Case {
    int value;
    float radius;
  };
  // The value is taken as a fraction of the way from 1 to 1000 and clamped at both ends. For 500
  // that is 499 / 999 = 0.4995, and 0.5 + 3.5 * 0.4995 = 2.248.
  for (const Case& c : {Case{-50, 0.5f}, Case{1, 0.5f}, Case{500, 2.2482f}, Case{1000, 4}, Case{5000, 4}}) {
    EXPECT_NEAR(manager->ComputeRadiusFromValue(c.value), c.radius, 1e-3f) << c.value;
  }
  // A curve shapes the growth: here the ball reaches full size halfway.
  manager->radiusProgressionCurve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
  // Value 600 is about 0.6 of the way, past the curve's last key at 0.5, where the curve holds its
  // end value of 1.
  EXPECT_NEAR(manager->ComputeRadiusFromValue(600), 4.0f, 1e-5f);
  // 249 / 999 is the plain fraction; this curve doubles it, which is the same as dividing by
  // 499.5.
  EXPECT_NEAR(manager->ComputeRadiusFromValue(250), 0.5f + 3.5f * (249.0f / 499.5f), 1e-3f);
  // The curve is still set here, yet radius 2.25 gives exactly (2.25 - 0.5) / 3.5 = 0.5: the
  // percent is linear in the radius and ignores the curve.
  EXPECT_NEAR(manager->GetRadiusPercent(0.5f), 0, 1e-6f);
  EXPECT_NEAR(manager->GetRadiusPercent(2.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(manager->GetRadiusPercent(9), 1, 1e-6f);
}

TEST_F(BallTest, TheJumpPadVelocityGrowsWithTheForwardVelocityUpToItsCap) {
  struct Case {
    float forward, jump;
  };
  // The growth is not proportional: the jump is 3 times the forward velocity at 6 and 12, 4 times
  // at 18 and 5 times at 24. From there 120 is the ceiling, so 30 gives no more.
  for (const Case& c : {Case{6, 18}, Case{12, 36}, Case{18, 72}, Case{24, 120}, Case{30, 120}}) {
    EXPECT_NEAR(manager->ComputeJumpPadJumpVelocity(c.forward), c.jump, 1e-3f) << c.forward;
  }
}

// Writes what happened, in order: the hub's game over, the ball's state when the death event
// runs, and the death event itself.
struct KillTrace {
  std::vector<std::string> seen;
  std::vector<engine::Subscription> held;
  // The callbacks capture this and the ball by reference, so a trace must stay where it was built
  // and the ball must outlive any event that can still reach it.
  KillTrace(SnowBall& ball) {
    held.push_back(GameFramework::Game::onGameOver.Subscribe([this, &ball] {
      seen.push_back(std::string("gameOver dead=") + (ball.IsDead() ? "1" : "0"));
    }));
    held.push_back(ball.onSnowBallDeath.Subscribe([this, &ball] {
      seen.push_back(std::string("death dead=") + (ball.IsDead() ? "1" : "0") +
                     " destroyed=" + (ball.IsDestroyed() ? "1" : "0"));
    }));
  }
};

TEST_F(BallTest, KillTellsTheHubFirstThenMarksTheBallDeadThenRaisesTheDeath) {
  TestBall t = MakeBall({0, 0.5f, 0});
  Start();
  KillTrace trace(*t.ball);
  engine::EventCapture events;
  t.ball->Kill(false, 0);
  // A game over listener that asks IsDead still gets false, while a death listener gets true.
  // Swapping the two steps inside Kill would change what both kinds of listener see.
  EXPECT_EQ(trace.seen, (std::vector<std::string>{"gameOver dead=0", "death dead=1 destroyed=0"}));
  EXPECT_TRUE(game->IsGameOver());
  ASSERT_EQ(events.Count("ballKill"), 1);
  // A dead ball dies only once: several lethal events in one step end the run once.
  t.ball->Kill(true, -3);
  EXPECT_EQ(trace.seen.size(), 2u);
  EXPECT_FALSE(t.ball->IsDestroyed());
  EXPECT_EQ(events.Count("ballKill"), 1);
}

TEST_F(BallTest, TheValueKillsTheBallAtZeroOrBelowWithTheLethalChange) {
  struct Case {
    int from, to;
    bool dies;
  };
  for (const Case& c : {Case{3, -2, true}, Case{3, 0, true}, Case{3, 1, false}}) {
    TestBall t = MakeBall({0, 0.5f, 0}, c.from, 0.5f, [](TestBall& b) {
      b.root->AddComponent<SnowBall_ValueFeature_DieWhenLessThanZero>([&](SnowBall_ValueFeature_DieWhenLessThanZero& d) {
        d.valueCounter = b.ball->valueCounter;
        d.snowBall = b.ball;
      });
    });
    engine::EventCapture events;
    // The death has to happen inside SetValue; no Step runs before the checks.
    t.value->SetValue(c.to);
    EXPECT_EQ(t.ball->IsDead(), c.dies) << c.from << " -> " << c.to;
    // A surviving ball skips the clean-up below, which works because the survivor is the last
    // case.
    if (!c.dies) continue;
    EXPECT_TRUE(t.ball->IsDestroyed());
    const engine::EventRecord* kill = events.Last("ballKill");
    // Stops the test here on a missing record, since the next lines dereference it.
    ASSERT_NE(kill, nullptr);
    // The loss is recorded as a signed change: 3 to -2 gives -5, and 3 to 0 gives -3.
    EXPECT_EQ(*kill->Find("valueLost"), engine::EventValue(c.to - c.from));
    EXPECT_EQ(*kill->Find("destroy"), engine::EventValue(true));
    engine::Object::Destroy(t.root);
    Step();
  }
}

TEST_F(BallTest, ABallEnabledWithNoValueDiesAtOnceWithNothingLost) {
  // Must come before MakeBall, because the ball dies while it is being made and a later capture
  // would miss the record.
  engine::EventCapture events;
  TestBall t = MakeBall({0, 0.5f, 0}, 0, 0.5f, [](TestBall& b) {
    b.root->AddComponent<SnowBall_ValueFeature_DieWhenLessThanZero>([&](SnowBall_ValueFeature_DieWhenLessThanZero& d) {
      d.valueCounter = b.ball->valueCounter;
      d.snowBall = b.ball;
    });
  });
  EXPECT_TRUE(t.ball->IsDead());
  ASSERT_NE(events.Last("ballKill"), nullptr);
  // No change led to this death, so the recorded loss is 0.
  EXPECT_EQ(*events.Last("ballKill")->Find("valueLost"), engine::EventValue(0));
}

TEST_F(BallTest, WithRespawnOnButNoRespawnPartTheRunEndsWithALogLine) {
  TestBall t = MakeBall({0, 0.5f, 0});
  manager->respawnOnDeath = true;
  Start();
  engine::LogCapture log;
  t.ball->Kill(false, 0);
  EXPECT_TRUE(log.ContainsPart("SnowBall : Kill : respawnOnDeath is set but Ball has no respawn part"));
  // The missing part does not keep the ball alive: after the log line the kill goes on to the
  // normal game over.
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_TRUE(t.ball->IsDead());
}

TEST_F(BallTest, TheDestroyedActivatorShowsIndexOneOnlyForADestroyedBall) {
  for (bool destroy : {false, true}) {
    TestBall t = MakeBall({0, 0.5f, 0});
    auto* go = engine::GameObject::Create("Look");
    auto* activator = go->AddComponent<UniActivation::Activator>([](UniActivation::Activator& a) {
      // Two groups, so that index 0 can stand for the intact look and index 1 for the destroyed
      // one.
      a.activationGroups.resize(2);
    });
    go->AddComponent<SnowBall_IsDestroyedActivator>([&](SnowBall_IsDestroyedActivator& d) {
      d.snowBall = t.ball;
      d.activator = activator;
    });
    EXPECT_EQ(activator->SelectedIndex(), 0);
    t.ball->Kill(destroy, 0);
    // Both passes leave the ball dead, but only Kill(true, ...) switches the look: the activator
    // follows IsDestroyed and not IsDead.
    EXPECT_EQ(activator->SelectedIndex(), destroy ? 1 : 0);
    t.ball->Revive();  // a continue: intact again
    EXPECT_FALSE(t.ball->IsDead());
    EXPECT_EQ(activator->SelectedIndex(), 0);
    engine::Object::Destroy(t.root);
    engine::Object::Destroy(go);
    Step();
  }
}

TEST_F(BallTest, ACounterSwitchesItsLookAsTheMainBallsValuePassesItsOwn) {
  TestBall t = MakeBall({0, 0.5f, 0}, 10);
  auto* go = engine::GameObject::Create("Obstacle counter");
  auto* value = go->AddComponent<ValueCounter_Value>([](ValueCounter_Value& v) { v.value = 10; });
  auto* counter = go->AddComponent<ValueCounter>([&](ValueCounter& c) { c.value = value; });
  auto* activator = go->AddComponent<UniActivation::Activator>([](UniActivation::Activator& a) {
    a.activationGroups.resize(2);
  });
  go->AddComponent<MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator>(
      [&](MainSnowBall_ValueFeature_LessThanMainSnowBallValueActivator& f) {
        f.valueCounter = counter;
        f.activator = activator;
      });
  EXPECT_EQ(activator->SelectedIndex(), 1) << "equal values: the ball can take it";
  // 9 against the counter's own 10 is less, so the index drops to 0.
  t.value->SetValue(9);
  EXPECT_EQ(activator->SelectedIndex(), 0);
  // This time the counter's own value moves and the ball stays at 9; the index must follow changes
  // on either side.
  value->SetValue(5);
  EXPECT_EQ(activator->SelectedIndex(), 1);
}

TEST_F(BallTest, TheHudShowsTheMainBallsValueAndHidesWithoutABall) {
  auto* panel = engine::GameObject::Create("Value pill");
  auto* label = engine::GameObject::Create("Value");
  label->transform()->SetParent(panel->transform(), false);
  auto* text = label->AddComponent<engine::ui::Text>();
  // Added while no ball exists, so the hiding has to happen as the component is enabled.
  label->AddComponent<MainSnowBall_ValueText>([&](MainSnowBall_ValueText& v) {
    v.text = text;
    v.panel = panel;
  });
  EXPECT_FALSE(panel->activeSelf()) << "no snowball game here: the pill goes";

  TestBall t = MakeBall({0, 0.5f, 0});
  // The test shows the panel again itself. The label is its child, so this activates it too, and
  // the text must then match the ball's value without a Step.
  panel->SetActive(true);
  EXPECT_EQ(text->text(), std::to_string(t.value->Value()));
  t.value->SetValue(137);
  EXPECT_EQ(text->text(), "137");
}

TEST_F(BallTest, TheCameraFollowStopsWhereTheMainBallDied) {
  TestBall t = MakeBall({0, 0.5f, 0});
  auto* target = engine::GameObject::Create("Camera target");
  auto* follow = target->AddComponent<UniCamera::PositionConstraint_FixedUpdate>(
      [&](UniCamera::PositionConstraint_FixedUpdate& p) {
        p.controlledTransform = target->transform();
        p.targetTransform = t.root->transform();
      });
  target->AddComponent<Camera_DeactivateOnMainSnowBallDeath>(
      [&](Camera_DeactivateOnMainSnowBallDeath& c) { c.positionConstraint = follow; });
  // Lets the constraint follow the living ball for a step before the kill.
  Step();
  t.ball->Kill(false, 0);
  const engine::Vector3 at = target->transform()->position();
  // Moves the dead ball far away, so a constraint that was still running would visibly drag the
  // target along within the next steps.
  t.rigidbody->SetPosition({3, 4, 50});
  Step(3);
  EXPECT_FALSE(follow->enabled());
  // Exact equality, because a stopped constraint does not write the position at all.
  EXPECT_EQ(target->transform()->position(), at);
  t.ball->Revive();  // a continue: the view follows the ball again, from where it is now
  EXPECT_TRUE(follow->enabled());
  // No Step lies between Revive and this check, so the target must already have been brought to
  // the ball's z during the call.
  EXPECT_NEAR(target->transform()->position().z, t.root->transform()->position().z, 1e-4);
}

}  // namespace
}  // namespace Avalanche2
