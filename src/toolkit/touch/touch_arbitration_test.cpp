/*
 * Checks the layer registry, the rule of one manager per scene and the scheduler's priority order.
 * The layer test works on names and ids alone; the priority test puts a finger where two
 * controllers both accept it and looks at which one is touched.
 */
#include "toolkit/touch/touch_arbitration.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "toolkit/touch/touch_test_support.h"

namespace UniButton {
namespace {

class LayerTest : public testing_touch::TouchTest {};

TEST_F(LayerTest, LayersAreCreatedOnFirstUseAndTheLastAddedIsOnTop) {
  // Even a lookup of an unknown name creates the registry object, which the next line relies on.
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Interface"), -1);
  ASSERT_NE(world.FindObject("TouchLayer"), nullptr) << "made on first use, named after the class";
  TouchLayer::AddLayerOnTop("Game");
  TouchLayer::AddLayerOnTop("Interface");
  TouchLayer::AddLayerOnTop("Popup");
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Popup"), 2);
  // The order is now Interface, Popup, Game.
  TouchLayer::AddLayerOnTop("Game");  // moves to the top
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Game"), 2);
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Interface"), 0);
  EXPECT_EQ(TouchLayer::TouchLayerIDToName(1), "Popup");
  EXPECT_EQ(TouchLayer::TouchLayerIDToName(3), "");
  EXPECT_EQ(TouchLayer::TouchLayerIDToName(-1), "");
  TouchLayer::RemoveLayer("Interface");
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Interface"), -1);
  EXPECT_EQ(TouchLayer::TouchLayerNameToID("Game"), 1);
}

TEST_F(LayerTest, ASecondManagerGivesWay) {
  engine::LogCapture log;
  auto* first = engine::GameObject::Create("a")->AddComponent<TouchUsageManager>();
  auto* second = engine::GameObject::Create("b");
  second->AddComponent<TouchUsageManager>();
  Step();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_EQ(TouchUsageManager::Instance(), first);
  // The whole object of the second manager is removed, not only its component.
  EXPECT_EQ(world.FindObject("b"), nullptr);
}

TEST_F(LayerTest, ChangingAControllersPriorityResortsTheScheduler) {
  engine::GameObject::Create("usage")->AddComponent<TouchUsageManager>();
  auto* scheduler = engine::GameObject::Create("scheduler")->AddComponent<TouchControllerScheduler>();
  auto a = MakeController("a");
  auto b = MakeController("b");
  // Controllers register in Start, so the scheduler's list is filled and sorted only after a
  // frame.
  Step();
  ASSERT_EQ(scheduler->touchControllersSortedByPriorities.size(), 2u);
  EXPECT_FALSE(scheduler->isSortingDirty);
  Press(0, {10, 10});
  Step();
  EXPECT_TRUE(a.controller->IsTouched()) << "equal priority: registration order";
  Lift(0, {10, 10});
  Step(2);
  b.controller->SetTouchSortingOrder(1);
  // The setter only marks the list; the sort happens in the scheduler's Update during the Step
  // below.
  EXPECT_TRUE(scheduler->isSortingDirty);
  Press(0, {10, 10});
  Step();
  EXPECT_TRUE(b.controller->IsTouched());
  EXPECT_FALSE(a.controller->IsTouched());
  // OnDestroy unregisters the controller at once, with no frame in between.
  engine::Object::DestroyImmediate(b.button->gameObject());
  EXPECT_EQ(scheduler->touchControllersSortedByPriorities.size(), 1u);
}

}  // namespace
}  // namespace UniButton
