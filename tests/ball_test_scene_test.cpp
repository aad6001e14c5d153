// The ball test scene, played by a scripted drag through the real program: the ball follows the
// finger inside its corridor, grows and shrinks with its value, jumps on the pad, has its gravity
// tilted on the ramp and never slips through a thin gate.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "scenario.h"

namespace {

std::filesystem::path WorkDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("snowroll_scenario_" + std::to_string(::getpid())) / name;
}

class BallTestScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto dir = WorkDir("ball_test");
    run_ = new scenario::Run(scenario::RunGame("--headless --scene ball_test --save-dir '" + dir.string() +
                                                   "' --input '" + scenario::DataDir() + "/input/ball_test_drag.jsonl'",
                                               dir));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(run_->exitCode, 0) << run_->output; }

  // The last "ballTrace" at or before `time`.
  static const nlohmann::json& TraceAt(double time) {
    static const nlohmann::json none;
    const nlohmann::json* found = &none;
    for (const auto& e : run_->events) {
      if (e["event"] == "ballTrace" && e["time"].get<double>() <= time + 1e-6) found = &e;
    }
    return *found;
  }
  static double X(double time) { return TraceAt(time).value("x", 1e9); }
  static std::vector<const nlohmann::json*> All(const std::string& name) {
    std::vector<const nlohmann::json*> out;
    for (const auto& e : run_->events) {
      if (e["event"] == name) out.push_back(&e);
    }
    return out;
  }

  static inline scenario::Run* run_ = nullptr;
};

TEST_F(BallTestScenario, TheBallFollowsTheFingerInsideItsCorridor) {
  // Headless, the 960-pixel-high window stands for a phone 14 cm tall: about 69 pixels of drag
  // are one centimetre, two stick units, one world unit.
  struct Sample {
    double time;
    double x;
    const char* what;
  };
  const Sample samples[] = {
      {0.45, 0.0, "before the first touch"},
      {2.0, 1.0, "dragged 69 pixels right"},
      {4.6, -2.0, "dragged back to 137 pixels left of the touch-down, then the finger up"},
      {6.0, -5.0, "a drag far past the left edge stops at the corridor"},
      {6.4, -4.5, "the finger turned back by 34 pixels: off the edge at once"},
      {11.0, -4.5, "finger up: straight on"},
  };
  for (const Sample& s : samples) EXPECT_NEAR(X(s.time), s.x, 0.1) << s.what << " at " << s.time;
  // Never outside the corridor.
  for (const auto* e : All("ballTrace")) EXPECT_LE(std::abs((*e)["x"].get<double>()), 5.0 + 1e-3);
}

TEST_F(BallTestScenario, TheBallGrowsAndShrinksWithItsValue) {
  EXPECT_EQ(TraceAt(6.9).value("value", 0), 60);
  EXPECT_NEAR(TraceAt(6.9).value("radius", 0.0), 0.707, 0.01);
  EXPECT_EQ(TraceAt(9.5).value("value", 0), 460) << "four presses of the up key";
  EXPECT_NEAR(TraceAt(9.5).value("radius", 0.0), 2.108, 0.01);
  EXPECT_EQ(TraceAt(12).value("value", 0), 260) << "two presses of the down key";
  EXPECT_NEAR(TraceAt(12).value("radius", 0.0), 1.407, 0.01);
}

TEST_F(BallTestScenario, ThePadLaunchesTheBallAndTheRampTiltsItsGravity) {
  auto jumps = All("ballJump");
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ((*jumps[0])["velocityY"], 36.0);
  EXPECT_EQ((*jumps[0])["velocityZ"], 36.0);
  EXPECT_GT(TraceAt(6.5).value("y", 0.0), 5) << "in the air after the pad";
  auto gravity = All("gravityChange");
  ASSERT_EQ(gravity.size(), 2u) << "onto the ramp, and off it";
  EXPECT_NEAR((*gravity[0])["downZ"].get<double>(), 0.174, 1e-3) << "the ramp's down leans 10 degrees";
  EXPECT_EQ((*gravity[1])["downY"], -1.0);
  EXPECT_LT((*gravity[0])["time"].get<double>(), (*gravity[1])["time"].get<double>());
}

TEST_F(BallTestScenario, NoThinGateIsPassedUnseen) {
  std::vector<std::string> first;
  for (const auto* e : All("ballSweepHit")) {
    const std::string gate = (*e)["collider"];
    if (first.empty() || first.back() != gate) first.push_back(gate);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 5"}));
}

}  // namespace
