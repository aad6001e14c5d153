/*
 * Checks how the runner meets doors, obstacles and the kill height. A table feeds
 * ComputeCrossResult directly, and the other tests build a small world, start it and step it. The
 * fixture's MakeDoor gives a complete door whose box goes off on crossing, and DetectingRunner
 * adds the sweep, obstacle, kill height and value-to-zero components to a basic runner. Results
 * are read from the runner's value, its death state and the recorded events, so a capture is made
 * before the steps or calls it has to hear.
 */
#include "level_world/runner/runner_contacts.h"

#include <gtest/gtest.h>

#include <climits>

#include "level_world/runner/runner_test_support.h"
#include "level_world/terrain/kill_y.h"
#include "level_world/terrain/terrain_components.h"
#include "platform/core/event_log.h"

namespace Dashline2 {
namespace {

using engine::Vector3;
using testing::RunnerTest;
using testing::TestRunner;

struct CrossCase {
  int value;
  DoorValue door;
  int maxValue;
  int expected;
};

// One row stands for one rule of the door arithmetic. The inverse flag turns addition into
// subtraction and multiplication into division: 10 with an inverse 3 gives 10 / 3 = 3, cut down to
// a whole number, or 10 - 3 = 7.
TEST(RunnerCrossDoor, ResultsAreWorkedOutWideAndKeptBetweenNothingAndTheMaximum) {
  using O = OperationType;
  const CrossCase cases[] = {
      {40, {2, O::Multiplication, false}, 50, 50},  // 80, clamped to the maximum
      {3, {5, O::Addition, true}, 50, 0},           // -2, raised to nothing
      {7, {0, O::Multiplication, true}, 50, 0},     // a division by 0 gives 0
      {7, {-1, O::Multiplication, true}, 50, 0},    // -7, raised to nothing
      {10, {5, O::Addition, false}, 50, 15},
      {10, {3, O::Multiplication, true}, 50, 3},
      {10, {3, O::Addition, true}, 50, 7},
      {INT_MAX, {INT_MAX, O::Multiplication, false}, INT_MAX, INT_MAX},  // no wrap round
      {INT_MAX, {1, O::Addition, false}, INT_MAX, INT_MAX},
      {5, {-INT_MAX, O::Multiplication, false}, 50, 0},
      {9, {4, static_cast<O>(7), false}, 50, 9},  // another operation leaves the value
      {9, {4, O::Addition, false}, -5, 0},        // a negative maximum holds nothing
  };
  for (const CrossCase& c : cases) {
    // The message prints the row's inputs, because a failure inside the loop would otherwise not
    // tell which case broke.
    EXPECT_EQ(Runner_CrossDoor::ComputeCrossResult(c.value, c.door, c.maxValue), c.expected)
        << c.value << " op " << static_cast<int>(c.door.operationType) << " inverse " << c.door.inverseOperation
        << " by " << c.door.value;
  }
}

class RunnerContactsTest : public RunnerTest {
 protected:
  // A door across the strip at `z`; its collider goes as it turns crossed, as the crossed look does.
  Door* MakeDoor(float z, DoorValue value) {
    engine::World& w = host.world();
    w.BeginBatch();
    auto* go = engine::GameObject::Create("Door");
    // The runner's sweep filters by layer, so the door has to sit on the one named in
    // DetectingRunner's mask.
    go->layer = testing::kDoorLayer;
    go->transform()->SetPosition({0, 1, z});
    auto* box = go->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      // The box is 6 wide and only 0.1 deep, the kind of thin gate that a body moving in whole
      // steps could jump over.
      b.SetSize({6, 2, 0.1f});
      b.SetIsTrigger(true);
    });
    auto* v = go->AddComponent<Door_Value>([&](Door_Value& d) { d.doorValue = value; });
    auto* s = go->AddComponent<Door_State>();
    auto* door = go->AddComponent<Door>([&](Door& d) {
      d.value = v;
      d.state = s;
    });
    // The door and its cross part point at each other, so this link can be set only once both
    // exist.
    door->cross = go->AddComponent<Door_Cross>([&](Door_Cross& c) { c.door = door; });
    go->AddComponent<Door_Collider>([&](Door_Collider& c) { c.door = door; });
    w.EndBatch();
    // The lambda copies the box pointer because the local is gone when the state changes. The
    // subscription is stored in the fixture so that it outlives this call.
    subscriptions_.push_back(s->onStateChange.Subscribe([box] { box->SetEnabled(false); }));
    return door;
  }

  // A runner with its door detector (a box child) and its obstacle trigger parts.
  TestRunner DetectingRunner(Vector3 feet, int value) {
    return MakeRunner(feet, value, [](TestRunner& t) {
      auto* detector = engine::GameObject::Create("Detector");
      detector->transform()->SetParent(t.root->transform(), false);
      auto* box = detector->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
        b.SetSize({0.6f, 1, 0.2f});
        // Runner_BoxCastCollider needs this box for its measurements. Disabled, it doesn't act as
        // a collider of its own on the runner.
        b.SetEnabled(false);
      });
      detector->AddComponent<Runner_CrossDoor_Collider>([&](Runner_CrossDoor_Collider& c) {
        c.runner = t.runner;
        c.boxCollider = box;
        // The mask holds one bit for each layer, so the layer's index has to be shifted into place
        // and not assigned as it is.
        c.layerMask = 1 << testing::kDoorLayer;
      });
      // The runner gets a reference to its obstacle part here, and the part gets one back to the
      // runner.
      t.runner->obstacleCollider = t.root->AddComponent<Runner_ObstacleCollider>([&](auto& o) { o.runner = t.runner; });
      t.root->AddComponent<Runner_OnCollideObstacle_Death>([&](auto& d) { d.runner = t.runner; });
      t.root->AddComponent<Runner_SetValueToZeroOnDeath>([&](auto& d) { d.runner = t.runner; });
      t.root->AddComponent<Runner_KillY>([&](auto& k) { k.runner = t.runner; });
    });
  }

  std::vector<engine::Subscription> subscriptions_;
};

TEST_F(RunnerContactsTest, RunningThroughADoorCrossesItOnceAndLogsTheOperation) {
  Ground(-10, 100);
  Door* door = MakeDoor(3, {2, OperationType::Multiplication, false});
  TestRunner t = DetectingRunner({0, 0, 0}, 40);
  engine::EventCapture cap;
  Start();
  Step(100);
  // 40 x 2 is 80, above the limit of 50. A second crossing would also end at 50, so the value
  // alone can't show that the door counted once; the event count below does.
  EXPECT_EQ(t.value->Value(), 50) << "40 x 2 kept at the maximum";
  EXPECT_EQ(door->state->State(), DoorState::Crossed);
  // An ASSERT, because the lines after it dereference the record and must not run when there is
  // none.
  ASSERT_EQ(cap.Count("doorCrossed"), 1);
  const engine::EventRecord* r = cap.Last("doorCrossed");
  EXPECT_EQ(*r->Find("operation"), engine::EventValue("x"));
  EXPECT_EQ(*r->Find("operand"), engine::EventValue(2));
  EXPECT_EQ(*r->Find("before"), engine::EventValue(40));
  EXPECT_EQ(*r->Find("after"), engine::EventValue(50));
}

TEST_F(RunnerContactsTest, ADeadRunnerCrossesNothing) {
  TestRunner t = DetectingRunner({0, 20, 0}, 10);
  // The door is far from the runner and no step is run, so the direct call to Cross below is the
  // only way it could act.
  Door* door = MakeDoor(50, {5, OperationType::Addition, false});
  Start();
  t.runner->Kill("test");
  // Taken after the death, which has already emptied the value. A door that still counted would
  // turn 0 into 0 + 5 = 5.
  const int after = t.value->Value();
  t.runner->crossDoor->Cross(*door);
  EXPECT_EQ(t.value->Value(), after);
  EXPECT_EQ(after, 0) << "death empties the value";
}

TEST_F(RunnerContactsTest, TouchingAnObstacleKillsOnceAndEndsTheGame) {
  Ground(-10, 100);
  auto* obstacle = engine::GameObject::Create("Rock");
  // With a depth of 1 around z = 4, the rock's near face is at 3.5, straight ahead of the runner.
  obstacle->transform()->SetPosition({0, 0.5f, 4});
  obstacle->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.SetSize({2, 1, 1}); });
  obstacle->AddComponent<Obstacle_Collider>();
  // The runner's obstacle trigger, a child capsule a little wider than its solid sphere.
  TestRunner t = DetectingRunner({0, 0, 0}, 10);
  auto* trigger = engine::GameObject::Create("Obstacle Trigger");
  trigger->transform()->SetParent(t.root->transform(), false);
  trigger->AddComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
    c.SetIsTrigger(true);
    c.SetRadius(0.6f);
  });
  int deaths = 0;
  // The handle stays in a local so that the subscription lasts to the end of the test.
  auto d = t.runner->onDeath.Subscribe([&] { ++deaths; });
  engine::EventCapture cap;
  Start();
  // The steps go on after the contact, so a second death from the same rock would show in the
  // counter.
  Step(100);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(t.runner->IsDead());
  EXPECT_TRUE(game->IsGameOver());
  ASSERT_EQ(cap.Count("runnerDeath"), 1);
  EXPECT_EQ(*cap.Last("runnerDeath")->Find("cause"), engine::EventValue("obstacle"));
  EXPECT_EQ(*cap.Last("runnerDeath")->Find("distance"), engine::EventValue(0)) << "no distance counter in this runner";
}

TEST_F(RunnerContactsTest, FallingToTheKillHeightKillsAndLogsTheFall) {
  RegisterTerrainComponents();
  auto* killY = engine::GameObject::Create("KillY");
  killY->transform()->SetPosition({0, -5, 0});
  auto* kill = killY->AddComponent<KillY>();
  // The kill height is found through the manager, so the KillY object alone would not be enough.
  engine::GameObject::Create("KillYManager")->AddComponent<KillYManager>([&](KillYManager& m) { m.killY = kill; });
  TestRunner t = DetectingRunner({0, 0, 0}, 10);
  engine::EventCapture cap;
  Start();
  // No ground is laid, so the runner falls from the start. The loop ends with the death or after
  // 200 steps, so a death that never comes fails the next check and doesn't hang the test.
  for (int i = 0; i < 200 && !t.runner->IsDead(); ++i) Step();
  EXPECT_TRUE(t.runner->IsDead());
  EXPECT_LE(t.body->Position().y, -5 + 0.5f);
  EXPECT_EQ(*cap.Last("runnerDeath")->Find("cause"), engine::EventValue("fall"));
}

}  // namespace
}  // namespace Dashline2
