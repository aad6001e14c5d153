/*
 * Checks the doors' arithmetic and signs as plain functions, then puts a door and a rolling ball
 * into a test world to check labels, crossing and death. MakeDoor and RollingBall build the scene
 * before Start, and Step then advances it until the ball has passed the door. The two builders
 * share one layer, which is how the ball's detector finds the door.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "snowball/ball/ball_test_support.h"
#include "snowball/doors/door_components.h"
#include "snowball/doors/door_features.h"
#include "snowball/doors/snow_ball_cross_door.h"

namespace Dashline2 {
namespace {

struct Case {
  int a, b;
  OperationType type;
  bool inverse;
  int expected;
  const char* what;
};

TEST(OperationUtility, ComputesEveryOperationSaturatedTo32Bits) {
  const auto add = OperationType::Addition, mul = OperationType::Multiplication;
  // A row reads a, b, type, inverse, expected. 40 / 3 is cut to 13 and -40 / 3 to -13, where
  // rounding down would give -14. The value 5 matches no enumerator, so it passes the switch
  // untouched and a comes back.
  const Case cases[] = {
      {40, 3, mul, false, 120, "multiplication"},
      {40, 3, mul, true, 13, "division truncates"},
      {-40, 3, mul, true, -13, "division truncates towards zero"},
      {40, 50, add, false, 90, "addition"},
      {40, 50, add, true, -10, "subtraction below zero"},
      {40, 0, mul, true, 0, "division by zero gives 0"},
      {40, -1, mul, true, -40, "division by -1 negates"},
      {INT_MIN, -1, mul, true, INT_MAX, "the smallest integer over -1 saturates instead of trapping"},
      {100000, 100000, mul, false, INT_MAX, "a huge product stays huge"},
      {-100000, 100000, mul, false, INT_MIN, "and a huge negative one stays negative"},
      {INT_MAX, 1, add, false, INT_MAX, "addition saturates"},
      {INT_MIN, 1, add, true, INT_MIN, "subtraction saturates"},
      {7, 3, static_cast<OperationType>(5), false, 7, "another type leaves the value"},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's text
    // tells which one failed.
    EXPECT_EQ(OperationUtility::ComputeOperation(c.a, c.b, c.type, c.inverse), c.expected) << c.what;
  }
}

TEST(OperationUtility, LabelsEachOperation) {
  EXPECT_EQ(OperationUtility::ToString(OperationType::Addition, false), "+");
  EXPECT_EQ(OperationUtility::ToString(OperationType::Addition, true), "-");
  EXPECT_EQ(OperationUtility::ToString(OperationType::Multiplication, false), "x");
  EXPECT_EQ(OperationUtility::ToString(OperationType::Multiplication, true), "/");
  EXPECT_EQ(OperationUtility::ToString(static_cast<OperationType>(5), false), "");
}

class DoorTest : public Avalanche2::testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    RegisterDoorComponents();
  }

  // A door across the track at z with its collider on the door layer, shown open (index 0) or
  // crossed (index 1, without its collider).
  Door* MakeDoor(float z, DoorValue value) {
    engine::World& w = host.world();
    // The parts refer to one another, so the batch spans the whole build and ends once the links
    // are set.
    w.BeginBatch();
    auto* root = engine::GameObject::Create("Door");
    root->transform()->SetPosition({0, 0, z});
    auto* collider = engine::GameObject::Create("Collider");
    collider->layer = Avalanche2::testing::kGateLayer;
    collider->transform()->SetParent(root->transform(), false);
    auto* door = root->AddComponent<Door>();
    // Written straight into the field, not through SetDoorValue, so no value event is raised and
    // the label stays empty until a test raises one.
    door->value = root->AddComponent<Door_Value>([&](Door_Value& v) { v.doorValue = value; });
    door->state = root->AddComponent<Door_State>();
    door->cross = root->AddComponent<Door_Cross>([&](Door_Cross& c) { c.door = door; });
    collider->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.SetIsTrigger(true);
      // Centre height 1.5 with size 3 makes the box reach from the door's base up to 3, and 10
      // wide covers 5 to each side.
      b.SetCenter({0, 1.5f, 0});
      b.SetSize({10, 3, 0.1f});
    });
    collider->AddComponent<Door_Collider>([&](Door_Collider& c) { c.door = door; });
    auto* activator = root->AddComponent<UniActivation::Activator>([&](UniActivation::Activator& a) {
      // Group 0 holds the collider and group 1 stays empty, so selecting index 1 on a crossing
      // takes the collider away and the door cannot be hit again.
      a.activationGroups.resize(2);
      a.activationGroups[0].sceneObjects.emplace_back(collider);
    });
    root->AddComponent<Door_StateActivator>([&](Door_StateActivator& s) {
      s.door = door;
      s.activator = activator;
    });
    // The fixture keeps the label of the door made last; a second MakeDoor in one test would
    // replace it.
    label = root->AddComponent<engine::TextLabel>();
    root->AddComponent<Door_ValueFeature_Text>([&](Door_ValueFeature_Text& t) {
      t.door = door;
      t.text = label;
    });
    w.EndBatch();
    return door;
  }

  // A rolling ball at value `value` with the crossing parts and a box detector on the door layer.
  Avalanche2::testing::TestBall RollingBall(int value) {
    return MakeBall({0, 0.5f, 0}, value, 0.5f, [](Avalanche2::testing::TestBall& t) {
      t.ball->crossDoor = t.root->AddComponent<Avalanche2::SnowBall_CrossDoor>(
          [&](Avalanche2::SnowBall_CrossDoor& c) { c.snowBall = t.ball; });
      // This part is what ends the run when the value falls below zero; SnowBall_CrossDoor itself
      // just writes the result.
      t.root->AddComponent<Avalanche2::SnowBall_ValueFeature_DieWhenLessThanZero>(
          [&](Avalanche2::SnowBall_ValueFeature_DieWhenLessThanZero& d) {
            d.valueCounter = t.ball->valueCounter;
            d.snowBall = t.ball;
          });
      auto* detector = engine::GameObject::Create("Detector");
      detector->transform()->SetParent(t.root->transform(), false);
      auto* box = detector->AddComponent<engine::BoxCollider>();
      // The box is disabled and handed to the detector by reference, so it serves as the
      // detector's box without being an active collider on the ball.
      box->SetEnabled(false);
      detector->AddComponent<Avalanche2::SnowBall_CrossDoor_Collider>([&](Avalanche2::SnowBall_CrossDoor_Collider& c) {
        c.snowBall = t.ball;
        c.boxCollider = box;
        // The mask has one bit, for the layer MakeDoor gives its collider. If the two differed,
        // the ball would roll through without crossing.
        c.layerMask = 1 << Avalanche2::testing::kGateLayer;
      });
    });
  }

  engine::TextLabel* label = nullptr;
};

TEST_F(DoorTest, TheLabelFollowsEveryWriteOfTheRecord) {
  Door* door = MakeDoor(50, {7, OperationType::Addition, true});
  EXPECT_EQ(label->text, "") << "features change only when an event arrives";
  door->value->OnValueChange();
  EXPECT_EQ(label->text, "-7");
  door->value->SetDoorValue({2, OperationType::Multiplication, false});
  EXPECT_EQ(label->text, "x2");
  // The text is spoiled by hand because it already reads x2; only a redraw by the second, equal
  // write can bring x2 back.
  label->text = "stale";
  door->value->SetDoorValue({2, OperationType::Multiplication, false});
  EXPECT_EQ(label->text, "x2") << "an unchanged record still refreshes";
}

TEST_F(DoorTest, BallCrossesADoorOnceAndTakesItsResult) {
  Ground();
  Door* door = MakeDoor(8, {3, OperationType::Multiplication, false});
  auto t = RollingBall(40);
  // Capturing begins before the scene starts, so the crossing falls within it.
  engine::EventCapture events;
  Start();
  Step(90);
  // One crossing gives 40 x 3 = 120; a second would have given 360.
  EXPECT_EQ(t.value->Value(), 120);
  EXPECT_EQ(door->state->State(), DoorState::Crossed);
  // ASSERT stops the test here when there is no such event, since the lines below dereference it.
  ASSERT_EQ(events.Count("gateCrossed"), 1) << "the crossed look drops the collider";
  const auto* e = events.Last("gateCrossed");
  EXPECT_EQ(*e->Find("operation"), engine::EventValue("x"));
  EXPECT_EQ(*e->Find("operand"), engine::EventValue(3));
  EXPECT_EQ(*e->Find("before"), engine::EventValue(40));
  EXPECT_EQ(*e->Find("after"), engine::EventValue(120));
}

TEST_F(DoorTest, ASubtractionBelowZeroKillsTheBall) {
  Ground();
  MakeDoor(8, {50, OperationType::Addition, true});
  auto t = RollingBall(40);
  Start();
  Step(90);
  // 40 - 50 = -10 is kept as it is, with no floor applied, and the death then ends the game.
  EXPECT_EQ(t.value->Value(), -10);
  EXPECT_TRUE(t.ball->IsDead());
  EXPECT_EQ(game->State(), GameFramework::EGameState::GameOver);
}

}  // namespace
}  // namespace Dashline2
