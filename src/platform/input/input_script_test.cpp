/*
 * Checks the script format from both ends: parsing text and files, playing events into an
 * InputSystem frame by frame, and writing them with InputRecorder. The parser tests build text
 * with known faults and compare the expected reasons with the collected errors and the log. The
 * playback tests step an InputWorld and read its snapshots. The record and replay test joins the
 * two halves, so a format change made on one side only can show up there.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/input_test_util.h"

namespace engine {
namespace {

using namespace testing_input;

TEST(InputScriptTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // The order counts: case i stands on line i + 3 of the text, after one good line and one blank
  // line. There must be no more than kMaxListedErrors (20) of them, or errors would be shorter
  // than this list.
  const Case cases[] = {
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {"{\"type\":\"press\",\"x\":1,\"y\":2}", "\"time\" must be a number"},
      {"{\"time\":-1,\"type\":\"press\",\"x\":1,\"y\":2}", "\"time\" must be a finite number of at least 0"},
      {"{\"time\":0.1,\"type\":\"tap\",\"x\":1,\"y\":2}", "\"type\" must be"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":\"1\",\"y\":2}", "\"x\" and \"y\" must be numbers"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1e9,\"y\":2}", "finite window coordinates"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1,\"y\":2,\"id\":-1}", "\"id\" must be a whole number"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1,\"y\":2,\"id\":1.5}", "\"id\" must be a whole number"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1,\"y\":2,\"button\":9}", "\"button\" must be a mouse button"},
      {"{\"time\":0.1,\"type\":\"press\",\"x\":1,\"y\":2,\"id\":1,\"button\":1}", "either a finger"},
      {"{\"time\":0.1,\"type\":\"press\",\"key\":\"nokey\"}", "\"key\" must be a key code"},
      {"{\"time\":0.1,\"type\":\"move\",\"key\":27}", "a key cannot move"},
  };
  std::string text = "{\"time\":0.5,\"type\":\"press\",\"x\":270,\"y\":480}\n\n";
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  text += "{\"time\":0.25,\"type\":\"press\",\"key\":\"escape\"}\r\n";

  LogCapture log;
  InputScript script = InputScript::Parse(text, "moves.jsonl");
  ASSERT_EQ(script.errors.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string expected = "line " + std::to_string(i + 3) + " : ";
    EXPECT_TRUE(script.errors[i].starts_with(expected)) << script.errors[i];
    EXPECT_NE(script.errors[i].find(cases[i].reason), std::string::npos) << script.errors[i];
    EXPECT_TRUE(log.ContainsPart("InputScript : Parse : moves.jsonl : " + script.errors[i]));
  }
  // The good lines survive, in time order.
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].time, 0.25);
  EXPECT_EQ(script.events[0].event.device, InputEvent::EDevice::Key);
  EXPECT_EQ(script.events[0].event.id, kKeyBack);
  EXPECT_EQ(script.events[1].event.device, InputEvent::EDevice::Mouse);
  EXPECT_EQ(script.events[1].event.position, Vector2(270, 480));
}

// A line far in the future would keep a headless run going until then.
TEST(InputScriptTest, TimesBeyondADayAreRefused) {
  LogCapture log;
  InputScript script = InputScript::Parse(
      "{\"time\":86400,\"type\":\"press\",\"x\":1,\"y\":2}\n{\"time\":1e12,\"type\":\"press\",\"x\":1,\"y\":2}\n");
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.events[0].time, 86400);
  EXPECT_EQ(script.errors, std::vector<std::string>{"line 2 : \"time\" must be at most 86400 seconds (a day)"});
}

TEST(InputScriptTest, ManyBadLinesAreCountedNotLoggedOneByOne) {
  std::string text = "{\"time\":0.5,\"type\":\"press\",\"x\":270,\"y\":480}\n";
  for (int i = 0; i < 19676; ++i) text += "garbage\n";
  LogCapture log;
  InputScript script = InputScript::Parse(text, "noisy.jsonl");
  EXPECT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.badLines, 19676u);
  ASSERT_EQ(script.errors.size(), InputScript::kMaxListedErrors);
  EXPECT_EQ(script.errors.back(), "line 21 : not valid JSON");
  EXPECT_EQ(log.Lines().size(), InputScript::kMaxListedErrors + 1);
  EXPECT_EQ(log.Lines().back(), "InputScript : Parse : noisy.jsonl : 19656 more bad lines skipped");
}

class InputScriptFileTest : public ::testing::Test {
 protected:
  InputScriptFileTest() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, which afterwards holds
    // the path of the new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "snowroll-script-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~InputScriptFileTest() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

TEST_F(InputScriptFileTest, UnusableFilesAreRefusedWithTheReason) {
  struct Case {
    std::string path;
    std::string error;
  };
  // Three lines with three different faults: the message quotes the first and counts the other 2.
  const std::string allBad = Write("all_bad.jsonl", "oops\n{\"time\":-1}\n[1]\n");
  const Case cases[] = {
      {dir_ + "/missing.jsonl", "cannot read the input script " + dir_ + "/missing.jsonl: No such file or directory"},
      {dir_, "the input script " + dir_ + " is a folder"},
      {allBad, "the input script " + allBad + " has no usable line (line 1 : not valid JSON, and 2 more bad lines)"},
      // Endless: read up to the limit, then refused.
      {"/dev/zero", "the input script /dev/zero is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::string error;
    EXPECT_FALSE(InputScript::LoadFile(c.path, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(InputScriptFileTest, AnEmptyFileIsAScriptWithoutEventsAndBadLinesAmongGoodOnesAreSkipped) {
  std::string error;
  auto empty = InputScript::LoadFile(Write("empty.jsonl", ""), error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->events.empty());
  LogCapture log;
  // One usable line is enough for the file to load, where all_bad.jsonl is refused.
  auto mixed = InputScript::LoadFile(Write("mixed.jsonl", "oops\n{\"time\":0.5,\"type\":\"press\",\"x\":1,\"y\":2}\n"), error);
  ASSERT_TRUE(mixed) << error;
  EXPECT_EQ(mixed->events.size(), 1u);
  EXPECT_EQ(mixed->badLines, 1u);
}

TEST(InputScriptTest, EventsArriveAtTheFrameWhoseTimeReachesThem) {
  InputWorld w;
  // Frames land at 1/60, 2/60, 3/60 ... seconds.
  w.input.PlayScript(InputScript::Parse(
      "{\"time\":0.04,\"type\":\"press\",\"x\":270,\"y\":480}\n"
      "{\"time\":0.04,\"type\":\"press\",\"x\":100,\"y\":100,\"id\":1}\n"
      "{\"time\":0.06,\"type\":\"move\",\"x\":280,\"y\":500}\n"
      "{\"time\":0.07,\"type\":\"release\",\"x\":280,\"y\":500}\n"));
  EXPECT_TRUE(w.Step().touches.empty());
  EXPECT_TRUE(w.Step().touches.empty());
  // A reference to the world's live snapshot: the later Step() calls change what s shows, which
  // the checks below rely on.
  const InputSnapshot& s = w.Step();
  // The mouse counts as a touch as well, so its press and finger 1 make two, in the order of their
  // lines.
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].position, Vector2(270, 480));  // scripts are already bottom-left pixels
  EXPECT_EQ(s.touches[1].fingerId, 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  w.Step();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, Vector2(10, 20));
  w.Step();
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(w.input.scriptFinished());
}

// Drives one world from SDL events while recording, replays the recording in a fresh world and
// compares every frame's snapshot.
class RecordReplayTest : public ::testing::TestWithParam<bool> {};

TEST_P(RecordReplayTest, ReplayGivesTheSameSnapshots) {
  const bool touchScreen = GetParam();
  // Per frame, the SDL events that arrive before it.
  std::vector<std::vector<SDL_Event>> frames = {
      {MouseMotion(10, 20)},
      {MouseButton(true, 10, 20), MouseMotion(30, 40)},
      {MouseMotion(50, 60), Key(true, SDLK_LEFT)},
      {},
      {MouseButton(false, 50, 60), MouseButton(true, 50, 60, SDL_BUTTON_RIGHT),
       MouseButton(false, 50, 60, SDL_BUTTON_RIGHT)},
      {Key(false, SDLK_LEFT), Key(true, SDLK_a), Key(false, SDLK_a)},
      {},
      {MouseButton(true, 200, 200), FocusLost()},
      {},
      {},
  };
  // The same mouse events run in both modes, so the fingers come on top of them. Finger 14 gets no
  // SDL_FINGERUP; the lost focus in frame 7 arrives after it went down.
  if (touchScreen) {
    frames[1].push_back(Finger(SDL_FINGERDOWN, 11, 0.1f, 0.1f));
    frames[2].push_back(Finger(SDL_FINGERDOWN, 12, 0.2f, 0.2f));
    frames[3].push_back(Finger(SDL_FINGERMOTION, 11, 0.15f, 0.1f));
    frames[4].push_back(Finger(SDL_FINGERUP, 11, 0.15f, 0.1f));
    frames[4].push_back(Finger(SDL_FINGERDOWN, 13, 0.3f, 0.3f));  // a tap inside one frame
    frames[4].push_back(Finger(SDL_FINGERUP, 13, 0.3f, 0.3f));
    frames[5].push_back(Finger(SDL_FINGERDOWN, 14, 0.4f, 0.4f));
  }

  std::stringstream recording;
  std::vector<InputSnapshot> original;
  {
    InputWorld w;
    InputRecorder recorder(recording);
    w.input.SetRecorder(&recorder);
    for (const auto& events : frames) {
      for (const SDL_Event& e : events) InputSystemSdl::HandleEvent(w.input, e);
      // Step() hands out the same snapshot object again, so a copy of each frame is kept for the
      // comparison.
      original.push_back(w.Step());
    }
  }
  std::vector<InputSnapshot> replayed;
  {
    InputWorld w;
    // The recording has no field for a touch screen, so the replay world is told; the first world
    // gets nothing but the SDL events.
    w.input.SetTouchScreen(touchScreen);
    InputScript script = InputScript::Parse(recording.str());
    // An error here would mean that the recorder wrote a line its own parser refuses.
    ASSERT_TRUE(script.errors.empty());
    w.input.PlayScript(std::move(script));
    // As many steps as in the recorded run, so entry i of both lists belongs to the same frame.
    for (size_t i = 0; i < frames.size(); ++i) replayed.push_back(w.Step());
    EXPECT_TRUE(w.input.scriptFinished());
  }
  ASSERT_EQ(original.size(), replayed.size());
  // The defaulted operator== of InputSnapshot compares each member, so a new one is covered
  // without a change here.
  for (size_t i = 0; i < original.size(); ++i) EXPECT_TRUE(original[i] == replayed[i]) << "frame " << i;
  // The run did something worth replaying.
  EXPECT_TRUE(std::any_of(original.begin(), original.end(), [](const InputSnapshot& s) { return !s.touches.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(DesktopAndTouchScreen, RecordReplayTest, ::testing::Bool());

TEST(InputRecorderTest, WritesTheScriptFormat) {
  InputEvent press{InputEvent::EType::Press, InputEvent::EDevice::Mouse, 0, 0, {270, 480}};
  // Button 0 is left out, and whole coordinates keep a .0 because they are stored as floating
  // point.
  EXPECT_EQ(InputRecorder::Format(0.5, press), "{\"time\":0.5,\"type\":\"press\",\"x\":270.0,\"y\":480.0}");
  InputEvent finger{InputEvent::EType::Release, InputEvent::EDevice::Finger, 1, kScriptTouchSurface, {1.5f, 2}};
  // The surface is not written: the parser gives a line with "id" the script surface again.
  EXPECT_EQ(InputRecorder::Format(1, finger), "{\"time\":1.0,\"type\":\"release\",\"x\":1.5,\"y\":2.0,\"id\":1}");
  InputEvent key{InputEvent::EType::Cancel, InputEvent::EDevice::Key, 27, 0, {}};
  EXPECT_EQ(InputRecorder::Format(2, key), "{\"time\":2.0,\"type\":\"cancel\",\"key\":27}");
}

}  // namespace
}  // namespace engine
