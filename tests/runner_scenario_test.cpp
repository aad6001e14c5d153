// The runner scene end to end, headless: the autopilot runs over the hills, crosses doors, falls
// on an obstacle, taps to run again (the scene reloads) and the best distance is stored under the
// runner's own key. The terrain is drawn from the seed, and with a coarse frame time the autopilot
// looks and steers only four times a second, so it meets an obstacle within half a minute. The
// mode switch on the title screens takes the player from the snowball game to the runner and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/key_value_store.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRun = "--scene runner --headless --autoplay --seed 4 --frame-dt 0.25 --seconds 45";

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_runner_" + name);
  fs::remove_all(dir);
  return dir;
}

int StoredBest(const fs::path& saveDir) {
  return engine::KeyValueStore::Open((saveDir / "snowroll.db").string())->GetInt("BestScore_Runner", -1);
}

std::vector<nlohmann::json> Named(const scenario::Run& run, const std::string& event) {
  std::vector<nlohmann::json> found;
  for (const auto& e : run.events) {
    if (e.value("event", "") == event) found.push_back(e);
  }
  return found;
}

TEST(RunnerScenarioTest, TheAutopilotRunsFallsRunsAgainAndTheBestDistanceIsStored) {
  const fs::path dir = WorkDir("autoplay");
  const auto run = scenario::RunGame(std::string(kRun) + " --save-dir '" + (dir / "save").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto doors = Named(run, "doorCrossed");
  ASSERT_GE(doors.size(), 1u) << "it took a door on the way";
  for (const auto& d : doors) {
    EXPECT_GE(d["after"].get<int>(), 0);
    EXPECT_LE(d["after"].get<int>(), 50) << "a door keeps the value within the maximum";
  }

  const auto deaths = Named(run, "runnerDeath");
  ASSERT_GE(deaths.size(), 1u) << run.output;
  int best = 0;
  for (const auto& d : deaths) {
    const std::string cause = d["cause"];
    EXPECT_TRUE(cause == "obstacle" || cause == "fall") << cause;
    EXPECT_GT(d["distance"].get<int>(), 20) << "it ran a good way first";
    best = std::max(best, d["distance"].get<int>());
    EXPECT_EQ(d["bestScore"].get<int>(), best) << "the best at each death is the longest run so far";
  }
  EXPECT_GE(Named(run, "giftThrown").size(), 1u) << "the fall throws the gift stack";

  // Run again: the scene reloads and play starts over from the title.
  const auto frameOf = [](const nlohmann::json& e) { return e["frame"].get<int>(); };
  const int deathFrame = frameOf(deaths.front());
  const auto loads = Named(run, "onLoadGame");
  const auto starts = Named(run, "onGameStart");
  EXPECT_TRUE(std::any_of(loads.begin(), loads.end(), [&](const auto& e) { return frameOf(e) > deathFrame; }));
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const auto& e) { return frameOf(e) > deathFrame; }));

  EXPECT_EQ(StoredBest(dir / "save"), best);
}

TEST(RunnerScenarioTest, AShorterRunNeverLowersTheStoredBest) {
  const fs::path dir = WorkDir("best");
  fs::create_directories(dir / "save");
  {
    auto store = engine::KeyValueStore::Open((dir / "save" / "snowroll.db").string());
    store->SetInt("BestScore_Runner", 100000);
    store->Commit();
  }
  const auto run = scenario::RunGame(std::string(kRun) + " --save-dir '" + (dir / "save").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto deaths = Named(run, "runnerDeath");
  ASSERT_GE(deaths.size(), 1u);
  EXPECT_EQ(deaths.front()["bestScore"].get<int>(), 100000);
  EXPECT_EQ(StoredBest(dir / "save"), 100000);
}

// The mode switch at the top of both title screens, at the headless rendering resolution of
// 405 x 720 (origin at the bottom left): "Snowball" on the left, "Runner" on the right.
constexpr const char* kTapRunner = R"({"time":2.0,"type":"press","x":232,"y":672})" "\n"
                                   R"({"time":2.1,"type":"release","x":232,"y":672})" "\n";
constexpr const char* kTapSnowballLater = R"({"time":4.0,"type":"press","x":106,"y":672})" "\n"
                                          R"({"time":4.1,"type":"release","x":106,"y":672})" "\n";

TEST(RunnerScenarioTest, TheTitleModeSwitchGoesToTheRunnerAndBack) {
  const fs::path dir = WorkDir("modes");
  fs::create_directories(dir);
  std::ofstream(dir / "taps.jsonl") << kTapRunner << kTapSnowballLater;
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --seconds 6 --input '" +
                                         (dir / "taps.jsonl").string() + "' --save-dir '" + (dir / "save").string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto switches = Named(run, "gameModeScene");
  ASSERT_EQ(switches.size(), 2u) << run.output;
  EXPECT_EQ(switches[0]["scene"], "runner");
  EXPECT_EQ(switches[1]["scene"], "snowball");
  const int toRunner = switches[0]["frame"], back = switches[1]["frame"];
  const auto patches = Named(run, "terrainPatchCreated");
  EXPECT_TRUE(std::any_of(patches.begin(), patches.end(), [&](const auto& e) { return e["frame"] >= toRunner; }))
      << "the runner's terrain came up";
  const auto levels = Named(run, "levelLoad");
  EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [&](const auto& e) { return e["frame"] >= back; }))
      << "and the snowball's level again";
  EXPECT_TRUE(Named(run, "onGameStart").empty()) << "a tap on the switch starts no run";
}

}  // namespace
