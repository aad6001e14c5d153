/*
 * Tests the finish run with balls on a track and the bonus row with hand-built blocks. The melting
 * tests share a helper that fixes the loss rate, crosses the line and attaches the melting; they
 * then step and read the ball. The block tests check the static formulas first, then a whole block
 * from index to label and renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/event_log.h"
#include "snowball/finish/bonus_block.h"
#include "snowball/items/track_test_support.h"

namespace Avalanche2 {
namespace {

using testing::TestBall;

class FinishTest : public testing::TrackTest {
 protected:
  // The ball crosses the line at `value` and melts at a constant `rate` per second.
  SnowBall_LevelFinish_LoseValueBySecond* Melting(TestBall& t, float rate) {
    // The rate is the curve's height times this maximum, so 25 is set as 0.025 x 1000.
    manager->levelFinish_ValueLossMaxBySeconds = 1000;
    manager->levelFinish_ValueLossProgressionByTime = engine::AnimationCurve::Constant(0, 100, rate / 1000);
    // Crossing comes before the first melting step: the melting's floor depends on the recorded
    // value, and an unrecorded 0 would let a full-size ball melt away.
    t.ball->levelFinish->StartLevelFinish();
    return t.root->AddComponent<SnowBall_LevelFinish_LoseValueBySecond>(
        [&](SnowBall_LevelFinish_LoseValueBySecond& m) { m.snowBall = t.ball; });
  }
};

// A step lasts 0.02 s, so 25 per second is 0.5 a step: the first takes floor(0.5) = 0, the second
// floor(0.5 + 0.5) = 1.
TEST_F(FinishTest, FractionsOfTheLossCarryOverFromStepToStep) {
  TestBall t = TrackBall({0, 0.5f, 0}, 100);
  Melting(t, 25);
  Step(1);
  EXPECT_EQ(t.value->Value(), 100) << "0.5 carried";
  Step(1);
  EXPECT_EQ(t.value->Value(), 99);
}

// At 5000 per second a step takes 100, so 30 steps exceed what either ball holds. The one that
// crossed at 1000 stops at its floor of 1; the one at 999 has a floor of 0 and runs out on its
// tenth step.
TEST_F(FinishTest, AFullSizeBallNeverMeltsAwayAndASmallerOneCompletesTheLevel) {
  TestBall full = TrackBall({-5, 0.5f, 0}, 1000);
  Start();
  Melting(full, 5000);
  Step(30);
  EXPECT_EQ(full.value->Value(), 1);
  EXPECT_FALSE(full.ball->IsDead());

  TestBall small = TrackBall({5, 0.5f, 0}, 999);
  Melting(small, 5000);
  Step(30);
  EXPECT_TRUE(small.ball->IsDead());
  EXPECT_EQ(game->State(), GameFramework::EGameState::LevelCompleted) << "a death after the line completes";
}

TEST_F(FinishTest, TheMeltingStopsOnceTheBallIsDead) {
  TestBall t = TrackBall({0, 0.5f, 0}, 100);
  Start();
  Melting(t, 100);
  t.ball->Kill(true, 0);
  int writes = 0;
  // Subscribed after the kill, so only writes from the steps below count; a melting that went on
  // would take 2 in each.
  auto sub = t.value->onValueChange.Subscribe([&](int) { ++writes; });
  Step(10);
  EXPECT_EQ(writes, 0);
}

TEST_F(FinishTest, OnlyTheFirstContactWithTheLineCounts) {
  TestBall t = TrackBall({0, 0.5f, 0}, 300);
  engine::EventCapture events;
  t.ball->levelFinish->StartLevelFinish();
  t.value->SetValue(200);
  t.ball->levelFinish->StartLevelFinish();
  EXPECT_EQ(t.ball->levelFinish->crossLineValue->Value, 300);
  EXPECT_EQ(events.Count("finishCrossed"), 1);
  EXPECT_EQ(t.ball->levelFinish->state->State(), LevelFinishState::LevelEndGame);
}

TEST_F(FinishTest, TheFinishSpeedHoldsWhileItsPartIsEnabled) {
  TestBall t = TrackBall({0, 0.5f, 0}, 10);
  auto* speed = t.root->AddComponent<SnowBall_LevelFinish_OverrideSpeed>(
      [&](SnowBall_LevelFinish_OverrideSpeed& s) { s.snowBall = t.ball; });
  EXPECT_TRUE(t.movement->OverrideSpeed);
  EXPECT_EQ(t.movement->SpeedOverride, 30);
  speed->SetEnabled(false);
  EXPECT_FALSE(t.movement->OverrideSpeed);
}

// The hues passed here run from 0 (red) to 0.5 (cyan). Hue 0.5 gives x = 3 and f = 0, which the
// default case turns into {0, 1, 1, 1}.
engine::Color Hsv(float h) {
  // Saturation and brightness 1: the six sectors of the hue.
  const float x = h * 6;
  const float f = x - std::floor(x);
  switch (static_cast<int>(x) % 6) {
    case 0: return {1, f, 0, 1};
    case 1: return {1 - f, 1, 0, 1};
    case 2: return {0, 1, f, 1};
    default: return {0, 1 - f, 1, 1};
  }
}

TEST_F(FinishTest, BlocksRunFromCyanToRedWithTheirMultipliers) {
  auto* m = engine::GameObject::Create("Bonus")->AddComponent<BonusBlockManager>();
  struct Case {
    int index;
    float value;
  } cases[] = {{0, 1.0f}, {5, 1.5f}, {19, 2.9f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(BonusBlock_IndexFeature_Value::ComputeValue(c.index), c.value, 1e-5);
    const engine::Color got = BonusBlock_IndexFeature_Color::ComputeColor(c.index);
    // Cyan is hue 0.5 and red hue 0, so the hue falls evenly along the row: index 5 gives 0.5 x (1
    // - 5/19) = 0.368, a green with some blue.
    const engine::Color want = Hsv(0.5f * (1 - c.index / 19.0f));
    EXPECT_NEAR(got.r, want.r, 1e-4) << c.index;
    EXPECT_NEAR(got.g, want.g, 1e-4) << c.index;
    EXPECT_NEAR(got.b, want.b, 1e-4) << c.index;
    EXPECT_EQ(got.a, 1);
  }
  // With one block, index / (count - 1) would divide by zero, so the share is fixed at 1.
  m->bonusBlockCount = 1;
  const engine::Color single = BonusBlock_IndexFeature_Color::ComputeColor(0);
  EXPECT_EQ(single, (engine::Color{1, 0, 0, 1})) << "a row of one takes the end colour";
}

TEST_F(FinishTest, ABlockShowsItsMultiplierColourAndLight) {
  engine::GameObject::Create("Bonus")->AddComponent<BonusBlockManager>();
  engine::World& w = host.world();
  w.BeginBatch();
  auto* root = engine::GameObject::Create("Block");
  auto* block = root->AddComponent<BonusBlock>();
  // The index is written straight to the field, without an event, so value and colour must come
  // from the features' first reaction on being enabled.
  block->index = root->AddComponent<BonusBlock_Index>([](BonusBlock_Index& i) { i.index = 5; });
  block->value = root->AddComponent<BonusBlock_Value>();
  block->color = root->AddComponent<BonusBlock_Color>();
  block->activation = root->AddComponent<BonusBlock_Activation>();
  auto* renderer = root->AddComponent<engine::MeshRenderer>();
  auto* label = root->AddComponent<engine::TextLabel>();
  auto own = [block](auto& f) { f.bonusBlock = block; };
  root->AddComponent<BonusBlock_IndexFeature_Value>(own);
  root->AddComponent<BonusBlock_IndexFeature_Color>(own);
  root->AddComponent<BonusBlock_ValueFeature_Text>([&](BonusBlock_ValueFeature_Text& f) {
    f.bonusBlock = block;
    f.text = label;
  });
  root->AddComponent<BonusBlock_ColorFeature_MeshRenderer>([&](BonusBlock_ColorFeature_MeshRenderer& f) {
    f.bonusBlock = block;
    f.meshRenderer = renderer;
  });
  root->AddComponent<BonusBlock_ActivationFeature_MeshRenderer>([&](BonusBlock_ActivationFeature_MeshRenderer& f) {
    f.bonusBlock = block;
    f.meshRenderer = renderer;
  });
  w.EndBatch();
  EXPECT_EQ(label->text, "x1.5");
  EXPECT_EQ(renderer->propertyBlock().GetColor("_Color"), BonusBlock_IndexFeature_Color::ComputeColor(5));
  EXPECT_EQ(renderer->propertyBlock().GetColor("_EmissionColor"), engine::Color::black());
  engine::EventCapture events;
  block->Activate();
  block->Activate();
  // The colour and activation features write to the same renderer from property blocks of their
  // own, so neither may wipe the other's property.
  EXPECT_EQ(renderer->propertyBlock().GetColor("_EmissionColor"), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(renderer->propertyBlock().GetColor("_Color"), BonusBlock_IndexFeature_Color::ComputeColor(5))
      << "the other override survives";
  ASSERT_EQ(events.Count("bonusBlockReached"), 1);
  EXPECT_EQ(*events.Last("bonusBlockReached")->Find("index"), engine::EventValue(5));
}

}  // namespace
}  // namespace Avalanche2
