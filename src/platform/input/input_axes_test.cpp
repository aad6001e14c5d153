/*
 * Checks how named buttons and axes turn SDL events into the values game code reads. The fixture
 * loads a small JSON table into an InputSystem; its tests feed events through
 * InputSystemSdl::HandleEvent, advance a frame with Step() and read the static Input functions.
 * The snapshot is built per frame, so a Step() has to stand between an event and the read that
 * expects it. The last three tests do without the fixture and check the loader and the control
 * names directly.
 */
#include "platform/input/input_axes.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/input_test_util.h"

namespace engine {
namespace {

using namespace testing_input;

// Holds five faults on purpose, two of them in "Broken". BadEntriesAreLoggedAndSkipped counts the
// warnings, so an entry added here with another fault changes its total.
constexpr const char* kAxes = R"({
  "buttons": {"Submit": ["return", "mouse 0"], "Broken": ["return", "no such key", 5]},
  "axes": {
    "Horizontal": {"negative": ["left"], "positive": ["right", "D"], "gamepad": "left x"},
    "Vertical": {"negative": ["down"], "positive": ["up"], "gamepad": "left y"},
    "Slow": {"negative": ["s"], "positive": ["w"], "sensitivity": 1, "gravity": 2, "snap": false},
    "Mouse X": {"mouse": "x", "sensitivity": 0.5},
    "Bad mouse": {"mouse": "z"},
    "Bad gravity": {"positive": ["g"], "gravity": -1},
    "Not an axis": 3
  }
})";

class InputAxesTest : public ::testing::Test, public InputWorld {
 protected:
  void SetUp() override {
    LogCapture log;
    ASSERT_TRUE(input.LoadAxes(kAxes, "axes.json"));
    loadLog = log.Lines();
  }
  std::vector<std::string> loadLog;
};

TEST_F(InputAxesTest, BadEntriesAreLoggedAndSkipped) {
  auto logged = [&](const std::string& part) {
    return std::any_of(loadLog.begin(), loadLog.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  };
  EXPECT_TRUE(logged("InputAxes : Load : axes.json : unknown control \"no such key\" for 'Broken'"));
  EXPECT_TRUE(logged("unknown control 5 for 'Broken'"));
  EXPECT_TRUE(logged("axis 'Bad mouse' mouse must be \"x\" or \"y\""));
  EXPECT_TRUE(logged("'Bad gravity' gravity must be a number of at least 0"));
  EXPECT_TRUE(logged("axis 'Not an axis' must be an object"));
  EXPECT_EQ(loadLog.size(), 5u);
  EXPECT_TRUE(input.axes().HasButton("Broken"));  // keeps its good control
  EXPECT_FALSE(input.axes().HasAxis("Bad mouse"));
  EXPECT_TRUE(input.axes().HasAxis("Bad gravity"));  // with the default gravity

  InputSystemSdl::HandleEvent(input, Key(true, SDLK_RETURN));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Broken"));
}

TEST_F(InputAxesTest, ButtonsFollowAnyOfTheirControls) {
  InputSystemSdl::HandleEvent(input, MouseButton(true, 5, 5));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_TRUE(Input::GetButton("Submit"));
  // Both events land in one frame. The key takes over as the mouse lets go, so the button stays
  // held, yet it also reports up, because one released control is enough for that.
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_RETURN));
  InputSystemSdl::HandleEvent(input, MouseButton(false, 5, 5));
  Step();
  EXPECT_TRUE(Input::GetButton("Submit"));
  EXPECT_TRUE(Input::GetButtonUp("Submit"));  // the mouse let go, the key still holds it
  InputSystemSdl::HandleEvent(input, Key(false, SDLK_RETURN));
  Step();
  EXPECT_FALSE(Input::GetButton("Submit"));
}

TEST_F(InputAxesTest, KeyAxesSmoothTowardsTheirRawValue) {
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_d));
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-5);
  // At 3 / 60 = 0.05 a frame the axis needs 20 frames to reach 1; the rest are margin, and the
  // exact comparison shows that it stops there.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // sensitivity 3 reaches 1 in a third of a second

  InputSystemSdl::HandleEvent(input, Key(true, SDLK_LEFT));  // both directions cancel out
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f - 3.0f / 60, 1e-5);  // gravity pulls it back

  // Only left remains held, so the raw value turns to -1. Snapping drops the 0.95 to 0 before the
  // step of 0.05; without it the result would be 0.9.
  InputSystemSdl::HandleEvent(input, Key(false, SDLK_d));  // reversing snaps through zero
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-5);
}

TEST_F(InputAxesTest, TuningAndMouseAxes) {
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_w));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_NEAR(Input::GetAxis("Slow"), 0.5f, 1e-4);  // sensitivity 1
  InputSystemSdl::HandleEvent(input, Key(false, SDLK_w));
  // The way back runs at the sensitivity of 1, giving about 0.4833. The gravity of 2 would give
  // 0.4667, so it is not used while a direction pushes against the value.
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_s));
  Step();
  EXPECT_NEAR(Input::GetAxis("Slow"), 0.5f - 1.0f / 60, 1e-4);  // no snap: it travels back

  InputSystemSdl::HandleEvent(input, MouseMotion(100, 100));
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // the pointer's first report is where it is, not a move
  // 40 pixels to the right times the sensitivity of 0.5 gives 20. A mouse axis is neither limited
  // to 1 nor smoothed, and without another motion it is back at 0 one frame later.
  InputSystemSdl::HandleEvent(input, MouseMotion(140, 100));
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 20.0f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 20.0f);
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

SDL_Event Stick(uint8_t axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// A controller's left stick steers the same axes as the keys, past its dead zone, as it is.
TEST_F(InputAxesTest, TheLeftStickDrivesItsAxesPastTheDeadZone) {
  struct Case {
    int16_t value;
    float horizontal;
  };
  // 19660 is 0.6 of the full 32767 but has to read 0.5, so travel is counted from the edge of the
  // dead zone: a zone of 0.2 gives (0.6 - 0.2) / 0.8 = 0.5. 6000 is about 0.18 and stays inside
  // it. The jump from one end to the other within a frame would show any smoothing.
  const Case cases[] = {{0, 0}, {6000, 0}, {-6000, 0}, {32767, 1}, {-32768, -1}, {19660, 0.5f}, {-19660, -0.5f}};
  for (const Case& c : cases) {
    InputSystemSdl::HandleEvent(input, Stick(SDL_CONTROLLER_AXIS_LEFTX, c.value));
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-3) << c.value;
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3) << "a stick is read without smoothing";
  }
  InputSystemSdl::HandleEvent(input, Stick(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // SDL's y points down
  Step();
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1.0f, 1e-3);

  // The keys win when they push further; a stick let go leaves the keys alone.
  InputSystemSdl::HandleEvent(input, Stick(SDL_CONTROLLER_AXIS_LEFTX, 19660));
  // The stick pulls to 0.5 and the key to -1; the larger magnitude is taken, not the sum of -0.5.
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_LEFT));
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  InputSystemSdl::HandleEvent(input, Key(false, SDLK_LEFT));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  InputSystemSdl::HandleEvent(input, removed);  // unplugged: the stick rests
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(InputAxesTest, UnknownNamesLogOnceAndReadIdle) {
  LogCapture log;
  EXPECT_FALSE(Input::GetButton("Nope"));
  EXPECT_FALSE(Input::GetButtonDown("Nope"));
  EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
  EXPECT_EQ(log.Count("Input : GetButton : unknown name 'Nope'"), 1);
  EXPECT_EQ(log.Count("Input : GetAxis : unknown name 'Nope'"), 1);
}

TEST(InputAxesFileTest, NotAnObjectBindsNothing) {
  InputAxes axes;
  LogCapture log;
  // Valid JSON of the wrong shape fails the whole load, unlike a bad entry, which is logged and
  // leaves the result true.
  EXPECT_FALSE(axes.Load("[\"Submit\"]", "x.json"));
  EXPECT_TRUE(log.Contains("InputAxes : Load : x.json : not a JSON object"));
}

TEST(InputAxesFileTest, TheGamesTableLoadsCleanly) {
  InputSystem input;
  LogCapture log;
  ASSERT_TRUE(input.LoadAxesFile());
  // The streamed front() runs only when the check fails, so it is not called on an empty list.
  EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
  for (const char* button : {"Submit", "Cancel", "Fire1", "Jump"}) {
    EXPECT_TRUE(input.axes().HasButton(button)) << button;
  }
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
    EXPECT_TRUE(input.axes().HasAxis(axis)) << axis;
  }
}

TEST(InputControlTest, Names) {
  struct Case {
    const char* name;
    std::optional<InputControl> control;
  };
  // Letter case is ignored, a single digit is the key with that character, and the long number is
  // a key code. Mouse buttons end at 4, so "mouse 5" is no control.
  const Case cases[] = {
      {"a", InputControl{InputControl::EKind::Key, 'a'}},
      {"A", InputControl{InputControl::EKind::Key, 'a'}},
      {"7", InputControl{InputControl::EKind::Key, '7'}},
      {"Left Shift", InputControl{InputControl::EKind::Key, SDLK_LSHIFT}},
      {"f12", InputControl{InputControl::EKind::Key, SDLK_F12}},
      {"mouse 2", InputControl{InputControl::EKind::MouseButton, 2}},
      {"1073741904", InputControl{InputControl::EKind::Key, SDLK_LEFT}},
      {"mouse 5", std::nullopt},
      {"", std::nullopt},
      {"-3", std::nullopt},
      {"ctrl", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInputControl(c.name), c.control) << c.name;
}

}  // namespace
}  // namespace engine
