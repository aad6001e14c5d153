// The stick test scene, driven through the real program by scripted fingers, keys and taps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "scenario.h"

namespace {

// The process id in the path keeps test processes that run at the same time out of each other's
// folders. Nothing is emptied here, so a test that needs a fresh save has to remove the folder
// itself.
std::filesystem::path WorkDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("snowroll_stick_" + std::to_string(::getpid())) / name;
}

// At 254 dots per inch a centimetre is 100 pixels: the sticks' 0.5 cm amplitude is 50 pixels.
constexpr double kAmplitudePixels = 50;

// One folder is both save folder and working folder: a second call with the same `dir` starts from
// the first call's saved state, while its events file is written anew.
scenario::Run RunStickTest(const std::filesystem::path& dir, const std::string& input) {
  return scenario::RunGame("--headless --scene stick_test --dpi 254 --save-dir '" + dir.string() + "' --input '" + input + "'",
                           dir);
}

// Keeps the events in the order they were written, which MarkerAt relies on.
std::vector<nlohmann::json> Markers(const scenario::Run& run, const std::string& stick) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.events) {
    if (e["event"] == "stickMarker" && e["stick"] == stick) out.push_back(e);
  }
  return out;
}

// The last marker event of that stick at or before `time`.
nlohmann::json MarkerAt(const std::vector<nlohmann::json>& markers, double time) {
  // Stays null when no marker is early enough.
  nlohmann::json last;
  for (const auto& e : markers) {
    // There is no early exit: later matches overwrite earlier ones, so the list must be in time
    // order. The small margin admits a time that rounding put just above the limit.
    if (e["time"].get<double>() <= time + 1e-6) last = e;
  }
  return last;
}

// The program runs once for the whole suite and the tests share its result, so they must only read
// `run_`.
class StickTestScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new scenario::Run(RunStickTest(WorkDir("drag"), scenario::DataDir() + "/input/stick_test_drag.jsonl"));
  }
  static void TearDownTestSuite() { delete run_; }
  static scenario::Run* run_;
};
scenario::Run* StickTestScene::run_ = nullptr;

TEST_F(StickTestScene, TheKnobAlwaysSitsWhereTheStickValueSays) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  int markers = 0;
  for (const auto& e : run_->events) {
    if (e["event"] != "stickMarker") continue;
    ++markers;
    // For example, a centre at 60 and a value of 0.5 put the knob at 60 + 0.5 * 50 = 85.
    EXPECT_NEAR(e["knobX"].get<double>(), e["centerX"].get<double>() + e["x"].get<double>() * kAmplitudePixels, 1e-3) << e;
    EXPECT_NEAR(e["knobY"].get<double>(), e["centerY"].get<double>() + e["y"].get<double>() * kAmplitudePixels, 1e-3) << e;
  }
  // Without this count, a run that wrote no markers would pass the loop unchecked.
  EXPECT_GT(markers, 20);
}

TEST_F(StickTestScene, AMouseDragMovesTheTightStickAndDragsItsCentre) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  const auto left = Markers(*run_, "Left Stick");
  struct Step {
    double time;
    double x, knobX, centerX;
  };
  // At 2 cm the finger is at 260, so the centre follows to 260 - 50 = 210. Coming back to 250 then
  // gives (250 - 210) / 50 = 0.8; with the centre still at 60 the value would have stayed at 1.
  const Step steps[] = {
      {0.55, 0, 60, 60},       // pressed at x = 60
      {0.65, 0.5, 85, 60},     // 0.25 cm to the right
      {0.75, 1, 260, 210},     // 2 cm: the centre is dragged 0.5 cm behind the finger
      {0.85, 0.8, 250, 210},   // back 0.1 cm: 0.8 at once
  };
  for (const Step& s : steps) {
    const auto e = MarkerAt(left, s.time);
    // Stops before the fields of a null marker are read.
    ASSERT_FALSE(e.is_null()) << s.time;
    EXPECT_TRUE(e["pressed"].get<bool>()) << s.time;
    EXPECT_NEAR(e["x"].get<double>(), s.x, 1e-4) << s.time;
    EXPECT_NEAR(e["y"].get<double>(), 0, 1e-6) << s.time;
    EXPECT_NEAR(e["knobX"].get<double>(), s.knobX, 1e-3) << s.time;
    EXPECT_NEAR(e["centerX"].get<double>(), s.centerX, 1e-3) << s.time;
  }
  EXPECT_FALSE(MarkerAt(left, 1.4)["pressed"].get<bool>());
}

TEST_F(StickTestScene, ASecondFingerDrivesTheSteeringStickAtTheSameTime) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  const auto right = Markers(*run_, "Right Stick");
  const auto left = Markers(*run_, "Left Stick");
  auto e = MarkerAt(right, 1.0);
  EXPECT_TRUE(MarkerAt(left, 1.0)["pressed"].get<bool>()) << "the first finger is still down";
  EXPECT_NEAR(e["x"].get<double>(), 1, 1e-4);
  EXPECT_NEAR(e["centerX"].get<double>(), 330, 1e-3);
  e = MarkerAt(right, 1.1);
  EXPECT_NEAR(e["x"].get<double>(), 1, 1e-4);
  // Clamping to a unit circle would have cut this diagonal to about 0.71 on each axis.
  EXPECT_NEAR(e["y"].get<double>(), 1, 1e-4) << "an unclamped stick: 0.5 cm up is a full 1 on y as well";
  EXPECT_NEAR(e["knobX"].get<double>(), 380, 1e-3) << "unclamped and loose, the knob is under the finger";
  EXPECT_NEAR(e["knobY"].get<double>(), 250, 1e-3);
  EXPECT_FALSE(MarkerAt(right, 1.3)["pressed"].get<bool>());
}

TEST_F(StickTestScene, TheRightArrowKeySteersTheSteeringStick) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  const auto right = Markers(*run_, "Right Stick");
  // Starting from 0 also requires the first marker in the window to be above zero.
  double previous = 0;
  int driven = 0;
  for (const auto& e : right) {
    const double t = e["time"].get<double>();
    if (t < 1.5 || t > 2.0) continue;
    ++driven;
    EXPECT_TRUE(e["pressed"].get<bool>()) << t;
    EXPECT_GT(e["x"].get<double>(), previous) << "holding the key moves on: " << t;
    EXPECT_NEAR(e["centerX"].get<double>(), 405, 1e-3) << "keys steer from the zone's centre";
    previous = e["x"].get<double>();
  }
  EXPECT_GT(driven, 20);
  // 1.5 times the 50 pixel amplitude is 75 pixels, or 0.75 cm.
  EXPECT_GT(previous, 1.5) << "more than 0.75 cm of travel in half a second";
  const auto end = MarkerAt(right, 2.5);
  EXPECT_FALSE(end["pressed"].get<bool>()) << "the key's axis has settled back";
  EXPECT_EQ(end["x"].get<double>(), 0);
}

TEST_F(StickTestScene, OnScreenButtonsAndEnterChangeTheCounter) {
  ASSERT_EQ(run_->exitCode, 0) << run_->output;
  std::vector<int> values;
  for (const auto& e : run_->events) {
    if (e["event"] == "valueCounterButton") values.push_back(e["value"].get<int>());
  }
  // Comparing whole vectors checks the number and order of presses too: 10 + 10 = 20, 20 - 1 = 19,
  // 19 + 1 = 20.
  EXPECT_EQ(values, (std::vector<int>{20, 19, 20})) << "+10, -1, then Enter on +1";
}

TEST(StickTestHaptics, TheHapticsToggleSilencesFeedbackAndIsRememberedAfterARestart) {
  const auto dir = WorkDir("haptics");
  // The haptics setting lives in this folder, so a leftover save could start the first run with
  // haptics already off.
  std::filesystem::remove_all(dir);
  // Buzz, switch haptics off, buzz again.
  auto first = RunStickTest(dir, scenario::DataDir() + "/input/stick_test_drag.jsonl");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  int felt = 0;
  for (const auto& e : first.events) {
    if (e["event"] == "hapticFeedback") {
      ++felt;
      EXPECT_EQ(e["type"], "Medium");
    }
  }
  EXPECT_EQ(felt, 1) << "the second buzz comes after haptics were switched off";

  const auto buzz = dir / "buzz.jsonl";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the program reads it.
  std::ofstream(buzz) << R"({"time":0.3,"type":"press","x":390,"y":840})" "\n"
                      << R"({"time":0.4,"type":"release","x":390,"y":840})" "\n"
                      << R"({"time":0.6,"type":"press","x":150,"y":840})" "\n"
                      << R"({"time":0.7,"type":"release","x":150,"y":840})" "\n"
                      << R"({"time":0.9,"type":"press","x":390,"y":840})" "\n"
                      << R"({"time":1.0,"type":"release","x":390,"y":840})" "\n";
  auto second = RunStickTest(dir, buzz.string());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  std::vector<double> times;
  for (const auto& e : second.events) {
    if (e["event"] == "hapticFeedback") times.push_back(e["time"].get<double>());
  }
  ASSERT_EQ(times.size(), 1u) << "still off after the restart; on again after the toggle";
  // The count alone is not enough: had the setting been forgotten, the first tap would buzz and
  // the toggle would silence the last, again giving one event, but before 0.9.
  EXPECT_GT(times[0], 0.9);
}

}  // namespace
