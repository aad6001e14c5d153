// Second chances in the snowball scene, headless: a run lost against a wall it cannot pay is
// continued through a watched rewarded advertisement and goes on to the end of the level; without
// an advertisement, or once the countdown runs out, the game over is confirmed; and every game
// the SDK was told of starts and ends in order in the outbox.
//
// The lost run is the autopilot's own misjudgement on level 14: it meets a wall priced 200 with
// far less snow. Taps on the game-over screen are scripted (--input), in the scene's rendering
// pixels: the scene renders at 3/4 of the 540 x 960 window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_continue_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The middle of the continue button, in the script's pixels (origin bottom left).
constexpr const char* kContinueTap = R"("x":202,"y":234)";

std::string TapAt(double time, const char* at) {
  return "{\"time\":" + std::to_string(time) + ",\"type\":\"press\"," + at + "}\n" + "{\"time\":" +
         std::to_string(time + 0.1) + ",\"type\":\"release\"," + at + "}\n";
}

struct Game {
  scenario::Run run;
  fs::path save;
};

Game Play(const std::string& name, const std::string& ads, const std::string& script, double seconds) {
  const fs::path dir = WorkDir(name);
  Game game;
  game.save = dir / "save";
  std::string args = "--scene snowball --headless --consent accept --autoplay --level 14 --ads " + ads +
                     " --seconds " + std::to_string(seconds) + " --save-dir '" + game.save.string() + "'";
  if (!script.empty()) {
    std::ofstream(dir / "input.jsonl") << script;
    args += " --input '" + (dir / "input.jsonl").string() + "'";
  }
  game.run = scenario::RunGame(args, dir);
  return game;
}

std::vector<nlohmann::json> Events(const scenario::Run& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.events)
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

// The rewarded answers that reached the game for this offer.
std::vector<bool> Answers(const scenario::Run& run, const std::string& offer) {
  std::vector<bool> out;
  for (const auto& e : Events(run, "rewardedAnswer"))
    if (e.value("caller_id", "") == offer) out.push_back(e.value("success", false));
  return out;
}

double FirstTime(const scenario::Run& run, const std::string& name) {
  const auto found = Events(run, name);
  return found.empty() ? -1 : found.front().value("time", -1.0);
}

// The games the SDK reported, in order: "start" and "end(success)".
std::vector<std::string> OutboxGames(const fs::path& saveDir) {
  std::vector<std::string> out;
  std::ifstream in(saveDir / "analytics-outbox.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("call", "") != "log_event") continue;
    const std::string name = j.value("name", "");
    if (name == "game_start") out.push_back("start");
    if (name == "game_end") {
      const bool won = j.contains("parameters") && j["parameters"].value("success", "") == "True";
      out.push_back(won ? "end(won)" : "end(lost)");
    }
  }
  return out;
}

// The lost run's game over, the first of the run.
double GameOverTime() {
  static const double time = [] {
    const Game lost = Play("probe", "none", "", 20);
    return FirstTime(lost.run, "onGameOver");
  }();
  return time;
}

TEST(ContinueScenarioTest, AWatchedAdvertisementContinuesTheLostRunToTheEndOfTheLevel) {
  const double over = GameOverTime();
  ASSERT_GT(over, 0) << "the autopilot no longer loses level 14";
  const Game game = Play("watch", "watch", TapAt(over + 1.5, kContinueTap), over + 45);
  const auto& run = game.run;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "continueOffer").size(), 1u) << run.output;
  ASSERT_EQ(Events(run, "onContinue").size(), 1u) << "the tap on continue, then the advertisement watched";
  EXPECT_EQ(Answers(run, "continue"), (std::vector<bool>{true}));
  // Continued, not confirmed: the lost run was given back, so it ends only with the level.
  EXPECT_LT(FirstTime(run, "onGameOverConfirmed"), 0);
  const double continued = FirstTime(run, "onContinue");
  EXPECT_GT(continued, over);
  const auto states = Events(run, "onGameStateChange");
  const auto resumed = std::find_if(states.begin(), states.end(), [&](const auto& e) { return e.value("time", 0.0) >= continued; });
  ASSERT_NE(resumed, states.end());
  EXPECT_EQ(resumed->value("state", ""), "Play");
  // The revived ball plays on and finishes the level.
  ASSERT_EQ(Events(run, "levelCompleted").size(), 1u) << "the continued ball never reached the end";
  EXPECT_GT(FirstTime(run, "onLevelCompleted"), continued);
  EXPECT_EQ(OutboxGames(game.save).front(), "start");
  const auto games = OutboxGames(game.save);
  ASSERT_GE(games.size(), 2u);
  EXPECT_EQ(games[1], "end(won)") << "one game: started, continued, won";
}

TEST(ContinueScenarioTest, WithoutAnAdvertisementTheGameOverIsConfirmedAtOnce) {
  // Stopped before the autopilot's tap restarts the game.
  const Game game = Play("none", "none", "", GameOverTime() + 0.4);
  const auto& run = game.run;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "onGameOver").size(), 1u) << run.output;
  EXPECT_TRUE(Events(run, "continueOffer").empty());
  // Inside the game-over pass: the same frame, before the hub's own event.
  const auto names = run.Names();
  const auto confirmed = std::find(names.begin(), names.end(), "onGameOverConfirmed");
  const auto over = std::find(names.begin(), names.end(), "onGameOver");
  ASSERT_NE(confirmed, names.end());
  EXPECT_LT(confirmed - names.begin(), over - names.begin());
  EXPECT_EQ(Events(run, "onGameOverConfirmed")[0].value("frame", -1), Events(run, "onGameOver")[0].value("frame", -2));
  EXPECT_EQ(OutboxGames(game.save), (std::vector<std::string>{"start", "end(lost)"}));
}

TEST(ContinueScenarioTest, ACountdownLeftToRunOutConfirmsTheGameOverAfterFiveSeconds) {
  const double overAt = GameOverTime();
  const Game game = Play("run_out", "watch", "", overAt + 5.3);
  const auto& run = game.run;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "continueOffer").size(), 1u) << run.output;
  std::vector<int> ticks;
  for (const auto& e : Events(run, "continueCountdownTick")) ticks.push_back(e.value("seconds", 0));
  EXPECT_EQ(ticks, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_NEAR(FirstTime(run, "onGameOverConfirmed") - FirstTime(run, "onGameOver"), 5.0, 0.05);
  EXPECT_TRUE(Events(run, "onContinue").empty());
  // The confirmed game over is the run's interstitial opportunity and its reported end.
  EXPECT_FALSE(Events(run, "interstitialOpportunity").empty());
  EXPECT_EQ(OutboxGames(game.save), (std::vector<std::string>{"start", "end(lost)"}));
}

TEST(ContinueScenarioTest, AnAdvertisementClosedBeforeItsEndEndsTheRunLost) {
  // The closed advertisement answers "no reward" several seconds later; the autopilot may restart
  // from the game-over screen meanwhile, and then the restart is what confirms. Either way the run
  // is not continued and its end is reported once, lost, before the next game starts.
  const double over = GameOverTime();
  const Game game = Play("refuse", "refuse", TapAt(over + 1.5, kContinueTap), over + 12);
  const auto& run = game.run;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "rewarded_trigger").size(), 1u) << run.output;
  EXPECT_TRUE(Events(run, "onContinue").empty());
  for (bool rewarded : Answers(run, "continue")) EXPECT_FALSE(rewarded);
  EXPECT_EQ(Events(run, "onGameOverConfirmed").size(), 1u);
  const auto games = OutboxGames(game.save);
  ASSERT_GE(games.size(), 2u);
  EXPECT_EQ(games[0], "start");
  EXPECT_EQ(games[1], "end(lost)");
}

}  // namespace
