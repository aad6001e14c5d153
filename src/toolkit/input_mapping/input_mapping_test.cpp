/*
 * Tests the mappings, lists, schemes, manager, selectors and layers through a real world and input
 * system. Input events are injected and take effect on the next world step, which also runs the
 * mappings' Update; the checks then read the state of that frame. Analog axes are imitated by
 * mouse movement, so a test can give an axis a chosen value for a single frame. Class-wide state
 * is reset before each test, because the set of active schemes would otherwise carry over from one
 * to the next.
 */
#include "toolkit/input_mapping/input_mapping.h"

#include <gtest/gtest.h>


#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "toolkit/input_mapping/input_mapping_components.h"

namespace UniInput {
namespace {

using engine::InputEvent;

// Two axes that a test sets exactly for one frame: the pointer's movement in pixels / 100.
constexpr const char* kAxes = R"({
  "buttons": {"Submit": ["return"]},
  "axes": {"PadX": {"mouse": "x", "sensitivity": 0.01}, "PadY": {"mouse": "y", "sensitivity": 0.01}}
})";

// Owns a world with one input system and offers helpers to inject input and build components.
// `input` is declared after `world` and so destroyed before it, which is why the destructor takes
// the system out of the world first.
class MappingTest : public ::testing::Test {
 protected:
  explicit MappingTest(engine::WorldOptions options = {}) : world(options) {
    engine::ClassWide::ResetAll();
    RegisterInputMappingComponents();
    world.AddSystem(&input);
    input.LoadAxes(kAxes, "test axes");
    // Gives the pointer a known place to rest, from which the first SetAxes measures its movement.
    Pointer({100, 100});
    world.Step();
  }
  ~MappingTest() override { world.RemoveSystem(&input); }

  void Pointer(engine::Vector2 p) { input.Inject({InputEvent::EType::Move, InputEvent::EDevice::Mouse, 0, 0, p}); }
  // The next frame reads PadX = x and PadY = y.
  void SetAxes(float x, float y) {
    // Moves relative to the current position, since the axes read movement, not place: x = 0.5
    // moves the pointer 50 pixels, and the sensitivity of 0.01 turns that into 0.5. A further step
    // without a move reads 0.
    const engine::Vector3 at = engine::Input::mousePosition();
    Pointer({at.x + x * 100, at.y + y * 100});
    world.Step();
  }
  void Key(bool down, engine::KeyCode key) {
    input.Inject({down ? InputEvent::EType::Press : InputEvent::EType::Release, InputEvent::EDevice::Key, key, 0, {}});
  }

  template <class T, class Init>
  T* Make(const char* name, Init&& init) {
    // `init` fills the fields before the component's Awake runs; schemes and managers depend on
    // this, as they build their name lookups there.
    return engine::GameObject::Create(name)->AddComponent<T>(std::forward<Init>(init));
  }
  // A scheme named `scheme` with one logical input `input` made of `mappings`, and a manager.
  InputManager* OneInput(const char* scheme, const char* inputName, std::vector<engine::Ref<InputButtonMapping>> mappings) {
    auto* list = Make<InputButtonMappingList>(inputName, [&](auto& l) { l.inputButtonMappings = mappings; });
    auto* s = Make<InputMappingScheme>(scheme, [&](auto& x) { x.inputButtonMappingLists = {list}; });
    // Switched on before the manager is made, so the scheme comes into use through the manager's
    // Awake.
    InputManager::ActivateScheme(scheme, true);
    return Make<InputManager>("manager", [&](auto& m) { m.inputMappingSchemes = {s}; });
  }
  InputButtonMapping_Axis* Axis(const char* axis, EAxisDirection direction, float deadZone = 0) {
    return Make<InputButtonMapping_Axis>("axis", [&](auto& a) {
      a.axisName = axis;
      a.axisDirection = direction;
      a.deadZone = deadZone;
    });
  }

  engine::World world;
  engine::InputSystem input;
};

TEST_F(MappingTest, TheDeadZoneIsStrictAndLeavesTheValueAlone) {
  auto* positive = Axis("PadX", EAxisDirection::Positive, 0.5f);
  auto* negative = Axis("PadX", EAxisDirection::Negative, 0.5f);
  struct Case {
    float value;
    bool positiveHeld, negativeHeld;
  };
  // A value of exactly 0.5 on either side is not beyond a dead zone of 0.5, so neither direction
  // is held.
  const Case cases[] = {{0.5f, false, false}, {0.51f, true, false}, {-0.5f, false, false}, {-0.6f, false, true}, {0, false, false}};
  for (const Case& c : cases) {
    SetAxes(c.value, 0);
    EXPECT_EQ(positive->GetButton(), c.positiveHeld) << c.value;
    EXPECT_EQ(negative->GetButton(), c.negativeHeld) << c.value;
    EXPECT_NEAR(positive->GetAxisValue(), c.value, 1e-5) << "the dead zone is not applied to the value";
  }
}

TEST_F(MappingTest, AStrongerConcurrentAxisBeatsThisOne) {
  auto* x = Axis("PadX", EAxisDirection::Positive);
  x->concurentialAxes = {{"PadY"}};
  struct Case {
    float other;
    bool held;
    float value;
  };
  // The value stays 0.5 and the threshold is the default 0.1. Against 0.55 the gap is only 0.05,
  // so the axis holds; against 0.7 or -0.7 it is 0.2, and both the button and the value drop out.
  const Case cases[] = {{0.55f, true, 0.5f}, {0.7f, false, 0}, {-0.7f, false, 0}, {0.2f, true, 0.5f}};
  for (const Case& c : cases) {
    SetAxes(0.5f, c.other);
    EXPECT_EQ(x->GetButton(), c.held) << c.other;
    EXPECT_NEAR(x->GetAxisValue(), c.value, 1e-5) << c.other;
  }
}

TEST_F(MappingTest, AxisGoesDownOnceWhileHeld) {
  auto* x = Axis("PadX", EAxisDirection::Positive);
  SetAxes(0.5f, 0);
  EXPECT_TRUE(x->GetButtonDown());
  // The dead zone is 0, so 0.1 still counts as held, and a smaller value while held is no new
  // press.
  SetAxes(0.1f, 0);
  EXPECT_TRUE(x->GetButton());
  EXPECT_FALSE(x->GetButtonDown());
  world.Step();  // the pointer rests: the axis reads 0
  EXPECT_FALSE(x->GetButton());
  // The frame at rest cleared the stored state, so this movement is a fresh press.
  SetAxes(0.3f, 0);
  EXPECT_TRUE(x->GetButtonDown());
}

TEST_F(MappingTest, AListKeepsTheLargestMagnitudeAndAnyButton) {
  auto* list = Make<InputButtonMappingList>("list", [&](auto& l) {
    // The null entry checks that a list skips empty references.
    l.inputButtonMappings = {Axis("PadX", EAxisDirection::Positive), Axis("PadY", EAxisDirection::Negative), nullptr};
  });
  SetAxes(0.5f, -0.8f);
  EXPECT_NEAR(list->GetAxisValue(), -0.8f, 1e-5);
  // PadX is held in its positive direction and PadY in its negative one; either would be enough.
  EXPECT_TRUE(list->GetButton());
  SetAxes(0.5f, -0.5f);
  EXPECT_NEAR(list->GetAxisValue(), 0.5f, 1e-5) << "a tie keeps the first";
  auto* empty = Make<InputButtonMappingList>("empty", [](auto&) {});
  EXPECT_EQ(empty->GetAxisValue(), 0);
  EXPECT_FALSE(empty->GetButtonDown());
}

TEST_F(MappingTest, RepeatFiresOnEveryFrameOfAtLeastTheDelay) {
  auto* key = Make<InputButtonMapping_KeyCode>("key", [](auto& k) {
    k.keyCode = engine::kKeyReturn;
    k.repeat = true;
  });
  Key(true, engine::kKeyReturn);
  // A frame of 1/60 s is about 0.0167 s, longer than the delay of 0.01 s, so the countdown runs
  // out on each held frame. The first frame is also the key's own press.
  for (int frame = 0; frame < 4; ++frame) {
    world.Step();
    EXPECT_TRUE(key->GetButtonDown()) << "frame " << frame << " of 1/60 s";
  }
  Key(false, engine::kKeyReturn);
  world.Step();
  EXPECT_FALSE(key->GetButtonDown());
  EXPECT_FLOAT_EQ(key->repeatRemainingTime, 0.01f) << "the countdown starts again";
}

// The same fixture with frames of 0.006 s, shorter than the default repeat delay of 0.01 s.
class ShortFrameMappingTest : public MappingTest {
 protected:
  static engine::WorldOptions ShortFrames() {
    engine::WorldOptions o;
    o.fixedFrameTime = 0.006;
    return o;
  }
  ShortFrameMappingTest() : MappingTest(ShortFrames()) {}
};

TEST_F(ShortFrameMappingTest, FramesShorterThanTheDelayRepeatEveryOtherFrame) {
  auto* key = Make<InputButtonMapping_KeyCode>("key", [](auto& k) {
    k.keyCode = engine::kKeyReturn;
    k.repeat = true;
  });
  Key(true, engine::kKeyReturn);
  std::vector<bool> downs;
  for (int frame = 0; frame < 6; ++frame) {
    world.Step();
    downs.push_back(key->GetButtonDown());
  }
  // The countdown starts at 0, so the first held frame already fires and resets it to 0.01. The
  // second leaves 0.004 and stays silent, the third reaches -0.002 and fires, and so on in pairs.
  EXPECT_EQ(downs, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(MappingTest, SchemesSwitchedOnBeforeTheManagerWaitForIt) {
  InputManager::ActivateScheme("Keyboard", true);
  // Switching on twice records the name once, and Pad is switched on and off again, so only
  // Keyboard waits for the manager.
  InputManager::ActivateScheme("Keyboard", true);
  InputManager::ActivateScheme("Pad", true);
  InputManager::ActivateScheme("Pad", false);
  auto* keyboard = Make<InputButtonMappingList>("Confirm", [&](auto& l) {
    l.inputButtonMappings = {Make<InputButtonMapping_Button>("submit", [](auto& b) { b.buttonName = "Submit"; })};
  });
  auto* kScheme = Make<InputMappingScheme>("Keyboard", [&](auto& s) { s.inputButtonMappingLists = {keyboard}; });
  // Both schemes name their input Confirm, so the answers below depend on which schemes are in
  // use.
  auto* pad = Make<InputButtonMappingList>("Confirm", [&](auto& l) { l.inputButtonMappings = {Axis("PadX", EAxisDirection::Positive)}; });
  auto* pScheme = Make<InputMappingScheme>("Pad", [&](auto& s) { s.inputButtonMappingLists = {pad}; });
  auto* manager = Make<InputManager>("manager", [&](auto& m) { m.inputMappingSchemes = {kScheme, pScheme}; });
  ASSERT_EQ(InputManager::Instance(), manager);
  EXPECT_EQ(manager->currentInputMappingSchemes.size(), 1u);

  Key(true, engine::kKeyReturn);
  world.Step();
  EXPECT_TRUE(InputManager::GetButtonDown("Confirm"));
  EXPECT_TRUE(InputManager::GetButton("Confirm"));
  EXPECT_FALSE(InputManager::GetButton("Nothing"));
  SetAxes(0.4f, 0);
  // Return is still held here, but a button mapping has no axis value of its own, so the Keyboard
  // scheme contributes 0.
  EXPECT_EQ(InputManager::GetAxisValue("Confirm"), 0) << "the pad scheme is off";
  // With a live manager the change applies at once, without waking a new one.
  InputManager::ActivateScheme("Pad", true);
  SetAxes(0.4f, 0);
  EXPECT_NEAR(InputManager::GetAxisValue("Confirm"), 0.4f, 1e-5);
  InputManager::ActivateScheme("Pad", false);
  SetAxes(0.4f, 0);
  EXPECT_EQ(InputManager::GetAxisValue("Confirm"), 0);
}

TEST_F(MappingTest, ASecondManagerGivesWayAndADestroyedOneCountsAsAbsent) {
  engine::LogCapture log;
  auto* first = OneInput("Keyboard", "Confirm", {});
  auto* second = engine::GameObject::Create("second");
  // This manager's Awake finds the slot taken, logs the error and leaves the first one in place.
  second->AddComponent<InputManager>();
  world.Step();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_EQ(InputManager::Instance(), first);
  engine::Object::Destroy(first->gameObject());
  world.Step();
  EXPECT_EQ(InputManager::Instance(), nullptr);
  // Static queries go through Instance(), so without a manager they answer false instead of
  // failing.
  EXPECT_FALSE(InputManager::GetButton("Confirm"));
  InputManager::ActivateScheme("Other", true);  // no manager: only remembered
  EXPECT_TRUE(InputManager::ms_oActiveInputMappingSchemeNames.get().contains("Other"));
}

TEST_F(MappingTest, SelectorsSwitchOnTheSchemeNamedLikeTheirObject) {
  Make<InputMappingSchemeSelector_Always>("Touch", [](auto&) {});
  Make<InputMappingSchemeSelector_ByRuntimePlatform>("Desktop", [](auto& s) {
    s.runtimePlatforms = {engine::ERuntimePlatform::LinuxPlayer};
  });
  Make<InputMappingSchemeSelector_ByRuntimePlatform>("Phone", [](auto& s) {
    s.runtimePlatforms = {engine::ERuntimePlatform::LinuxPlayer};
    // Same list as Desktop but inverted, so exactly one of the two is selected on whatever
    // platform the test runs.
    s.invert = true;
  });
  // No manager exists in this test; the selectors write to the class-wide set alone.
  const auto& on = InputManager::ms_oActiveInputMappingSchemeNames.get();
  EXPECT_TRUE(on.contains("Touch"));
  EXPECT_EQ(on.contains("Desktop"), engine::Application::platform() == engine::ERuntimePlatform::LinuxPlayer);
  EXPECT_NE(on.contains("Phone"), on.contains("Desktop"));
}

TEST(InputLayerTest, EveryNameIsActiveUntilSwitchedOff) {
  // This test has no fixture to do the reset, and layers switched off elsewhere would still be
  // off.
  engine::ClassWide::ResetAll();
  EXPECT_TRUE(InputLayer::IsActive("Menu"));
  InputLayer::Activate("Menu", false);
  EXPECT_FALSE(InputLayer::IsActive("Menu"));
  // Switching off one name leaves the others active, including names never mentioned before.
  EXPECT_TRUE(InputLayer::IsActive("Game"));
  InputLayer::Activate("Menu", true);
  EXPECT_TRUE(InputLayer::IsActive("Menu"));
}

}  // namespace
}  // namespace UniInput
