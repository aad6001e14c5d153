// The snowball scene end to end, headless: the autopilot plays level 1 through, a run steered into
// a wall it cannot afford ends in a game over, and a completed level advances the stored level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_snowball_" + name);
  fs::remove_all(dir);
  return dir;
}

int Count(const scenario::Run& run, const std::string& event) {
  const auto names = run.Names();
  return static_cast<int>(std::count(names.begin(), names.end(), event));
}

TEST(SnowballSceneTest, TheAutopilotCompletesLevelOne) {
  const fs::path dir = WorkDir("autoplay");
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --autoplay --level 1 --seconds 90 --save-dir '" +
                                         (dir / "save").string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GE(Count(run, "gateCrossed"), 1);
  EXPECT_GE(Count(run, "finishCrossed"), 1);
  bool completed = false;
  for (const auto& e : run.events) {
    if (e.value("event", "") == "levelCompleted" && e.value("level", 0) == 1 && e.value("success", false)) completed = true;
  }
  EXPECT_TRUE(completed) << run.output;
  EXPECT_EQ(Count(run, "onGameOver"), 0);
}

TEST(SnowballSceneTest, SteeringIntoAWallItCannotAffordEndsTheRun) {
  // Level 6 keeps its snow away from the left edge: a ball held against that edge from the start
  // gains nothing and meets a wall whose price is all it has left.
  const fs::path dir = WorkDir("wall");
  fs::create_directories(dir);
  std::ofstream(dir / "input.jsonl") << R"({"time":1.0,"type":"press","x":270,"y":480})" "\n"
                                     << R"({"time":1.1,"type":"release","x":270,"y":480})" "\n"
                                     << R"({"time":1.3,"type":"press","x":400,"y":300})" "\n"
                                     << R"({"time":1.5,"type":"move","x":40,"y":300})" "\n";
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --level 6 --seconds 40 --input '" +
                                         (dir / "input.jsonl").string() + "' --save-dir '" + (dir / "save").string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GE(Count(run, "obstacleCrushed") + Count(run, "ballKill"), 1);
  EXPECT_EQ(Count(run, "onGameOver"), 1) << run.output;
  EXPECT_EQ(Count(run, "levelCompleted"), 0);
}

TEST(SnowballSceneTest, ACompletedLevelAdvancesTheStoredLevel) {
  const fs::path dir = WorkDir("advance");
  const std::string save = "--save-dir '" + (dir / "save").string() + "'";
  const auto first = scenario::RunGame("--scene snowball --headless --consent accept --autoplay --level 1 --seconds 90 " + save, dir / "1");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // The next run, without --level, loads the stored level.
  const auto second = scenario::RunGame("--scene snowball --headless --consent accept --seconds 2 " + save, dir / "2");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  int loaded = 0;
  for (const auto& e : second.events)
    if (e.value("event", "") == "levelLoad") loaded = e.value("level", 0);
  EXPECT_GE(loaded, 2);
}

}  // namespace
