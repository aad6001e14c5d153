// A headless world with an input system and the touch toolkit registered, for the touch tests.
// The screen is 540 x 960 at 127 dpi: one centimetre is 50 pixels.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller.h"
#include "toolkit/touch/touch_components.h"

namespace UniButton::testing_touch {

inline constexpr float kPixelsPerCentimeter = 50;

class TouchTest : public ::testing::Test {
 protected:
  TouchTest() {
    engine::ClassWide::ResetAll();
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(kPixelsPerCentimeter * 2.54f);
    RegisterTouchComponents();
    world.AddSystem(&input);
  }
  ~TouchTest() override {
    world.RemoveSystem(&input);
    engine::Screen::SetDpi(0);
  }

  // Fingers of their own (as scripted fingers are), applied at the next frame.
  void Finger(engine::InputEvent::EType type, int id, engine::Vector2 p) {
    input.Inject({type, engine::InputEvent::EDevice::Finger, id, engine::kScriptTouchSurface, p});
  }
  void Press(int id, engine::Vector2 p) { Finger(engine::InputEvent::EType::Press, id, p); }
  void Move(int id, engine::Vector2 p) { Finger(engine::InputEvent::EType::Move, id, p); }
  void Lift(int id, engine::Vector2 p) { Finger(engine::InputEvent::EType::Release, id, p); }
  void Mouse(engine::InputEvent::EType type, engine::Vector2 p, int button = 0) {
    input.Inject({type, engine::InputEvent::EDevice::Mouse, button, 0, p});
  }
  void Step(int frames = 1) { world.Step(frames); }

  // A button and the controller that drives it, on one new object.
  struct Pair {
    Button* button;
    TouchButtonController* controller;
  };
  template <class Init>
  Pair MakeController(const char* name, Init&& init) {
    auto* go = engine::GameObject::Create(name);
    auto* button = go->AddComponent<Button>();
    auto* controller = go->AddComponent<TouchButtonController>([&](TouchButtonController& c) {
      c.controlledButton = button;
      init(c);
    });
    return {button, controller};
  }
  Pair MakeController(const char* name) {
    return MakeController(name, [](TouchButtonController&) {});
  }

  engine::World world;
  engine::InputSystem input;
};

// Counts a button's events, in order, as short names.
struct ButtonLog {
  explicit ButtonLog(Button& b) {
    subs.push_back(b.onDown.Subscribe([this] { seen.push_back("down"); }));
    subs.push_back(b.onUp.Subscribe([this] { seen.push_back("up"); }));
    subs.push_back(b.onClick.Subscribe([this] { seen.push_back("click"); }));
    subs.push_back(b.onHold.Subscribe([this] { seen.push_back("hold"); }));
    subs.push_back(b.onToggle.Subscribe([this](bool on) { seen.push_back(on ? "toggle on" : "toggle off"); }));
    subs.push_back(b.onStateChange.Subscribe(
        [this](Button&, bool canceled) { seen.push_back(canceled ? "state canceled" : "state"); }));
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(seen.begin(), seen.end(), name)); }
  std::vector<std::string> seen;
  std::vector<engine::Subscription> subs;
};

}  // namespace UniButton::testing_touch
