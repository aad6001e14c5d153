/*
 * Checks the snapshot's rules by queueing events, stepping a frame and reading the result through
 * the snapshot or the Input facade. Most events go through HandleEvent, so translation, queueing
 * and application are tested together; scripted fingers are injected directly. The reference
 * returned by Step() is read again after later steps, so the tests count on it following the live
 * snapshot. The ScreenTest cases cover the sizes and density that the position conversion builds
 * on.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input_test_util.h"

namespace engine {
namespace {

using namespace testing_input;

// GoogleTest builds a new fixture for each test, so touches, held keys and the mouse finger
// setting do not leak from one to the next.
class InputSystemTest : public ::testing::Test, public InputWorld {};

TEST_F(InputSystemTest, FingerGoesThroughEveryPhase) {
  // On a 540 x 960 screen this is x = 0.25 * 540 = 135 and y = (1 - 0.25) * 960 = 720.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f));
  const InputSnapshot& s = Step();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].fingerId, 0);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches[0].position, Vector2(135, 720));  // flipped: origin bottom left

  // No event arrived, so the phase comes purely from the ageing at the start of the frame.
  EXPECT_EQ(Step().touches[0].phase, TouchPhase::Stationary);

  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
  // The touch goes from (135, 720) through (270, 720) to (270, 480). The delta spans the whole
  // frame, and its y is negative because down on the glass means a smaller y.
  Step();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, Vector2(135, -240));  // both moves of the frame add up

  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERUP, 42, 0.5f, 0.5f));
  Step();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  // Ended shows for exactly one frame before the touch is removed.
  EXPECT_TRUE(Step().touches.empty());
}

TEST_F(InputSystemTest, TapShorterThanAFrameShowsBeganThenEnded) {
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_a));  // comes after the tap, so it waits with the tap's end

  // The lift meets a touch still in Began and is deferred, which ends the drain before the key is
  // looked at.
  const InputSnapshot& s = Step();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetKey(SDLK_a));

  Step();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyDown(SDLK_a));
  EXPECT_TRUE(Step().touches.empty());
}

// Four events take three frames. The first stops at the button's release; the second applies that
// release and the key press, then stops at the key's release; the third applies the last one.
TEST_F(InputSystemTest, QuickClickAndKeyStrokeSpanTwoFrames) {
  InputSystemSdl::HandleEvent(input, MouseButton(true, 10, 10));
  InputSystemSdl::HandleEvent(input, MouseButton(false, 10, 10));
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_SPACE));
  InputSystemSdl::HandleEvent(input, Key(false, SDLK_SPACE));

  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetKey(SDLK_SPACE));

  Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown(SDLK_SPACE));
  EXPECT_TRUE(Input::GetKey(SDLK_SPACE));

  Step();
  EXPECT_TRUE(Input::GetKeyUp(SDLK_SPACE));
  EXPECT_FALSE(Input::GetKey(SDLK_SPACE));
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputSystemTest, FingerIdsAreSmallAndReusedOnlyOnceFree) {
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 2000, 0.2f, 0.2f));
  const InputSnapshot& s = Step();
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].fingerId, 0);
  EXPECT_EQ(s.touches[1].fingerId, 1);

  // The lift is applied before the new press, but the ended touch still holds id 0 and finger 2000
  // holds 1, so finger 3000 gets 2.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERUP, 1000, 0.1f, 0.1f));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 3000, 0.3f, 0.3f));  // id 0 is still showing Ended
  Step();
  ASSERT_EQ(s.touches.size(), 3u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(s.touches[2].fingerId, 2);

  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 4000, 0.4f, 0.4f));
  Step();
  // Removing the ended touch shifts the others down, so the index in the list and the fingerId no
  // longer match. Code that follows a finger has to use fingerId.
  ASSERT_EQ(s.touches.size(), 3u);
  EXPECT_EQ(s.touches[0].fingerId, 1);
  EXPECT_EQ(s.touches[1].fingerId, 2);
  EXPECT_EQ(s.touches[2].fingerId, 0);  // the freed id
  EXPECT_EQ(s.touches[2].phase, TouchPhase::Began);
}

// Thousands of fingers down at once took seconds a frame; a phone tracks about ten.
TEST_F(InputSystemTest, FingersBeyondTheLimitAreIgnoredUntilTheyLift) {
  // Set beforehand so that the message about a touch screen being found does not land in the log,
  // which is compared line for line below.
  input.SetTouchScreen(true);
  LogCapture log;
  for (int64_t finger = 0; finger < 20000; ++finger) InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, finger, 0.5f, 0.5f));
  const InputSnapshot& s = Step();
  ASSERT_EQ(s.touches.size(), InputSystem::kMaxTouches);
  // 19990 presses are refused in this frame, yet the warning appears once: the flag is reset only
  // when a press is accepted.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"InputSystem : ApplyFinger : more than 10 fingers down; the others "
                                                  "are ignored until they lift"});
  // An ignored finger's moves and lift change nothing.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERMOTION, 15000, 0.1f, 0.1f));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERUP, 15000, 0.1f, 0.1f));
  Step();
  EXPECT_EQ(s.touches.size(), InputSystem::kMaxTouches);
  EXPECT_TRUE(std::all_of(s.touches.begin(), s.touches.end(),
                          [](const Touch& t) { return t.phase == TouchPhase::Stationary; }));
  // Once one lifts, the next finger takes its place.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  // Two steps are needed: the first shows the touch as Ended while it still fills its place, the
  // second removes it. A press applied any earlier would be refused.
  Step();
  Step();
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 20001, 0.2f, 0.2f));
  Step();
  ASSERT_EQ(s.touches.size(), InputSystem::kMaxTouches);
  EXPECT_EQ(s.touches.back().phase, TouchPhase::Began);
  // The first ten fingers got ids 0 to 9 in order, so lifting finger 3 left 3 as the smallest free
  // id.
  EXPECT_EQ(s.touches.back().fingerId, 3);
}

TEST_F(InputSystemTest, MouseIsTheFingerUntilATouchScreenShowsUp) {
  EXPECT_TRUE(Input::mousePresent());
  InputSystemSdl::HandleEvent(input, MouseButton(true, 100, 60));
  const InputSnapshot& s = Step();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].fingerId, 0);
  // The mouse reports 60 points from the top, which is 960 - 60 = 900 from the bottom.
  EXPECT_EQ(s.touches[0].position, Vector2(100, 900));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 900, 0));

  InputSystemSdl::HandleEvent(input, MouseMotion(120, 60));
  Step();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, Vector2(20, 0));

  InputSystemSdl::HandleEvent(input, MouseButton(true, 120, 60, SDL_BUTTON_RIGHT));  // only the left button is a finger
  Step();
  EXPECT_EQ(s.touches.size(), 1u);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));

  // The right button is still held here; the touch ends with the left button alone.
  InputSystemSdl::HandleEvent(input, MouseButton(false, 120, 60));
  Step();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);

  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Step();
  EXPECT_TRUE(Input::touchSupported());
  EXPECT_FALSE(Input::mousePresent());
  // With a touch screen known, the left press sets the mouse button but starts no touch.
  InputSystemSdl::HandleEvent(input, MouseButton(true, 10, 10));
  Step();
  EXPECT_EQ(s.touches.size(), 1u);  // the real finger only
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputSystemTest, SyntheticDuplicatesAreDropped) {
  // A touch that SDL also reports as a mouse click.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  InputSystemSdl::HandleEvent(input, MouseButton(true, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  InputSystemSdl::HandleEvent(input, MouseMotion(300, 480, SDL_TOUCH_MOUSEID));
  const InputSnapshot& s = Step();
  EXPECT_EQ(s.touches.size(), 1u);
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Still at its starting value, which shows the made-up motion was dropped as well as the click.
  EXPECT_EQ(s.mousePosition, Vector2(0, 0));

  // A click that SDL also reports as a touch.
  InputWorld other;
  // A second world is needed, because the real finger above has already switched off the mouse
  // finger in the first.
  InputSystemSdl::HandleEvent(other.input, MouseButton(true, 270, 480));
  InputSystemSdl::HandleEvent(other.input, Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  const InputSnapshot& t = other.Step();
  EXPECT_EQ(t.touches.size(), 1u);
  EXPECT_TRUE(other.input.mouseIsFinger());
  // The touch made from the mouse was dropped before it could count as evidence of a touch screen.
  EXPECT_FALSE(other.input.touchScreen());
}

TEST_F(InputSystemTest, PositionsUseWindowPixelsFromTheBottomLeft) {
  input.SetPixelsPerPoint(2);
  Screen::SetSize(1080, 1920);
  // Two pixels per point turn (10, 20) into 20 from the left and 1920 - 40 = 1880 from the bottom.
  InputSystemSdl::HandleEvent(input, MouseMotion(10, 20));
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(20, 1880, 0));
  // Finger coordinates are fractions of the window, so pixels per point plays no part: 0.25 * 1080
  // = 270 and (1 - 0.75) * 1920 = 480.
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f));
  Step();
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));
}

TEST_F(InputSystemTest, PositionsFollowALowerRenderingResolution) {
  input.SetPixelsPerPoint(2);
  Screen::SetSize(1080, 1920);
  // Rendering is 810 / 1080 = 0.75 of native size, so the mouse's (20, 1880) becomes (15, 1410).
  // Fingers scale straight to the rendering size: 0.25 * 810 = 202.5 and 0.25 * 1440 = 360.
  Screen::SetResolution(810, 1440, false);
  InputSystemSdl::HandleEvent(input, MouseMotion(10, 20));  // native pixel (20, 1880)
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(15, 1410, 0));
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f));
  Step();
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(202.5f, 360));
}

TEST_F(InputSystemTest, KeysRepeatsAndTheBackKey) {
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_LEFT));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(SDLK_LEFT));
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_LEFT, 1));  // auto-repeat is not a new press
  Step();
  EXPECT_FALSE(Input::GetKeyDown(SDLK_LEFT));
  EXPECT_TRUE(Input::GetKey(SDLK_LEFT));

  InputSystemSdl::HandleEvent(input, Key(true, SDLK_AC_BACK));  // a phone's back button
  Step();
  EXPECT_TRUE(Input::GetKeyDown(kKeyBack));
  // Holds together with the line above because kKeyBack and SDLK_ESCAPE are the same value.
  EXPECT_TRUE(Input::GetKeyDown(SDLK_ESCAPE));
}

TEST_F(InputSystemTest, LosingFocusReleasesAndCancelsEverything) {
  InputSystemSdl::HandleEvent(input, Key(true, SDLK_d));
  InputSystemSdl::HandleEvent(input, MouseButton(true, 50, 50));  // the mouse's finger
  // Injected directly on the script's surface, so it bypasses HandleEvent and does not make the
  // system believe in a touch screen.
  input.Inject({InputEvent::EType::Press, InputEvent::EDevice::Finger, 1, kScriptTouchSurface, {9, 9}});
  // The presses need a frame of their own; queued together with them, the focus loss would be
  // deferred and show one step later.
  Step();
  InputSystemSdl::HandleEvent(input, FocusLost());
  const InputSnapshot& s = Step();
  EXPECT_TRUE(Input::GetKeyUp(SDLK_d));
  EXPECT_FALSE(Input::GetKey(SDLK_d));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Canceled);
  EXPECT_TRUE(Step().touches.empty());
  // Lifting what was cancelled is no news.
  InputSystemSdl::HandleEvent(input, MouseButton(false, 50, 50));
  input.Inject({InputEvent::EType::Release, InputEvent::EDevice::Finger, 1, kScriptTouchSurface, {9, 9}});
  // Both lifts are ignored: the button's held bit is already clear, and no bound finger matches
  // the scripted id.
  Step();
  EXPECT_TRUE(s.touches.empty());
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputSystemTest, FacadeReadsTheNewestSystemAndIdleWithout) {
  InputSystemSdl::HandleEvent(input, Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  {
    LogCapture log;
    // An index out of range gives a placeholder touch with id -1 and a log line.
    Touch missing = Input::GetTouch(5);
    EXPECT_EQ(missing.fingerId, -1);
    EXPECT_TRUE(log.Contains("Input : GetTouch : index 5 is out of range"));
  }
  {
    // It becomes current on construction and has no touches, so the facade reads 0 although the
    // fixture's finger is still down. Leaving the scope removes it and makes the fixture's system
    // current again.
    InputSystem newer;
    EXPECT_EQ(InputSystem::Current(), &newer);
    EXPECT_EQ(Input::touchCount(), 0);
  }
  EXPECT_EQ(InputSystem::Current(), &input);
}

// A rendering resolution below the screen's: what it reports, and what drops it.
TEST(ScreenTest, RenderingResolution) {
  Screen::SetSize(1080, 1920);
  // Density follows the rendering width: 400 * 810 / 1080 = 300.
  Screen::SetDpi(400);
  Screen::SetResolution(810, 1440, true);
  EXPECT_EQ(Screen::width(), 810);
  EXPECT_EQ(Screen::height(), 1440);
  EXPECT_EQ(Screen::nativeWidth(), 1080);
  EXPECT_EQ(Screen::nativeHeight(), 1920);
  EXPECT_TRUE(Screen::fullScreen());
  // One centimetre on the glass is the same whatever the resolution: fewer pixels, lower density.
  EXPECT_FLOAT_EQ(Screen::dpi(), 300.0f);

  {
    LogCapture log;
    // One refused size is zero and the other just over the maximum; each logs once, which makes
    // the two entries counted below.
    Screen::SetResolution(0, 1440, false);
    Screen::SetResolution(810, Screen::kMaxResolution + 1, false);
    EXPECT_EQ(log.Count("Screen : SetResolution : ignored 0 x 1440"), 1);
    EXPECT_EQ(log.entries.size(), 2u);
  }
  EXPECT_EQ(Screen::width(), 810);  // refused sizes change nothing but the full-screen request
  EXPECT_FALSE(Screen::fullScreen());

  // Asking for the native size ends the scaling, so the density returns to 400 too.
  Screen::SetResolution(1080, 1920, false);  // the native size: rendering at it again
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_FLOAT_EQ(Screen::dpi(), 400.0f);

  Screen::SetResolution(540, 960, false);
  // The 540 x 960 request was made for a 1080 x 1920 window; after the change, width and height
  // report the new native size.
  Screen::SetSize(720, 1280);  // the window changed: the old request no longer fits
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  // Screen's state is static and outlives the test, so the size and the unknown density are put
  // back for whatever runs next.
  Screen::SetSize(540, 960);
  Screen::SetDpi(0);
}

TEST(ScreenTest, SettersRefuseNonsense) {
  // Sets its own starting state and so does not depend on which tests ran before.
  Screen::SetSize(540, 960);
  Screen::SetDpi(0);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_EQ(Screen::dpi(), 0.0f);
  Screen::SetDpi(326);
  EXPECT_EQ(Screen::dpi(), 326.0f);
  Screen::SetDpi(-3);  // a nonsense density reads as unknown
  EXPECT_EQ(Screen::dpi(), 0.0f);
  {
    LogCapture log;
    Screen::SetSize(0, 100);
  }
  // One bad dimension refuses the whole call, so the width stays as it was.
  EXPECT_EQ(Screen::width(), 540);
}

}  // namespace
}  // namespace engine
