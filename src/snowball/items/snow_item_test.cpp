/*
 * Checks what hits and absorption do to the ball's value and to the item. Tests that need real
 * contact lay the ground, start the scene and step frames until the bodies meet. The others call
 * the ball's parts or the tilt function directly, so their results do not depend on physics
 * contacts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/event_log.h"
#include "snowball/items/track_test_support.h"

namespace Avalanche2 {
namespace {

using testing::TestBall;

class SnowItemTest : public testing::TrackTest {};

TEST_F(SnowItemTest, AHitCostsATenthAtLeastOneAndNeverGoesBelowZero) {
  // A tenth of 5 is 0.5, which floors to 0 and is raised to the minimum loss of 1, leaving 4. The
  // ball worth 1 loses its last point and dies.
  struct Case {
    int value, expected;
  } cases[] = {{100, 90}, {5, 4}, {10, 9}, {1, 0}};
  for (const Case& c : cases) {
    TestBall t = TrackBall({0, 0.5f, 0}, c.value);
    SnowItem* item = MakeItem({2, 0.5f, 0}, 5, true);
    t.ball->hitSnowItem->HitSnowItem(*item);
    EXPECT_EQ(t.value->Value(), c.expected) << c.value;
    EXPECT_EQ(t.ball->IsDead(), c.expected == 0) << c.value;
  }
}

TEST_F(SnowItemTest, RunningIntoASolidItemBouncesTheBallAndKnocksTheItemAway) {
  Ground();
  TestBall t = TrackBall({0, 0.5f, 0}, 100);
  // Placed 0.3 to the side, so the contact is off-centre.
  SnowItem* item = MakeItem({0.3f, 0.5f, 4}, 500, true);
  engine::EventCapture events;
  Start();
  Step(40);
  EXPECT_EQ(t.value->Value(), 90) << "one hit";
  ASSERT_EQ(events.Count("snowItemHit"), 1);
  EXPECT_EQ(*events.Last("snowItemHit")->Find("after"), engine::EventValue(90));
  EXPECT_TRUE(item->hit->knockedBack);
  EXPECT_FALSE(item->body->rigidbodyComponent->isKinematic());
  EXPECT_GT(item->body->Position().y, 1.0f) << "sent into the air";
  EXPECT_EQ(t.body->bounceDrag, 8.0f);
}

TEST_F(SnowItemTest, TheKnockBackLeavesTheHorizontalPartUnscaled) {
  const engine::Vector3 d = SnowItem_Hit::TiltUpNormalizedHorizontalPlaneVector({1, 0, 0}, 45);
  // The vector before normalising is (1, 0.7071, 0), and atan(0.7071) is 35.26 degrees rather than
  // the 45 passed in.
  EXPECT_NEAR(std::atan2(d.y, d.x) * 180 / M_PI, 35.26, 0.01);
  const engine::Vector3 up = SnowItem_Hit::TiltUpNormalizedHorizontalPlaneVector({0, 0, 0}, 45);
  EXPECT_NEAR(up.y, 1, 1e-6) << "a vertically aligned hit goes straight up";
}

TEST_F(SnowItemTest, AnAbsorbedItemAddsItsValueAtOnceAndIsPulledInOver04Seconds) {
  Ground();
  TestBall t = TrackBall({0, 0.5f, 0}, 70);
  SnowItem* item = MakeItem({0, 0.5f, 3}, 30, false);
  // This reference turns false once the item is destroyed, which the raw pointer cannot show.
  engine::Ref<SnowItem> alive(item);
  int change = 0;
  auto sub = t.value->onValueChange.Subscribe([&](int c) { change = c; });
  engine::EventCapture events;
  Start();
  // The frame of first contact is not assumed: the loop stops when the value changes, or after 60
  // frames if it never does.
  int frames = 0;
  while (t.value->Value() == 70 && frames < 60) Step(1), ++frames;
  EXPECT_EQ(t.value->Value(), 100);
  EXPECT_EQ(change, 30);
  EXPECT_EQ(item->state->State(), SnowItemState::Attracted);
  EXPECT_EQ(item->valueCounter->state->State(), ValueCounterState::CutOff);
  // Alive after 18 frames and gone after 22, so the end of the pull-in is bracketed rather than
  // tied to one exact frame.
  Step(18);
  EXPECT_TRUE(alive) << "still on its way in";
  Step(4);
  EXPECT_FALSE(alive) << "gone 0.4 s after absorption";
  EXPECT_EQ(events.Count("snowAbsorbed"), 1);
}

TEST_F(SnowItemTest, AnItemAbsorbedTwiceCountsOnce) {
  TestBall t = TrackBall({0, 0.5f, 0}, 10);
  // Thirty units away, out of the absorber's reach, so both absorptions come from the calls below.
  SnowItem* item = MakeItem({0, 0.5f, 30}, 5, false);
  engine::EventCapture events;
  t.ball->absorber->Absorb(*item->absorbable);
  t.ball->absorber->Absorb(*item->absorbable);
  EXPECT_EQ(t.value->Value(), 15);
  EXPECT_EQ(events.Count("snowAbsorbed"), 1);
}

TEST_F(SnowItemTest, AnImmediateItemVanishesInTheFrameOfItsAbsorption) {
  TestBall t = TrackBall({0, 0.5f, 0}, 10);
  SnowItem* item = MakeItem({0, 0.5f, 30}, 5, false, true);
  engine::Ref<SnowItem> alive(item);
  t.ball->absorber->Absorb(*item->absorbable);
  // Death is marked within the Absorb call, but the object itself goes only with the next step.
  EXPECT_TRUE(item->dead);
  EXPECT_EQ(t.value->Value(), 15);
  Step(1);
  EXPECT_FALSE(alive);
}

TEST_F(SnowItemTest, AnAbsorbableWithoutASnowItemAddsNothing) {
  TestBall t = TrackBall({0, 0.5f, 0}, 10);
  auto* other = engine::GameObject::Create("Other")->AddComponent<Absorbable>();
  int heard = 0;
  auto sub = other->onAbsorption.Subscribe([&](Absorber&) { ++heard; });
  t.ball->absorber->Absorb(*other);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(t.value->Value(), 10);
}

}  // namespace
}  // namespace Avalanche2
