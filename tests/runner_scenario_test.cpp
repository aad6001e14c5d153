// The runner scene end to end, headless. The autopilot runs over the hills for minutes, crossing
// doors and jumping crests, until the speed and the thickening trees get the better of it; it taps
// to run again, and its best distance is stored and never lowered by a shorter run. The same seed
// plays the same game. Its thumb turns the runner no faster than a thumb can. A player who taps to
// start and never steers runs into a tree (the terrain is drawn from the seed), the stack flies
// off, a tap runs again (the scene reloads) and the best distance is stored under the runner's
// own key. The mode switch on the title screens takes the player from the snowball game to the
// runner and back. What happens is heard too: the taps, the jumps, the gates, the crash and the
// game-over jingle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_flow/screens_test_support.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/runner_autopilot/runner_autopilot.h"
#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/game_object.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/key_value_store.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

// Five minutes of the autopilot, which looks and steers only four times a second: the run speeds up
// and the trees thicken with the distance until it crashes, again and again.
constexpr const char* kLongRun = "--scene runner --headless --autoplay --seed 6 --frame-dt 0.25 --seconds 300";
// A finger that taps to start, never steers, taps to run again after the fall, and starts again.
constexpr const char* kStraightRun = "--scene runner --headless --seed 4 --frame-dt 0.1 --seconds 45";
constexpr const char* kTaps = R"({"time":1.0,"type":"press","x":200,"y":300})" "\n"
                              R"({"time":1.1,"type":"release","x":200,"y":300})" "\n"
                              R"({"time":30.0,"type":"press","x":200,"y":300})" "\n"
                              R"({"time":30.1,"type":"release","x":200,"y":300})" "\n"
                              R"({"time":32.0,"type":"press","x":200,"y":300})" "\n"
                              R"({"time":32.1,"type":"release","x":200,"y":300})" "\n";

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

scenario::Run RunStraight(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "taps.jsonl") << kTaps;
  return scenario::RunGame(std::string(kStraightRun) + " --input '" + (dir / "taps.jsonl").string() +
                               "' --save-dir '" + (dir / "save").string() + "'",
                           dir);
}

bool Heard(const scenario::Run& run, const std::string& sound) {
  const auto played = Named(run, "soundPlayed");
  return std::any_of(played.begin(), played.end(), [&](const auto& e) { return e.value("sound", "") == sound; });
}

TEST(RunnerScenarioTest, TheAutopilotRunsForMinutesDiesRunsAgainAndKeepsItsBest) {
  const fs::path dir = WorkDir("autoplay");
  const auto run = scenario::RunGame(std::string(kLongRun) + " --save-dir '" + (dir / "save").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto doors = Named(run, "doorCrossed");
  ASSERT_GE(doors.size(), 1u) << "it took a door on the way";
  for (const auto& d : doors) {
    EXPECT_GE(d["after"].get<int>(), 0);
    EXPECT_LE(d["after"].get<int>(), 50) << "a door keeps the value within the maximum";
  }
  EXPECT_GT(Named(run, "runnerJump").size(), 10u) << "minutes over the hills jump many crests";
  for (const char* sound : {"click", "jump", "crush"}) EXPECT_TRUE(Heard(run, sound)) << sound;
  EXPECT_TRUE(Heard(run, "gate_good") || Heard(run, "gate_bad"));

  // It is no perfect player: it crashes by itself, more than once in five minutes, and each time
  // only after a run of some length (the start is slow and the trees sparse).
  const auto deaths = Named(run, "runnerDeath");
  ASSERT_GE(deaths.size(), 2u) << run.output;
  const auto starts = Named(run, "onGameStart");
  const auto loads = Named(run, "onLoadGame");
  EXPECT_EQ(starts.size(), deaths.size() + 1) << "every crash is followed by a tap that runs again";
  EXPECT_EQ(loads.size(), deaths.size() + 1) << "and runs again by reloading the scene";
  for (size_t i = 0; i < deaths.size(); ++i) {
    EXPECT_GT(deaths[i]["distance"].get<int>(), 50) << i;
    EXPECT_GT(starts[i + 1]["frame"].get<int>(), deaths[i]["frame"].get<int>()) << i;
  }

  // The best at each death is the longest run so far: a shorter run leaves it as it was.
  int best = 0;
  bool shorterRun = false;
  for (const auto& d : deaths) {
    const int distance = d["distance"].get<int>();
    shorterRun = shorterRun || distance < best;
    best = std::max(best, distance);
    EXPECT_EQ(d["bestScore"].get<int>(), best) << distance;
  }
  EXPECT_TRUE(shorterRun) << "this seed has a run shorter than an earlier one";
  EXPECT_EQ(StoredBest(dir / "save"), best) << "the run ends early in a fresh run, shorter than the best";
}

// The autopilot's mistakes come from its own generator, seeded from the game's: the same seed
// plays the same run to the frame, another seed another run.
TEST(RunnerScenarioTest, TheSameSeedPlaysTheSameRun) {
  const auto play = [](int seed, const std::string& name) {
    const fs::path dir = WorkDir(name);
    return scenario::RunGame("--scene runner --headless --autoplay --frame-dt 0.25 --seconds 120 --seed " +
                                 std::to_string(seed) + " --save-dir '" + (dir / "save").string() + "'",
                             dir);
  };
  const auto first = play(6, "seed_a"), again = play(6, "seed_b"), other = play(3, "seed_c");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_GE(Named(first, "runnerDeath").size(), 1u);
  EXPECT_EQ(first.events, again.events);
  EXPECT_NE(Named(first, "runnerDeath"), Named(other, "runnerDeath"));
}

// The thumb slides only so fast: frame by frame, over a minute of play, the heading never turns
// faster than the autopilot's turn rate, whatever it saw. (One physics step a frame, since the
// heading is set at physics steps.)
TEST(RunnerSceneTest, TheAutopilotTurnsTheRunnerNoFasterThanAThumb) {
  GameFramework::testing::ResetAndRegisterEverything();
  engine::HostOptions options;
  options.seed = 6;
  options.world.fixedFrameTime = options.world.fixedDeltaTime;
  engine::Host host(options);
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "runner"));
  engine::GameObject* go = engine::GameObject::Find("Autopilot");
  auto* autopilot = go ? go->GetComponent<Dashline2::RunnerAutopilot>() : nullptr;
  ASSERT_TRUE(autopilot);
  autopilot->autoplay = true;
  const Dashline2::Runner* runner = Dashline2::SceneRunner();
  ASSERT_TRUE(runner && runner->body && runner->body->orientationTransformY);
  const auto heading = [&] {
    const engine::Vector3 f = runner->body->orientationTransformY->forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
  };
  const float dt = options.world.fixedDeltaTime;
  float last = heading(), fastest = 0, turned = 0;
  for (int frame = 0; frame < 60 / dt && !runner->IsDead(); ++frame) {
    host.Step();
    const float turn = std::abs(engine::Mathf::DeltaAngle(last, heading()));
    fastest = std::max(fastest, turn / dt);
    turned += turn;
    last = heading();
  }
  EXPECT_GT(turned, 90) << "it steered around things";
  EXPECT_LE(fastest, autopilot->turnRate * 1.05f) << "within a few per cent: the drag goes through the glass and the stick";
  EXPECT_GT(fastest, autopilot->turnRate * 0.9f) << "and turned briskly when it had to";
}

TEST(RunnerScenarioTest, ARunnerThatNeverTurnsFallsOnATreeAndATapRunsAgain) {
  const fs::path dir = WorkDir("straight");
  const auto run = RunStraight(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto deaths = Named(run, "runnerDeath");
  ASSERT_GE(deaths.size(), 1u) << run.output;
  const auto& death = deaths.front();
  EXPECT_EQ(death["cause"], "obstacle");
  const int distance = death["distance"].get<int>();
  EXPECT_GT(distance, 20) << "it ran a good way first";
  EXPECT_LT(death["time"].get<double>(), 30) << "before the tap that runs again";
  EXPECT_EQ(death["score"].get<int>(), distance) << "the distance is the score";
  EXPECT_EQ(death["bestScore"].get<int>(), distance) << "a first run on a new save is its own best";
  EXPECT_GE(Named(run, "giftThrown").size(), 1u) << "the fall throws the gift stack";
  for (const char* sound : {"click", "crush", "hit", "gameover"}) EXPECT_TRUE(Heard(run, sound)) << sound;

  // Run again: the scene reloads and play starts over from the title.
  const auto frameOf = [](const nlohmann::json& e) { return e["frame"].get<int>(); };
  const int deathFrame = frameOf(death);
  const auto loads = Named(run, "onLoadGame");
  const auto starts = Named(run, "onGameStart");
  EXPECT_TRUE(std::any_of(loads.begin(), loads.end(), [&](const auto& e) { return frameOf(e) > deathFrame; }));
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](const auto& e) { return frameOf(e) > deathFrame; }));

  int best = 0;
  for (const auto& d : deaths) best = std::max(best, d["distance"].get<int>());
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
  const auto run = RunStraight(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto deaths = Named(run, "runnerDeath");
  ASSERT_GE(deaths.size(), 1u);
  EXPECT_EQ(deaths.front()["bestScore"].get<int>(), 100000);
  EXPECT_EQ(StoredBest(dir / "save"), 100000);
}

// The start on the title screen: the runner stands on the ground of an empty patch, and the patch
// under the camera waiting behind it is empty too (a tree there would fill the view), while the
// patches ahead are furnished.
TEST(RunnerSceneTest, TheRunStartsOnTheGroundWithNothingUnderTheRunnerOrTheCameraBehindIt) {
  GameFramework::testing::ResetAndRegisterEverything();
  engine::Host host(engine::HostOptions{});
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "runner"));
  host.Step(30);
  const Dashline2::Runner* runner = Dashline2::SceneRunner();
  const Dashline2::InfiniteTerrainManager* terrains = Dashline2::InfiniteTerrainManager::Instance();
  ASSERT_TRUE(runner && runner->body && terrains && terrains->infiniteTerrain);
  Dashline2::InfiniteTerrain& terrain = *terrains->infiniteTerrain;
  const engine::Vector3 at = runner->body->Position();
  EXPECT_NEAR(runner->body->Bottom().y, terrain.ProjectOnTerrain(at).y, 0.05f) << "feet on the ground";

  const auto objectsOn = [&](float z) {
    const Dashline2::TerrainPatch* patch = terrain.GetTerrainPatch({at.x, at.y, z});
    return patch && patch->terrainObjectsRoot ? patch->terrainObjectsRoot->childCount() : -1;
  };
  EXPECT_EQ(objectsOn(at.z), 0) << "the runner's patch";
  EXPECT_EQ(objectsOn(at.z - 16), 0) << "the camera's patch, behind";
  EXPECT_GT(objectsOn(at.z + terrain.width), 0) << "the next patch ahead is furnished";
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
