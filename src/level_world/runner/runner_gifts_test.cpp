/*
 * Tests the gift stack in two ways: ThrownIndices as plain arithmetic, and the whole component on
 * a runner that carries real gift objects. CarryingRunner builds the stack and leaves the
 * component in feature, which Shown reads, so it has to be called first. The tests then change the
 * value or kill the runner and compare the visible gifts with the copies under thrownRoot.
 */
#include "level_world/runner/runner_gifts.h"

#include <gtest/gtest.h>

#include "level_world/runner/runner_test_support.h"
#include "level_world/terrain/terrain_components.h"
#include "platform/core/event_log.h"

namespace Dashline2 {
namespace {

using testing::RunnerTest;
using testing::TestRunner;

TEST(RunnerGiftIndices, ADropThrowsTheGiftsAboveTheNewCountThatTheStackHas) {
  EXPECT_EQ(Runner_ValueFeature_Gifts::ThrownIndices(6, -4, 10), (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(Runner_ValueFeature_Gifts::ThrownIndices(8, -4, 10), (std::vector<int>{8, 9})) << "the list ends at 9";
  EXPECT_EQ(Runner_ValueFeature_Gifts::ThrownIndices(40, -20, 10), (std::vector<int>{9}))
      << "a first index past the list is clamped into it";
  // The old value was -2 + 3 = 1, so only gift 0 had been showing, although the new value lies
  // below the list.
  EXPECT_EQ(Runner_ValueFeature_Gifts::ThrownIndices(-2, -3, 10), (std::vector<int>{0}));
  EXPECT_TRUE(Runner_ValueFeature_Gifts::ThrownIndices(6, 4, 10).empty());
  EXPECT_TRUE(Runner_ValueFeature_Gifts::ThrownIndices(0, -5, 0).empty());
}

class RunnerGiftsTest : public RunnerTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the manager changed below comes from the base
    // fixture.
    RunnerTest::SetUp();
    RegisterTerrainComponents();
    thrownRoot = engine::GameObject::Create("Thrown Gifts")->transform();
    // Thrown copies get this parent, which lets the tests count them apart from the gifts in the
    // stack.
    manager->thrownGiftRoot = thrownRoot;
  }

  // A runner carrying a stack of `count` gifts, its value `value`.
  TestRunner CarryingRunner(int count, int value) {
    return MakeRunner({0, 20, 0}, value, [&](TestRunner& t) {
      std::vector<engine::Ref<Gift>> gifts;
      for (int i = 0; i < count; ++i) {
        auto* go = engine::GameObject::Create("Gift " + std::to_string(i));
        go->transform()->SetParent(t.heading, false);
        // Gifts are 0.2 apart and their boxes 0.18 high, so neighbours leave a gap of 0.02 and
        // don't overlap.
        go->transform()->SetLocalPosition({0, 1 + 0.2f * i, 0.4f});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.SetSize({0.3f, 0.18f, 0.3f}); });
        auto* body = go->AddComponent<Gift_Body>([&](Gift_Body& b) { b.rigidbodyComponent = rb; });
        auto* gift = go->AddComponent<Gift>([&](Gift& g) { g.body = body; });
        gift->throwing = go->AddComponent<Gift_Throwing>([&](Gift_Throwing& th) { th.gift = gift; });
        gift->killWhenOutOfGame = go->AddComponent<Gift_CleanWhenOutOfGame>([&](auto& c) { c.gift = gift; });
        // The order of adding is the order in the stack: index 0 is the lowest gift.
        gifts.emplace_back(gift);
      }
      feature = t.root->AddComponent<Runner_ValueFeature_Gifts>([&](Runner_ValueFeature_Gifts& f) {
        f.runner = t.runner;
        f.valueCounter = t.runner->snowBall->valueCounter;
        f.gifts = gifts;
      });
    });
  }

  int Shown() const {
    int n = 0;
    // Counts the visible gifts without saying which they are; the drop test checks the indices one
    // by one.
    for (const auto& g : feature->gifts) n += g->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }

  engine::Transform* thrownRoot = nullptr;
  Runner_ValueFeature_Gifts* feature = nullptr;
};

TEST_F(RunnerGiftsTest, ADropFromTenToSixThrowsTheTopFourAtOnce) {
  TestRunner t = CarryingRunner(10, 10);
  Start();
  Step();
  EXPECT_EQ(Shown(), 10);
  // Set before the drop, because a throw reads the runner's velocity at the moment the value
  // changes.
  t.rigidbody->SetVelocity({0, 0, 8});
  engine::EventCapture cap;
  t.value->SetValue(6);
  // No step is run in between, so this also proves that the stack changes inside SetValue itself.
  EXPECT_EQ(Shown(), 6);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(feature->gifts[i]->gameObject()->activeSelf(), i < 6) << "gift " << i;
  ASSERT_EQ(cap.Count("giftThrown"), 4);
  // An event is recorded for a gift even if its copy failed, so the copies are counted separately.
  ASSERT_EQ(thrownRoot->childCount(), 4);
  Step();
  for (engine::Transform* thrown : thrownRoot->children()) {
    auto* rb = thrown->gameObject()->GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(rb->isKinematic()) << "thrown gifts fly under physics";
    EXPECT_NEAR(rb->velocity().z, 8, 0.5f) << "with the runner's velocity";
  }
  EXPECT_EQ(feature->currentValue, 6);
  EXPECT_EQ(feature->targetValue, 6);
}

TEST_F(RunnerGiftsTest, ARiseShowsOneGiftAtOnceAndFillsTheRestSmoothly) {
  TestRunner t = CarryingRunner(10, 6);
  Start();
  Step();
  EXPECT_EQ(Shown(), 6);
  t.value->SetValue(10);
  // The count goes from 6 to 7 in the call itself, without waiting for an Update.
  EXPECT_EQ(Shown(), 7) << "gift 6 shows at once";
  Step(25);  // half a second: a little more than half way
  EXPECT_GT(Shown(), 7);
  // Strictly between 7 and 10 means 8 or 9 gifts, so the smoothed count has reached 7.5 but is
  // still under 9.5.
  EXPECT_LT(Shown(), 10) << "the rest follow the smoothed count";
  Step(100);
  EXPECT_EQ(Shown(), 10);
  EXPECT_EQ(feature->currentValue, 10) << "set exactly once close enough";
  EXPECT_EQ(feature->currentVelocity, 0);
  // A gain only shows gifts that are already in the stack and throws none.
  EXPECT_EQ(thrownRoot->childCount(), 0);
}

TEST_F(RunnerGiftsTest, DeathThrowsTheWholeStack) {
  TestRunner t = CarryingRunner(5, 5);
  t.root->AddComponent<Runner_SetValueToZeroOnDeath>([&](auto& d) { d.runner = t.runner; });
  Start();
  Step();
  // The death handler sets the value from 5 to 0, a change of -5, which throws indices 0 to 4
  // within this call.
  t.runner->Kill("test");
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(thrownRoot->childCount(), 5);
}

}  // namespace
}  // namespace Dashline2
