/*
 * Feeds keys, button calls and touches into buttons, a hub, a stick and a drag handle, and checks
 * the states and events that come out. The fixture builds one mapping scheme, so a key test
 * injects a raw key event with Key and lets Step carry it through the mapping to the controller
 * under test. The hub test drives its input buttons directly and needs no step, and the drag tests
 * use touches instead of keys. Where input is injected, a Step comes before the expectation on its
 * effect.
 */
#include "toolkit/input_mapping/key_driven_buttons.h"

#include <gmock/gmock.h>


#include "toolkit/input_mapping/dragging.h"
#include "toolkit/input_mapping/input_mapping.h"
#include "toolkit/input_mapping/input_mapping_components.h"
#include "toolkit/touch/touch_test_support.h"

namespace UniInput {
namespace {

using engine::InputEvent;
using engine::Vector2;
using UniButton::Button;
using UniButton::EButtonType;
using UniButton::testing_touch::ButtonLog;
using ::testing::ElementsAre;

class KeyDrivenTest : public UniButton::testing_touch::TouchTest {
 protected:
  // The whole chain from key to manager is built here, so it exists before a test adds its own
  // controllers.
  KeyDrivenTest() {
    RegisterInputMappingComponents();
    // Sensitivity 3 moves the axis by 3 per second, so a held arrow key takes a third of a second
    // to go from 0 to 1. The bounds in the stick test depend on it.
    input.LoadAxes(R"({"axes": {"Horizontal": {"negative": ["left"], "positive": ["right"], "sensitivity": 3}}})", "test");
    // One scheme with "Fire" (the return key) and "Horizontal" (the platform axis, both ways).
    auto* fire = List("Fire", {Make<InputButtonMapping_KeyCode>("return", [](auto& k) { k.keyCode = engine::kKeyReturn; })});
    auto* horizontal = List("Horizontal", {AxisMapping(EAxisDirection::Positive), AxisMapping(EAxisDirection::Negative)});
    auto* scheme = Make<InputMappingScheme>("Keyboard", [&](auto& s) { s.inputButtonMappingLists = {fire, horizontal}; });
    Make<InputMappingSchemeSelector_Always>("Keyboard", [](auto&) {});
    Make<InputManager>("manager", [&](auto& m) { m.inputMappingSchemes = {scheme}; });
  }
  // Gives every component a game object of its own, with `init` filling in its fields.
  template <class T, class Init>
  T* Make(const char* name, Init&& init) {
    return engine::GameObject::Create(name)->AddComponent<T>(std::forward<Init>(init));
  }
  InputButtonMappingList* List(const char* name, std::vector<engine::Ref<InputButtonMapping>> mappings) {
    return Make<InputButtonMappingList>(name, [&](auto& l) { l.inputButtonMappings = mappings; });
  }
  InputButtonMapping* AxisMapping(EAxisDirection direction) {
    return Make<InputButtonMapping_Axis>("axis", [&](auto& a) {
      a.axisName = "Horizontal";
      a.axisDirection = direction;
      a.deadZone = 0.05f;
    });
  }
  void Key(bool down, engine::KeyCode key) {
    input.Inject({down ? InputEvent::EType::Press : InputEvent::EType::Release, InputEvent::EDevice::Key, key, 0, {}});
  }
  Button* MakeButton(EButtonType type = EButtonType::ClickButton) {
    return Make<Button>("button", [&](Button& b) { b.buttonType = type; });
  }
};

TEST_F(KeyDrivenTest, AKeyPressesAndReleasesAClickButton) {
  Button* button = MakeButton();
  Make<KeyButtonController>("keys", [&](auto& k) {
    k.controlledButton = button;
    // "Unknown" matches no list of the scheme; it must not keep "Fire" from working.
    k.keys = {"Fire", "Unknown"};
  });
  ButtonLog log(*button);
  Step();
  Key(true, engine::kKeyReturn);
  Step();
  EXPECT_TRUE(button->Pressed());
  // Holding the key for more steps must not press again: the log below has a single "down".
  Step(3);
  Key(false, engine::kKeyReturn);
  Step();
  // The click belongs to the release and comes just before "up".
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "click", "up", "state"));
}

TEST_F(KeyDrivenTest, AToggleIsPressedByKeysAndNeverReleasedByThem) {
  Button* toggle = MakeButton(EButtonType::ToggleButton);
  Make<KeyButtonController>("keys", [&](auto& k) {
    k.controlledButton = toggle;
    k.keys = {"Fire"};
  });
  Step();
  Key(true, engine::kKeyReturn);
  Step();
  // For a toggle the key's release is ignored, so the button is still down three steps later.
  Key(false, engine::kKeyReturn);
  Step(3);
  EXPECT_TRUE(toggle->Pressed());
}

TEST_F(KeyDrivenTest, ADisabledButtonIsCancelledAndReArmedWhenEnabled) {
  Button* button = MakeButton();
  auto* keys = Make<KeyButtonController>("keys", [&](auto& k) {
    k.controlledButton = button;
    k.keys = {"Fire"};
  });
  ButtonLog log(*button);
  Step();
  Key(true, engine::kKeyReturn);
  Step();
  // The key is still held here, so the button goes up because it was disabled, and the log ends in
  // "state canceled" without a click.
  button->SetEnabled(false);
  Step();
  EXPECT_FALSE(keys->buttonEnabled);
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "up", "state canceled"));
  button->SetEnabled(true);
  // The held key is let go before the next step, so the later press is a new one and shows that
  // the controller is armed again.
  Key(false, engine::kKeyReturn);
  Step();
  EXPECT_TRUE(keys->buttonEnabled);
  Key(true, engine::kKeyReturn);
  Step();
  EXPECT_TRUE(button->Pressed());
  // Cancel takes effect at once, without a step. Neither this nor the earlier cancel may count as
  // a click.
  keys->Cancel();
  EXPECT_FALSE(button->Pressed());
  EXPECT_EQ(log.Count("click"), 0);
}

TEST_F(KeyDrivenTest, AHubIsDownWhileAnyInputIsAndEndsLikeItsLastInput) {
  Button* a = MakeButton();
  Button* b = MakeButton();
  Button* controlled = MakeButton();
  Make<ButtonHubController>("hub", [&](auto& h) {
    h.controlledButton = controlled;
    // The null entry checks that the hub copes with an empty slot among its inputs.
    h.inputButtons = {a, b, nullptr};
  });
  ButtonLog log(*controlled);
  a->Press();
  // A second input going down while the first is held adds no second "down" to the log.
  b->Press();
  a->Release();
  EXPECT_TRUE(controlled->Pressed()) << "b is still down";
  // a was released normally but b ends last and by a cancel, so the hub's button is cancelled too.
  b->Cancel();
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "up", "state canceled")) << "cancelled: no click";
  log.seen.clear();
  a->Press();
  a->Release();
  EXPECT_THAT(log.seen, ElementsAre("down", "state", "click", "up", "state"));

  controlled->buttonType = EButtonType::ToggleButton;
  controlled->Toggle(false);
  a->Press();
  a->Release();
  EXPECT_TRUE(controlled->Pressed()) << "a toggle stays down";
  controlled->Toggle(false);
  // a is pressed while the controlled button is disabled and stays down, so enabling the button
  // must pick up an input that changed in the meantime.
  controlled->SetEnabled(false);
  a->Press();
  EXPECT_FALSE(controlled->Pressed()) << "a disabled hub ignores its inputs";
  controlled->SetEnabled(true);
  EXPECT_TRUE(controlled->Pressed()) << "enabling the controlled button updates the hub";
}

TEST_F(KeyDrivenTest, ArrowKeysSteerTheStickThroughTheMapping) {
  auto pair = MakeController("stick");
  auto* stick = pair.button->gameObject()->AddComponent<UniButton::TouchButtonController_Stick>([&](auto& s) {
    s.touchButtonController = pair.controller;
    s.clampToAmplitude = false;
    s.keepTightStick = false;
  });
  stick->axisInput = stick->gameObject()->AddComponent<InputMappingStickAxes>();
  // Without a key the axis is at rest, and the stick must not press itself.
  Step(3);
  EXPECT_FALSE(stick->Pressed());
  Key(true, engine::kKeyRight);
  Step(60);
  EXPECT_TRUE(stick->Pressed());
  // The axis rises at 3 per second to 1, the virtual finger moves at 3 cm/s times the axis.
  EXPECT_GT(stick->Stick.x, 4.0f);
  EXPECT_LT(stick->Stick.x, 6.0f);
  // The scheme maps no vertical axis, so y stays exactly 0.
  EXPECT_EQ(stick->Stick.y, 0);
  Key(false, engine::kKeyRight);
  Step(30);
  EXPECT_FALSE(stick->Pressed()) << "the axis fell back inside the dead zone";
  EXPECT_EQ(stick->Stick.x, 0);
  Key(true, engine::kKeyLeft);
  Step(10);
  EXPECT_LT(stick->Stick.x, 0);
}

// ---- dragging ------------------------------------------------------------------------------------

TEST_F(KeyDrivenTest, DraggingStartsOnASwipeMovesTheObjectAndStopsOnRelease) {
  // The orthographic size is half the view's height: 2 * 5 = 10 units over 960 pixels gives 96
  // pixels per unit.
  auto* camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>([](auto& c) {
    c.orthographic = true;
    c.orthographicSize = 5;  // 96 pixels per world unit on 540 x 960
  });
  camera->transform()->SetPosition({0, 0, -10});
  auto pair = MakeController("handle", [](auto& c) { c.swipe.minDistance_centimeter = 1; });
  auto* handle = pair.button->gameObject()->AddComponent<DraggingHandle>([&](auto& h) {
    h.button = pair.button;
    h.touchButtonController = pair.controller;
  });
  auto* target = engine::GameObject::Create("target")->transform();
  target->SetPosition({1, 0, 2});
  pair.button->gameObject()->AddComponent<DraggingMover>([&](auto& m) {
    m.draggingHandle = handle;
    m.transformToDrag = target;
  });
  std::vector<std::string> seen;
  auto s1 = handle->onStartDragging.Subscribe([&](DraggingHandle&) { seen.push_back("start"); });
  auto s2 = handle->onStopDragging.Subscribe([&](DraggingHandle&) { seen.push_back("stop"); });
  Step();
  // Relative to the screen centre (270, 480) this is (96, 48) pixels, or world (1, 0.5), while the
  // target sits at (1, 0).
  Press(0, {270 + 96, 480 + 48});  // grabbed half a unit above the object's centre
  Step();
  Move(0, {270 + 96 + 40, 480 + 48});  // 0.8 cm: not yet a drag
  Step();
  EXPECT_FALSE(handle->IsDragging());
  EXPECT_NEAR(target->position().x, 1, 1e-5);
  // The finger is now at world (2, 1.5). Taking off the 0.5 it was grabbed above the centre puts
  // the target at (2, 1), so the 40 pixels moved before the drag began count as well.
  Move(0, {270 + 96 + 96, 480 + 48 + 96});
  Step();
  EXPECT_TRUE(handle->IsDragging());
  EXPECT_NEAR(handle->DraggingDistance(), std::sqrt(2.0f) * 96, 1e-3);
  EXPECT_NEAR(target->position().x, 2, 1e-4);
  EXPECT_NEAR(target->position().y, 1, 1e-4);
  EXPECT_NEAR(target->position().z, 2, 1e-4) << "it keeps its distance from the camera";
  Lift(0, {0, 0});
  Step(2);
  EXPECT_THAT(seen, ElementsAre("start", "stop"));
}

TEST_F(KeyDrivenTest, AForcedDragCountsAsASwipeAtOnce) {
  auto pair = MakeController("handle", [](auto& c) { c.touchStartMode = UniButton::ETouchStartMode::DontNeedToTap; });
  auto* handle = pair.button->gameObject()->AddComponent<DraggingHandle>([&](auto& h) {
    h.button = pair.button;
    h.touchButtonController = pair.controller;
  });
  Step();
  Press(0, {100, 100});
  Step(2);
  ASSERT_TRUE(pair.controller->IsTouched());
  EXPECT_FALSE(handle->IsDragging());
  handle->ForceDraggingStart();
  EXPECT_TRUE(handle->IsDragging());
  // The test sets no swipe distance, so 3 is the value the controller had before the forced start.
  EXPECT_FLOAT_EQ(pair.controller->swipe.minDistance_centimeter, 3) << "the swipe distance is put back";
  Lift(0, {0, 0});
  Step(2);
  EXPECT_FALSE(handle->IsDragging());
  Press(0, {200, 200});
  Step();  // a tap that has just begun: not taken yet
  ASSERT_FALSE(pair.controller->IsTouched());
  // Hands over the touch without waiting for the controller to take it; the drag starts from where
  // that touch was pressed.
  handle->GiveToTouch(0);
  EXPECT_TRUE(handle->IsDragging());
  EXPECT_EQ(handle->DraggingStartPosition(), Vector2(200, 200));
}

}  // namespace
}  // namespace UniInput
