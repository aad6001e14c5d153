/*
 * Checks how pointer input finds its way to interface elements: which element is hit, which object
 * then hears the event, and in what order enter, down, up, click and exit arrive. Most tests build
 * a small canvas, feed it pointer samples or whole taps, and compare the shared Recorder::log with
 * the expected sequence. As that log gathers the events of all recorders, tests with several
 * phases clear it in between. Later tests carry the same path on into buttons, masks, scroll views
 * and the input system's mouse.
 */
#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

using Log = std::vector<std::string>;

class UiRouting : public UiFixture {};

// Positions are element centres: a covers 50 to 150 on both axes and b covers 70 to 170. The tap
// at (110, 110) is therefore inside both and goes to b, while (60, 60) further down is inside a
// alone.
TEST_F(UiRouting, LaterSiblingOnTopAndHigherCanvasFirst) {
  Canvas* back = MakeCanvas("back", 0);
  Target(back, "a", {100, 100}, {100, 100});
  Target(back, "b", {120, 120}, {100, 100});  // later sibling, overlapping a
  Tap({110, 110});
  EXPECT_EQ(Recorder::log, (Log{"b:enter", "b:down", "b:up", "b:click", "b:exit"}));

  // A canvas with a higher sorting order wins even though it was created later... and earlier.
  Canvas* front = MakeCanvas("front", 5);
  Target(front, "c", {110, 110}, {20, 20});
  // Created last and covering the same square as c, yet its sorting order of -1 puts it beneath:
  // the order decides, not the time of creation.
  Canvas* under = MakeCanvas("under", -1);
  Target(under, "d", {110, 110}, {20, 20});
  Recorder::log.clear();
  Tap({110, 110});
  EXPECT_EQ(Recorder::log, (Log{"c:enter", "c:down", "c:up", "c:click", "c:exit"}));
  EXPECT_EQ(ui.Raycast({110, 110})->name, "c");
  EXPECT_EQ(ui.Raycast({60, 60})->name, "a");
  EXPECT_EQ(ui.Raycast({400, 400}), nullptr);
}

TEST_F(UiRouting, ReleaseGoesToPressedElementAndClickNeedsTheSameElement) {
  Canvas* canvas = MakeCanvas();
  Target(canvas, "a", {100, 100}, {100, 100});
  Target(canvas, "b", {300, 100}, {100, 100});

  // Three samples are handed over before a single step, and each still counts: the log below shows
  // the press, the move and the release in turn.
  ui.InjectPointer(0, {100, 100}, true);
  ui.InjectPointer(0, {300, 100}, true);
  ui.InjectPointer(0, {300, 100}, false);
  world.Step();
  // The release goes to a, where the press began, although the pointer is over b by then. Neither
  // gets a click, since press and release hit different elements. The old element's exit comes
  // before the new one's enter.
  EXPECT_EQ(Recorder::log, (Log{"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}));

  // Leaving and coming back before the release still clicks.
  Recorder::log.clear();
  ui.InjectPointer(0, {100, 100}, true);
  world.Step();
  ui.InjectPointer(0, {500, 500}, true);
  world.Step();
  // The release is 10 units off the press point on both axes but still on a. The click depends on
  // the element, not on the exact position. The sample also brings the pointer back, so a second
  // enter comes before the up.
  ui.InjectPointer(0, {90, 90}, false);
  world.Step();
  EXPECT_EQ(Recorder::log, (Log{"a:enter", "a:down", "a:exit", "a:enter", "a:up", "a:click", "a:exit"}));
}

// The label is hit first but has no handler, so its parent, the button, receives the whole
// sequence. Raycast still returns the label: it reports the object that was hit, not the one that
// handles the event.
TEST_F(UiRouting, EventsWalkUpToTheFirstObjectWithAHandler) {
  Canvas* canvas = MakeCanvas();
  RectTransform* button = Target(canvas, "button", {200, 200}, {200, 80});
  RectTransform* label = Element(button, "label", {0.5f, 0.5f}, {0, 0}, {150, 40});
  label->gameObject()->AddComponent<ui::Text>()->SetText("Play");
  Tap({200, 200});
  EXPECT_EQ(Recorder::log, (Log{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
  EXPECT_EQ(ui.Raycast({200, 200}), label->gameObject());
}

TEST_F(UiRouting, TargetsThatDoNotCatchThePointerLetItThrough) {
  Canvas* canvas = MakeCanvas();
  Target(canvas, "back", {200, 200}, {300, 300});

  // One way to make the front element let the pointer through: `make` changes the element before
  // the tap, and `what` names the case in a failure message.
  struct Case {
    const char* what;
    std::function<void(RectTransform*)> make;
  };
  const std::vector<Case> cases = {
      {"raycastTarget off", [](RectTransform* rt) { rt->GetComponent<ui::Image>()->raycastTarget = false; }},
      {"graphic disabled", [](RectTransform* rt) { rt->GetComponent<ui::Image>()->SetEnabled(false); }},
      {"object inactive", [](RectTransform* rt) { rt->gameObject()->SetActive(false); }},
      {"group does not block raycasts",
       [](RectTransform* rt) { rt->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"parent group does not block raycasts",
       [this](RectTransform* rt) {
         // Here the group sits on a parent without size or graphic, not on the element itself, so
         // the flag has to be found further up the hierarchy.
         RectTransform* parent = Element(rt->transform()->parent()->GetComponent<Canvas>(), "holder", {0, 0}, {0, 0}, {0, 0});
         parent->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         rt->transform()->SetParent(parent->transform(), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* front = Target(canvas, "front", {200, 200}, {100, 100});
    c.make(front);
    Recorder::log.clear();
    Tap({200, 200});
    EXPECT_EQ(Recorder::log, (Log{"back:enter", "back:down", "back:up", "back:click", "back:exit"}));
    // Removed at once, so the next case starts with a single new front element above back.
    Object::DestroyImmediate(front->gameObject());
  }
}

// The counterpart to blocksRaycasts being off: a group that is not interactable still stops the
// pointer, so the element behind it hears nothing either.
TEST_F(UiRouting, NonInteractableGroupCatchesThePointerButDeliversNothing) {
  Canvas* canvas = MakeCanvas();
  Target(canvas, "back", {200, 200}, {300, 300});
  RectTransform* front = Target(canvas, "front", {200, 200}, {100, 100});
  auto* trigger = front->gameObject()->AddComponent<EventTrigger>();
  int downs = 0;
  trigger->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed([&](const PointerEventData&) { ++downs; });
  CanvasGroup* group = front->gameObject()->AddComponent<CanvasGroup>();

  group->interactable = false;
  Tap({200, 200});
  // The empty log covers both recorders: front is not told, and back is not reached.
  EXPECT_TRUE(Recorder::log.empty());
  EXPECT_EQ(downs, 0);

  group->interactable = true;
  Tap({200, 200});
  EXPECT_EQ(Recorder::log, (Log{"front:enter", "front:down", "front:up", "front:click", "front:exit"}));
  EXPECT_EQ(downs, 1);
}

TEST_F(UiRouting, ButtonClicksOnlyWhileInteractable) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "button", {0, 0}, {100, 100}, {100, 100});
  rt->gameObject()->AddComponent<ui::Image>();
  auto* button = rt->gameObject()->AddComponent<ui::Button>();
  int clicks = 0;
  button->onClick.SubscribeUntilDestroyed([&] { ++clicks; });

  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  // The button's own flag has just been set again, so the group on the canvas above it is the only
  // thing that can hold back this click.
  canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsInteractable());
}

TEST_F(UiRouting, ButtonShowsPressedAndDisabledColoursOnItsRenderer) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element(canvas, "button", {0, 0}, {100, 100}, {100, 100});
  auto* image = rt->gameObject()->AddComponent<ui::Image>();
  auto* button = rt->gameObject()->AddComponent<ui::Button>();
  // 0.05 seconds is three frames at 60 a second, so the five frames stepped below outlast the fade
  // and the colour can be compared exactly.
  button->colors.fadeDuration = 0.05f;
  world.Step();
  EXPECT_EQ(image->canvasRenderer()->GetColor(), button->colors.normalColor);

  ui.InjectPointer(0, {100, 100}, true);
  world.Step(5);  // longer than the fade
  EXPECT_EQ(button->currentSelectionState(), ui::Selectable::SelectionState::Pressed);
  EXPECT_EQ(image->canvasRenderer()->GetColor(), button->colors.pressedColor);
  EXPECT_EQ(image->color, Color::white());  // the authored colour is untouched

  ui.InjectPointer(0, {100, 100}, false);
  button->interactable = false;
  world.Step(5);
  EXPECT_EQ(image->canvasRenderer()->GetColor(), button->colors.disabledColor);
}

// Pointer -1 is never pressed here, so only enter and exit can appear. The last sample, at y =
// 500, lies above both elements, which end at y = 150, and so brings b's exit.
TEST_F(UiRouting, MouseHoverEntersAndExitsWithoutPressing) {
  Canvas* canvas = MakeCanvas();
  Target(canvas, "a", {100, 100}, {100, 100});
  Target(canvas, "b", {300, 100}, {100, 100});
  ui.InjectPointer(-1, {100, 100}, false);
  ui.InjectPointer(-1, {300, 100}, false);
  ui.InjectPointer(-1, {300, 500}, false);
  world.Step();
  EXPECT_EQ(Recorder::log, (Log{"a:enter", "a:exit", "b:enter", "b:exit"}));
}

TEST_F(UiRouting, MaskClipsTouchesToItsRectangle) {
  Canvas* canvas = MakeCanvas();
  RectTransform* mask = Element(canvas, "mask", {0, 0}, {100, 100}, {100, 100});
  mask->gameObject()->AddComponent<RectMask2D>();
  // The mask covers 50 to 150 on both axes, and its child is centred on it, reaching from -50 to
  // 250. (200, 200) is thus on the child but outside the mask, and hits nothing.
  Target(mask, "inside", {50, 50}, {300, 300});  // sticks out of the mask
  EXPECT_EQ(ui.Raycast({100, 100})->name, "inside");
  EXPECT_EQ(ui.Raycast({200, 200}), nullptr);
}

TEST_F(UiRouting, FullScreenInvisibleTargetTakesTapsOutsideThePanels) {
  Canvas* canvas = MakeCanvas();
  GameObject* screen = world.CreateGameObject("screen");
  screen->transform()->SetParent(canvas->transform(), false);
  // Anchors in opposite corners of the parent together with a size delta of zero make the
  // rectangle as large as the canvas.
  screen->AddComponent<RectTransform>()->SetAnchorMax({1, 1});
  screen->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
  screen->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
  screen->AddComponent<ui::NonDrawingGraphic>();
  auto* trigger = screen->AddComponent<EventTrigger>();
  Log events;
  trigger->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed([&](const PointerEventData&) { events.push_back("down"); });
  trigger->Add(EEventTriggerType::PointerUp).SubscribeUntilDestroyed([&](const PointerEventData&) { events.push_back("up"); });
  // Added after the full-screen target, so it lies on top of it. It is a sibling, not a child, so
  // a tap on it does not walk up to the trigger.
  Target(canvas, "panel", {270, 480}, {100, 100});

  Tap({10, 950});
  Tap({270, 480});
  // One pair only: the tap near the corner is heard, the one on the panel is not.
  EXPECT_EQ(events, (Log{"down", "up"}));

  UiDrawList list;
  ui.Build(list);
  ASSERT_EQ(list.commands.size(), 1u);  // the invisible target draws nothing; the panel one quad
  EXPECT_EQ(list.commands[0].triangles.size(), 6u);
}

TEST_F(UiRouting, DragInsideAScrollViewMovesItAndCancelsTheClick) {
  Canvas* canvas = MakeCanvas();
  RectTransform* view = Element(canvas, "view", {0, 0}, {270, 300}, {400, 400});
  view->gameObject()->AddComponent<ui::Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
  RectTransform* content = Element(view, "content", {0.5f, 1}, {0, 0}, {400, 1000});
  // With anchor and pivot at the top, the anchored y is 0 when the view shows the start of the
  // content, and grows by the distance scrolled.
  content->SetPivot({0.5f, 1});
  scroll->content = content;
  // Without inertia the content stays where the pointer leaves it, so its position can be checked
  // exactly.
  scroll->inertia = false;
  RectTransform* item = Target(content, "item", {0, 0}, {400, 100});
  // Anchored to the top of the content with its centre 50 below, the 100 high item fills y = 400
  // to 500 on screen, the top strip of the view. The press at y = 450 lands in its middle.
  item->SetAnchorMin({0.5f, 1});
  item->SetAnchorMax({0.5f, 1});
  item->SetAnchoredPosition({0, -50});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  ui.InjectPointer(0, {270, 450}, true);
  world.Step();
  ui.InjectPointer(0, {270, 550}, true);
  world.Step();
  ui.InjectPointer(0, {270, 550}, false);
  world.Step();
  // The pointer left the view as it dragged: the item hears its exit, then its press ends, unclicked.
  EXPECT_EQ(Recorder::log, (Log{"item:enter", "item:down", "item:exit", "item:up"}));
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100.0f);
  // The content is 1000 high in a view of 400, which leaves 600 to scroll. The drag from 450 to
  // 550 uses 100 of it: 1 - 100 / 600 is about 0.833.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 100.0f / 600.0f, 1e-4f);

  // Dragging far past the end stops at the bottom of the content.
  ui.InjectPointer(0, {270, 100}, true);
  // A drag of 800 on top of the 100 already scrolled would give 900; the position is held at the
  // limit of 600.
  ui.InjectPointer(0, {270, 900}, true);
  ui.InjectPointer(0, {270, 900}, false);
  world.Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600.0f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(UiRouting, ScrollViewGlidesAfterAFlingAndSlowsDown) {
  Canvas* canvas = MakeCanvas();
  RectTransform* view = Element(canvas, "view", {0, 0}, {270, 300}, {400, 400});
  view->gameObject()->AddComponent<ui::Image>();
  auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
  // 4000 high in a view of 400 leaves 3600 to scroll, far more than the 60 dragged, so the glide
  // has room to run on.
  RectTransform* content = Element(view, "content", {0.5f, 1}, {0, 0}, {400, 4000});
  content->SetPivot({0.5f, 1});
  scroll->content = content;

  ui.InjectPointer(0, {270, 200}, true);
  world.Step();
  // The move gets a frame of its own, so that the 60 units are covered in a measurable time and
  // give a speed.
  ui.InjectPointer(0, {270, 260}, true);
  world.Step();
  ui.InjectPointer(0, {270, 260}, false);
  world.Step();
  const float released = content->anchoredPosition().y;
  const float speed = scroll->velocity();
  EXPECT_GT(speed, 0);
  world.Step(10);
  EXPECT_GT(content->anchoredPosition().y, released);
  EXPECT_LT(scroll->velocity(), speed);
  world.Step(600);
  // Ten seconds later the speed has to be exactly zero, not just small: the glide really ends.
  EXPECT_EQ(scroll->velocity(), 0);
}

TEST_F(UiRouting, ReadsTheInputModulesFingersAndMouse) {
  Canvas* canvas = MakeCanvas();
  Target(canvas, "a", {100, 100}, {100, 100});
  Target(canvas, "b", {300, 100}, {100, 100});
  InputSystem input;
  // Taken out and added again after the input system, so that ui follows the system it reads from.
  world.RemoveSystem(&ui);
  world.AddSystem(&input);
  world.AddSystem(&ui);
  // The other tests inject pointers straight into ui; this one has it read the devices.
  ui.readDeviceInput = true;
  using E = InputEvent;

  // On a desktop the held mouse is the finger: a touch that presses, releases and clicks.
  input.Inject({E::EType::Press, E::EDevice::Mouse, 0, 0, {100, 100}});
  world.Step();
  EXPECT_EQ(Recorder::log, (Log{"a:enter", "a:down"}));
  input.Inject({E::EType::Release, E::EDevice::Mouse, 0, 0, {100, 100}});
  world.Step();
  EXPECT_EQ(Recorder::log, (Log{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));

  // A mouse that only moves hovers.
  Recorder::log.clear();
  input.Inject({E::EType::Move, E::EDevice::Mouse, 0, 0, {300, 100}});
  // Two frames but one enter: resting on an element does not repeat the event, and the mouse,
  // still there, causes no exit.
  world.Step(2);
  EXPECT_EQ(Recorder::log, (Log{"b:enter"}));
  // `input` is local to this test while the world belongs to the fixture, so it has to be taken
  // out before it goes out of scope.
  world.RemoveSystem(&input);
}

TEST_F(UiRouting, AHandlerMayDestroyItsOwnObjectMidEvent) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Target(canvas, "doomed", {100, 100}, {100, 100});
  auto* trigger = rt->gameObject()->AddComponent<EventTrigger>();
  GameObject* go = rt->gameObject();
  // The pointer to the object is captured by value, and the object is gone before the handler
  // returns. The rest of the tap must cope with that: no up, click or exit follows in the log.
  trigger->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed([go](const PointerEventData&) { Object::DestroyImmediate(go); });
  Tap({100, 100});
  EXPECT_EQ(Recorder::log, (Log{"doomed:enter", "doomed:down"}));
  EXPECT_EQ(world.FindObject("doomed"), nullptr);
}

// Three components on one object listen here: the recorder, the button and the trigger. None of
// them uses up the event for the others.
TEST_F(UiRouting, EveryHandlerOnTheTargetObjectHearsTheEvent) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Target(canvas, "both", {100, 100}, {100, 100});
  auto* button = rt->gameObject()->AddComponent<ui::Button>();
  auto* trigger = rt->gameObject()->AddComponent<EventTrigger>();
  int clicks = 0, downs = 0;
  button->onClick.SubscribeUntilDestroyed([&] { ++clicks; });
  trigger->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed([&](const PointerEventData& e) {
    ++downs;
    // The id given to Tap and the actual press point, not the element's centre at (100, 100),
    // reach the handler.
    EXPECT_EQ(e.pointerId, 3);
    EXPECT_EQ(e.pressPosition, Vector2(90, 95));
  });
  Tap({90, 95}, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(Recorder::log, (Log{"both:enter", "both:down", "both:up", "both:click", "both:exit"}));
}

}  // namespace
}  // namespace engine::ui_test
