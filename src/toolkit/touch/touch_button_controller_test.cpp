/*
 * Runs real buttons and controllers through simulated frames to check which controller takes a
 * finger, how that touch ends and what the button reports meanwhile. Tests build pairs with
 * MakeController, inject finger or mouse events and then call Step, because injected input takes
 * effect at the next frame; a check made before that Step would still see the old state. The tests
 * above the arbitration divider create no usage registry or scheduler, so controllers there can
 * share a finger. Those below it mostly call Managers first to bring in exclusive claims and
 * priorities. Tests that loop over a case table destroy their buttons after each case so that old
 * controllers do not compete for the next press.
 */
#include "toolkit/touch/touch_button_controller.h"

#include <gmock/gmock.h>

#include "platform/render/camera.h"
#include "toolkit/touch/touch_arbitration.h"
#include "toolkit/touch/touch_test_support.h"
#include "toolkit/touch/touch_utility.h"
#include "toolkit/touch/touch_zones.h"

namespace UniButton {
namespace {

using engine::Vector2;
using testing_touch::ButtonLog;
using ::testing::ElementsAre;

// Adds a screen zone, the two arbitration objects and a two-frame tap to the shared fixture.
// Everything else, including the 540 x 960 screen at 50 pixels per centimetre, comes from the base
// class.
class ControllerTest : public testing_touch::TouchTest {
 protected:
  // The left half of the screen (x < 270), seen through a camera.
  TouchZone_ScreenRectangle* LeftHalf() {
    // A zone without a camera contains no point, so one must exist before the zone is used. The
    // check keeps a second call from adding another.
    if (!engine::Camera::main()) engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    return engine::GameObject::Create("left half")->AddComponent<TouchZone_ScreenRectangle>([](auto& z) {
      z.screenRectangle.t = EScreenScalarUnit::ScreenPercent;
      // Percent of the screen: 50% of 540 gives a width of 270 pixels, and 100% of 960 the full
      // height. A finger at x = 200 is inside, one at x = 400 outside.
      z.screenRectangle.rectangle = {0, 0, 50, 100};
    });
  }
  // Brings in the registry that records exclusive claims and the scheduler that hands out touches.
  // Without the registry no claim is recorded, so every controller may take the same finger.
  void Managers() {
    engine::GameObject::Create("usage")->AddComponent<TouchUsageManager>();
    engine::GameObject::Create("scheduler")->AddComponent<TouchControllerScheduler>();
  }
  // Press and release each get a frame of their own. A press queued right after a Tap therefore
  // lands 2 frames after the tap's own press.
  void Tap(int id, Vector2 p) {
    Press(id, p);
    Step();
    Lift(id, p);
    Step();
  }
};

TEST_F(ControllerTest, MustTapStartsInTheFrameTheFingerLands) {
  auto [button, controller] = MakeController("c");
  // One empty frame lets the controller start before the finger exists, so the press reaches a
  // running controller as a new touch.
  Step();
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(controller->IsTouched());
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(controller->CurrentTouchIndex(), 0);
  EXPECT_EQ(controller->currentTouchInfos.touchInstigator, ETouchInstigator::Finger);
}

TEST_F(ControllerTest, DontNeedToTapTakesAHeldFingerFromTheNextFrameAndOneThatSlidesIn) {
  auto* zone = LeftHalf();
  auto [button, controller] = MakeController("c", [&](auto& c) {
    c.touchStartMode = ETouchStartMode::DontNeedToTap;
    c.touchZones = {zone};
  });
  auto mustTap = MakeController("must tap", [&](auto& c) {
    c.touchZones = {zone};
    // With finger 0 shared and no handover, the only way this controller could end up on finger 1
    // is by accepting a slide-in, which the last check rules out.
    c.touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
    c.touchTransfertMode = ETouchTransfertMode::DontTransfertTouch;
  });
  Step();
  Press(0, {100, 100});
  Step();
  EXPECT_FALSE(controller->IsTouched()) << "a touch that has just begun is not a held touch";
  Step();
  EXPECT_TRUE(controller->IsTouched());

  // x = 400 lies outside the zone, so finger 0 keeps the controller. Once finger 0 lifts and
  // finger 1 reaches x = 200, the held finger inside the zone is taken.
  Press(1, {400, 100});
  Step(2);
  EXPECT_EQ(controller->CurrentTouchIndex(), 0);
  Lift(0, {100, 100});
  Move(1, {200, 100});
  Step(2);
  EXPECT_TRUE(controller->IsTouched()) << "the second finger slid into the zone";
  EXPECT_EQ(controller->CurrentTouchIndex(), 1);
  EXPECT_FALSE(mustTap.controller->IsTouched()) << "a must-tap controller never takes a finger that slid in";
}

TEST_F(ControllerTest, StartModesThatPickUpAFingerAlreadyDown) {
  // The finger is two frames old before any controller exists, so each start mode meets a held
  // touch and not a fresh tap.
  Press(0, {100, 100});
  Step(2);
  auto onStart = MakeController("on start", [](auto& c) { c.touchStartMode = ETouchStartMode::MustTapButDontNeedToOnStart; });
  auto onEnable = MakeController("on enable", [](auto& c) {
    c.touchStartMode = ETouchStartMode::MustTapButDontNeedToOnEnable;
    c.touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
  });
  auto mustTap = MakeController("must tap", [](auto& c) { c.touchUsageMode = ETouchUsageMode::DontUseTouchExclusively; });
  Step();
  EXPECT_TRUE(onStart.controller->IsTouched());
  EXPECT_TRUE(onEnable.controller->IsTouched());
  EXPECT_FALSE(mustTap.controller->IsTouched());

  // No Step separates these calls from their checks: disabling must release the button within the
  // call, and enabling must take the held finger within the call too.
  onEnable.controller->SetEnabled(false);
  EXPECT_FALSE(onEnable.button->Pressed());
  onEnable.controller->SetEnabled(true);
  EXPECT_TRUE(onEnable.controller->IsTouched()) << "enabling it again picks the held finger up";
}

TEST_F(ControllerTest, ClickCountsNeedTapsWithinTheRemanence) {
  auto [button, controller] = MakeController("double tap", [](auto& c) { c.clickCountRules.numberOfClickNeeded = 2; });
  Step();
  Tap(0, {100, 100});
  EXPECT_FALSE(button->Pressed());
  // This press comes 2 frames, or 0.04 s, after the first one. That is inside the 0.1 s remanence,
  // so it counts as click 2 of 2 and the button goes down.
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(button->Pressed()) << "second tap 2 frames after the first";
  Lift(0, {100, 100});
  // 20 frames are 0.4 s, long enough for the earlier clicks to expire, so the next tap counts from
  // one again.
  Step(20);

  Tap(0, {100, 100});
  Step(10);  // 0.2 s: more than the 0.1 s remanence
  Press(0, {100, 100});
  Step();
  EXPECT_FALSE(button->Pressed());
  // The late press does not add to the expired tap; it starts a new count at 1, one short of the
  // two needed.
  EXPECT_EQ(controller->numberOfClick, 1);
}

// Each row pairs an end rule with a cancel rule and lists the exact event order. A touch that ends
// normally reports click before up and a plain state; a canceled one has no click and closes with
// "state canceled".
TEST_F(ControllerTest, HowATouchEnds) {
  struct Case {
    const char* name;
    ETouchEndMode end;
    ETouchCancelationMode cancel;
    Vector2 moveTo;  // while down
    int holdFrames;
    // False leaves the finger down during the checks, which proves that the end or cancel rule
    // closed the touch by itself.
    bool lift;
    std::vector<std::string> expected;
  };
  // Distances are chosen around the 3 cm swipe threshold: moving to y = 260 travels 160 pixels, or
  // 3.2 cm, and counts as a swipe, while y = 120 is only 0.4 cm. At 0.02 s a frame, 35 frames hold
  // the finger for 0.7 s, enough for the hold event.
  const Case cases[] = {
      {"release in the zone", ETouchEndMode::EndOnRelease, ETouchCancelationMode::CancelWhenReleaseOutOfZone,
       {120, 100}, 1, true, {"down", "state", "click", "up", "state"}},
      {"release out of the zone", ETouchEndMode::EndOnRelease, ETouchCancelationMode::CancelWhenReleaseOutOfZone,
       {400, 100}, 1, true, {"down", "state", "up", "state canceled"}},
      {"release out of the zone, never cancel", ETouchEndMode::EndOnRelease, ETouchCancelationMode::NeverCancel,
       {400, 100}, 1, true, {"down", "state", "click", "up", "state"}},
      {"cursor leaves the zone", ETouchEndMode::EndOnRelease, ETouchCancelationMode::CancelWhenCursorOutOfZone,
       {400, 100}, 1, false, {"down", "state", "up", "state canceled"}},
      {"swipe ends it", ETouchEndMode::EndOnSwipe, ETouchCancelationMode::NeverCancel,
       {100, 260}, 1, false, {"down", "state", "click", "up", "state"}},
      {"release without a swipe", ETouchEndMode::EndOnSwipe, ETouchCancelationMode::NeverCancel,
       {100, 120}, 1, true, {"down", "state", "up", "state canceled"}},
      {"swipe cancels it", ETouchEndMode::EndOnRelease, ETouchCancelationMode::CancelWhenSwiped,
       {100, 260}, 1, false, {"down", "state", "up", "state canceled"}},
      {"hold ends it", ETouchEndMode::EndOnHold, ETouchCancelationMode::NeverCancel,
       {100, 100}, 35, false, {"down", "state", "hold", "click", "up", "state"}},
      {"hold cancels it", ETouchEndMode::EndOnRelease, ETouchCancelationMode::CancelWhenHold,
       {100, 100}, 35, false, {"down", "state", "hold", "up", "state canceled"}},
  };
  auto* zone = LeftHalf();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pair = MakeController(c.name, [&](auto& x) {
      x.touchZones = {zone};
      x.touchEndMode = c.end;
      x.touchCancelationMode = c.cancel;
      x.touchTransfertMode = ETouchTransfertMode::DontTransfertTouch;
    });
    ButtonLog log(*pair.button);
    Step();
    Press(0, {100, 100});
    Step();
    Move(0, c.moveTo);
    Step(c.holdFrames);
    if (c.lift) Lift(0, c.moveTo);
    Step(2);
    EXPECT_EQ(log.seen, c.expected);
    EXPECT_FALSE(pair.controller->IsTouched());
    // The self-ending cases still have a finger down here. It has to go before the next case,
    // whose controller must see a new press of the same finger id.
    if (!c.lift) Lift(0, c.moveTo);
    Step(2);
    engine::Object::DestroyImmediate(pair.button->gameObject());
  }
}

TEST_F(ControllerTest, SwipingFollowsTheDistanceBothWays) {
  auto [button, controller] = MakeController("c");
  std::vector<bool> swipes;
  auto sub = controller->onSwipe.Subscribe([&](bool s) { swipes.push_back(s); });
  Step();
  Press(0, {100, 100});
  Step();
  // 149 pixels at 50 per centimetre stay just under the threshold, and 150 pixels reach it
  // exactly, so the comparison includes the limit.
  Move(0, {100, 249});  // 2.98 cm
  Step();
  EXPECT_FALSE(controller->IsSwiping());
  Move(0, {100, 250});  // 3 cm
  Step();
  EXPECT_TRUE(controller->IsSwiping());
  // Back to 10 pixels, or 0.2 cm, from the start. The whole gesture may report one true and one
  // false, so the lift afterwards must not send another.
  Move(0, {100, 110});
  Step();
  Lift(0, {100, 110});
  Step(2);
  EXPECT_THAT(swipes, ElementsAre(true, false));
}

TEST_F(ControllerTest, TheOtherFingerTakesOverWhenTheFollowedOneLifts) {
  auto [button, controller] = MakeController("c");
  ButtonLog log(*button);
  Step();
  Press(0, {100, 100});
  Step();
  Press(1, {300, 500});
  Step(2);
  Lift(0, {100, 100});
  Step(2);
  EXPECT_TRUE(controller->IsTouched());
  EXPECT_EQ(controller->CurrentTouchIndex(), 1);
  // The start position moves to the new finger. Measuring from the old (100, 100) would turn the
  // jump between fingers into a huge swipe.
  EXPECT_EQ(controller->StartTouchPosition(), Vector2(300, 500));
  EXPECT_THAT(log.seen, ElementsAre("down", "state")) << "the button stayed down";
}

TEST_F(ControllerTest, TheMouseCountsThroughTheClickFilter) {
  // Makes MultiTouchEnabled return false, so the mouse buttons are read in place of fingers. The
  // fixture resets class-wide values when it is built, which keeps the setting out of the next
  // test.
  TouchUtility::deactivateMultiTouch = true;
  auto left = MakeController("left");
  // Button 1 passes this filter but not the default one of the left controller, so a single press
  // tells the two apart.
  auto right = MakeController("right", [](auto& c) { c.clickFilter.mouseButtons = {1}; });
  Step();
  Mouse(engine::InputEvent::EType::Press, {50, 60}, 1);
  Step();
  EXPECT_FALSE(left.controller->IsTouched());
  EXPECT_TRUE(right.controller->IsTouched());
  EXPECT_EQ(right.controller->currentTouchInfos.touchInstigator, ETouchInstigator::Mouse);
  Mouse(engine::InputEvent::EType::Move, {80, 60}, 1);
  Step();
  EXPECT_EQ(right.controller->CurrentTouchPosition(), Vector2(80, 60));
  Mouse(engine::InputEvent::EType::Release, {80, 60}, 1);
  Step(2);
  EXPECT_FALSE(right.controller->IsTouched());
}

// ---- arbitration -------------------------------------------------------------------------------------

TEST_F(ControllerTest, TheHigherPriorityControllerClaimsTheFingerExclusively) {
  Managers();
  // Layers rank by their place in this list, later names higher. Sorting order is compared only
  // between controllers of equal layer rank.
  engine::GameObject::Create("layers")->AddComponent<TouchLayer>([](auto& l) { l.touchLayerNames = {"Low", "High"}; });
  struct Case {
    const char* aLayer;
    int aOrder;
    const char* bLayer;
    int bOrder;
    bool aWins;
  };
  const Case cases[] = {
      {"", 0, "", 5, false},      // same layer: the higher order
      {"", 7, "", 5, true},
      {"High", 0, "Low", 10, true},  // the higher layer first, whatever the order
      {"Low", 10, "High", 0, false},
      {"Low", 0, "", 10, true},      // an unknown layer is the lowest
  };
  for (const Case& c : cases) {
    auto a = MakeController("a", [&](auto& x) {
      x.touchSortingLayerName = c.aLayer;
      x.touchSortingOrder = c.aOrder;
    });
    auto b = MakeController("b", [&](auto& x) {
      x.touchSortingLayerName = c.bLayer;
      x.touchSortingOrder = c.bOrder;
    });
    Step();
    Press(0, {100, 100});
    Step();
    EXPECT_EQ(a.controller->IsTouched(), c.aWins) << c.aLayer << c.aOrder << " vs " << c.bLayer << c.bOrder;
    EXPECT_EQ(b.controller->IsTouched(), !c.aWins) << c.aLayer << c.aOrder << " vs " << c.bLayer << c.bOrder;
    // The winner's claim is what keeps the loser off the finger. It must be gone after the lift,
    // or finger 0 could not be taken in the next case.
    EXPECT_TRUE(TouchUsageManager::IsTouchUsedExclusively(0));
    Lift(0, {100, 100});
    Step(2);
    EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(0));
    engine::Object::DestroyImmediate(a.button->gameObject());
    engine::Object::DestroyImmediate(b.button->gameObject());
  }
}

TEST_F(ControllerTest, FingersAreSharedWithoutARegistryOrWhenNotExclusive) {
  auto a = MakeController("a");
  auto b = MakeController("b");
  Step();
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(a.controller->IsTouched());
  EXPECT_TRUE(b.controller->IsTouched()) << "no registry: nothing is exclusive";
  Lift(0, {100, 100});
  Step(2);

  // The registry now exists, so sharing depends on the usage mode: both controllers have to give
  // up exclusive use to hold finger 0 together, and no claim may appear.
  Managers();
  a.controller->touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
  b.controller->touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(a.controller->IsTouched());
  EXPECT_TRUE(b.controller->IsTouched());
  EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(0));
}

// Both controllers follow the same finger without exclusivity, and the release of the first
// decides whether the other still gets its click. With the first at order 5, an other at 0 is of
// lesser priority and is canceled, while one at 5 is equal and keeps its click.
TEST_F(ControllerTest, ASuccessfulReleaseCancelsTheOtherControllersOnItsFinger) {
  Managers();
  struct Case {
    EOtherTouchCancelMode mode;
    int otherOrder;
    bool otherClicks;
  };
  const Case cases[] = {
      {EOtherTouchCancelMode::DontCancel, 0, true},
      {EOtherTouchCancelMode::CancelAllOtherTouchesOnRelease, 0, false},
      {EOtherTouchCancelMode::CancelLesserPriorityTouchOnRelease, 0, false},
      {EOtherTouchCancelMode::CancelLesserPriorityTouchOnRelease, 5, true},  // same order: kept
  };
  for (const Case& c : cases) {
    auto first = MakeController("first", [&](auto& x) {
      x.touchSortingOrder = 5;
      x.otherTouchCancelMode = c.mode;
      x.touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
    });
    auto other = MakeController("other", [&](auto& x) {
      x.touchSortingOrder = c.otherOrder;
      x.touchUsageMode = ETouchUsageMode::DontUseTouchExclusively;
    });
    ButtonLog log(*other.button);
    Step();
    Press(0, {100, 100});
    Step();
    Lift(0, {100, 100});
    Step(2);
    EXPECT_EQ(log.Count("click"), c.otherClicks ? 1 : 0) << static_cast<int>(c.mode) << " " << c.otherOrder;
    EXPECT_EQ(log.Count("state canceled"), c.otherClicks ? 0 : 1);
    engine::Object::DestroyImmediate(first.button->gameObject());
    engine::Object::DestroyImmediate(other.button->gameObject());
  }
}

TEST_F(ControllerTest, ADisabledControllerTakesNoTouchFromTheScheduler) {
  Managers();
  auto [button, controller] = MakeController("c");
  Step();
  controller->SetEnabled(false);
  Press(0, {100, 100});
  Step(3);
  EXPECT_FALSE(controller->IsTouched());
  EXPECT_FALSE(button->Pressed());
  EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(0));
  controller->SetEnabled(true);
  // The default start mode ignores a finger that is already down, so it has to be lifted and
  // pressed again before the controller can take it.
  Lift(0, {100, 100});
  Step(2);
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(controller->IsTouched()) << "enabled again, it takes the next tap";
}

TEST_F(ControllerTest, AControllerFollowingAFingerStartsNoSecondOneFromItsEnableStep) {
  Managers();
  Press(0, {100, 100});
  Press(1, {200, 100});
  Step(2);
  auto [button, controller] = MakeController("c", [](auto& c) { c.touchStartMode = ETouchStartMode::MustTapButDontNeedToOnEnable; });
  Step();
  ASSERT_TRUE(controller->IsTouched());
  // Which of the two fingers is picked first is not assumed; the test forces whichever one was
  // left. The ids are 0 and 1, so 1 - other names the finger that was dropped.
  const int other = controller->CurrentTouchIndex() == 0 ? 1 : 0;
  controller->ForceStartTouch(other, false);  // leaves it to re-arm through its enable step
  Step(2);
  EXPECT_EQ(controller->CurrentTouchIndex(), other);
  EXPECT_TRUE(TouchUsageManager::IsTouchUsedExclusively(other));
  EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(1 - other)) << "the first finger was let go for good";
  Lift(0, {100, 100});
  Lift(1, {200, 100});
  Step(2);
  // Both claims must be free after the lifts. A leftover one would mean that the switch had
  // claimed a finger without releasing it.
  EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(0));
  EXPECT_FALSE(TouchUsageManager::IsTouchUsedExclusively(1));
}

TEST_F(ControllerTest, ForcingATouchTakesTheFingerFromOtherControllers) {
  Managers();
  // Both have equal priority, and the ASSERT lines confirm that the holder has the finger before
  // it is forced away. Otherwise the takeover would prove nothing.
  auto holder = MakeController("holder");
  auto taker = MakeController("taker", [](auto& c) { c.touchStartMode = ETouchStartMode::MustTap; });
  std::vector<bool> swipes;
  auto sub = taker.controller->onSwipe.Subscribe([&](bool s) { swipes.push_back(s); });
  Step();
  Press(0, {100, 100});
  Step();
  ASSERT_TRUE(holder.controller->IsTouched());
  ASSERT_FALSE(taker.controller->IsTouched());
  // Takes effect inside the call, without a Step: the holder is released and the taker's button
  // goes down. Passing true starts the touch as already swiping, hence the single swipe event.
  taker.controller->ForceStartTouch(0, true);
  EXPECT_FALSE(holder.controller->IsTouched());
  EXPECT_FALSE(holder.button->Pressed());
  EXPECT_TRUE(taker.controller->IsTouched());
  EXPECT_TRUE(taker.button->Pressed());
  EXPECT_THAT(swipes, ElementsAre(true));
  taker.controller->ForceStartTouch(5, false);  // no such finger: it just lets go
  EXPECT_FALSE(taker.controller->IsTouched());
}

TEST_F(ControllerTest, ADisabledButtonCancelsTheTouchAndItsReturnReArms) {
  auto [button, controller] = MakeController("c");
  ButtonLog log(*button);
  Step();
  Press(0, {100, 100});
  Step();
  button->SetEnabled(false);
  // The controller notices the disabled button during its own frame step. It then cancels the
  // touch, so the log shows no click.
  Step();
  EXPECT_FALSE(controller->IsTouched());
  EXPECT_FALSE(controller->buttonEnabled);
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "up", "state canceled"));
  button->SetEnabled(true);
  // The old finger must leave first, since coming back re-arms the controller for a new tap and
  // does not resume the canceled touch.
  Lift(0, {100, 100});
  Step(2);
  Press(0, {100, 100});
  Step();
  EXPECT_TRUE(controller->IsTouched());
}

}  // namespace
}  // namespace UniButton
