// The hub demonstration scene, played by scripted taps through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include "scenario.h"

namespace {

// Only builds the path: nothing is created or emptied here, so repeated calls with one name in a
// process give the same folder. The process id keeps test processes running at the same time
// apart.
std::filesystem::path WorkDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("snowroll_scenario_" + std::to_string(::getpid())) / name;
}

TEST(HubDemoScenario, TapsStartTheGameAndRestartItAfterTheGameOver) {
  auto dir = WorkDir("hub");
  auto run = scenario::RunGame("--headless --consent accept --scene hub_demo --save-dir '" + dir.string() + "' --input '" +
                                   scenario::DataDir() + "/input/hub_demo.jsonl'",
                               dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto names = run.Names();
  // Gives the index of the first match at or after `from`, or names.size() when there is none. The
  // clamp lets a failed search feed the next one: `from` is then names.size(), the range is empty
  // and the result is names.size() again.
  auto find = [&](const std::string& name, size_t from) {
    return static_cast<size_t>(std::find(names.begin() + std::min(from, names.size()), names.end(), name) - names.begin());
  };
  // Each search starts where the previous one ended, so the four indices prove the order as well
  // as the presence of the events. The second onLoadGame is looked for from the game over on and
  // cannot match the first.
  size_t load = find("onLoadGame", 0);
  size_t start = find("onGameStart", load);
  size_t over = find("onGameOver", start);
  size_t reload = find("onLoadGame", over);
  // These must stop the test on failure, since `reload` is used below as an index into run.events.
  ASSERT_LT(load, names.size());
  ASSERT_LT(start, names.size()) << "the first tap starts the game";
  ASSERT_LT(over, names.size()) << "the run ends after its play time";
  ASSERT_LT(reload, names.size()) << "a tap after the restart delay reloads the scene";
  // The tap at 4 s comes after the 0.5 s restart delay: the restart happens on its release.
  EXPECT_NEAR(run.events[reload]["time"].get<double>(), 4.1, 0.05);
  size_t secondStart = find("onGameStart", reload);
  ASSERT_LT(secondStart, names.size()) << "the reloaded scene starts again on the next tap";
  EXPECT_EQ(run.summary["state"], "Play");
  EXPECT_EQ(run.summary["events"]["onGameStart"], 2);
}

// Each run has its own save folder, so the second cannot start from anything the first stored.
TEST(HubDemoScenario, SameInputGivesTheSameEvents) {
  auto a = scenario::RunGame("--headless --consent accept --scene hub_demo --save-dir '" + WorkDir("a").string() + "' --input '" +
                                 scenario::DataDir() + "/input/hub_demo.jsonl'",
                             WorkDir("a"));
  auto b = scenario::RunGame("--headless --consent accept --scene hub_demo --save-dir '" + WorkDir("b").string() + "' --input '" +
                                 scenario::DataDir() + "/input/hub_demo.jsonl'",
                             WorkDir("b"));
  ASSERT_EQ(a.exitCode, 0);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.summary, b.summary);
}

TEST(HubDemoScenario, ARecordedGameReplaysToTheSameEvents) {
  auto dir = WorkDir("record");
  // The recording lies beside the save folders a and b, so the replay reads it while starting from
  // a separate save.
  const std::string record = (dir / "recorded.jsonl").string();
  auto played = scenario::RunGame("--headless --consent accept --scene hub_demo --save-dir '" + dir.string() + "/a' --input '" +
                                      scenario::DataDir() + "/input/hub_demo.jsonl' --record '" + record + "'",
                                  dir);
  ASSERT_EQ(played.exitCode, 0) << played.output;
  auto replayed = scenario::RunGame(
      "--headless --consent accept --scene hub_demo --save-dir '" + dir.string() + "/b' --input '" + record + "'", dir);
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  // Two empty event lists would compare equal and prove nothing.
  ASSERT_FALSE(played.events.empty());
  EXPECT_EQ(played.events, replayed.events);
}

TEST(ProgramScenario, BadFlagsExitWithCodeTwo) {
  // A value that is not a number, an unknown flag and a negative time step.
  for (const char* args : {"--frames abc", "--no-such-flag", "--frame-dt -1"}) {
    auto run = scenario::RunGame(args, WorkDir("flags"));
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.output.find("snowroll:"), std::string::npos) << run.output;
  }
}

TEST(ProgramScenario, AMissingSceneIsAnError) {
  auto run = scenario::RunGame("--headless --scene no_such_scene --save-dir '" + WorkDir("m").string() + "'", WorkDir("m"));
  // The flags themselves are well formed, so the code is 1, not the 2 given for a bad command
  // line.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("no_such_scene"), std::string::npos);
}

}  // namespace
