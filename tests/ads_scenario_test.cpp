// Advertisements in the snowball scene, headless: a finished level reports its interstitial
// opportunity and its game start and end reach the outbox in order; without the mediation SDK a
// lost run still ends, reported as a failure, and nothing shows; the options panel opens the
// SDK's privacy settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game_flow/screens_test_support.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "scenario.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/privacy_pop_ups.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_ads_" + name);
  fs::remove_all(dir);
  return dir;
}

// The analytics events the stand-ins would have sent, in order.
std::vector<nlohmann::json> OutboxEvents(const fs::path& saveDir, const std::vector<std::string>& names) {
  std::vector<nlohmann::json> out;
  std::ifstream in(saveDir / "analytics-outbox.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("call", "") != "log_event") continue;
    if (std::find(names.begin(), names.end(), j.value("name", "")) != names.end()) out.push_back(j);
  }
  return out;
}

std::vector<nlohmann::json> Events(const scenario::Run& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.events)
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

TEST(AdsScenarioTest, AFinishedLevelReportsItsInterstitialOpportunityAndItsGameToTheSdk) {
  const fs::path dir = WorkDir("watch");
  const fs::path save = dir / "save";
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --ads watch --autoplay --level 1 "
                                     "--seconds 60 --save-dir '" + save.string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "levelCompleted").size(), 1u) << run.output;
  const auto opportunities = Events(run, "interstitialOpportunity");
  ASSERT_EQ(opportunities.size(), 1u) << "the level's end is the one placement of a won run";
  EXPECT_EQ(opportunities[0].value("shown", false), true) << "level 1 lasts longer than the 30 s pacing";

  // Level 1 is won; whatever follows before the program quits (the autopilot may start the next
  // level), every start is followed by its end, the one at quit included.
  const auto games = OutboxEvents(save, {"game_start", "game_end"});
  ASSERT_GE(games.size(), 2u) << run.output;
  ASSERT_EQ(games.size() % 2, 0u) << "a start without its end";
  for (size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i].value("name", ""), i % 2 ? "game_end" : "game_start");
  EXPECT_EQ(games[0]["parameters"].value("level_index", ""), "1");
  EXPECT_EQ(games[1]["parameters"].value("success", ""), "True");
}

TEST(AdsScenarioTest, WithoutTheMediationSdkALostRunEndsAsAFailureAndNothingShows) {
  // The wall run of the snowball scene test: held against the left edge, the ball meets a wall
  // whose price is all it has.
  const fs::path dir = WorkDir("none");
  const fs::path save = dir / "save";
  fs::create_directories(dir);
  std::ofstream(dir / "input.jsonl") << R"({"time":1.0,"type":"press","x":270,"y":480})" "\n"
                                     << R"({"time":1.1,"type":"release","x":270,"y":480})" "\n"
                                     << R"({"time":1.3,"type":"press","x":400,"y":300})" "\n"
                                     << R"({"time":1.5,"type":"move","x":40,"y":300})" "\n";
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --ads none --level 6 --seconds 40 "
                                     "--input '" + (dir / "input.jsonl").string() + "' --save-dir '" + save.string() + "'",
                                     dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "onGameOver").size(), 1u) << run.output;
  const auto opportunities = Events(run, "interstitialOpportunity");
  ASSERT_EQ(opportunities.size(), 1u) << "the confirmed game over is an opportunity";
  EXPECT_EQ(opportunities[0].value("shown", true), false);

  const auto ends = OutboxEvents(save, {"game_end"});
  ASSERT_EQ(ends.size(), 1u) << run.output;
  EXPECT_EQ(ends[0]["parameters"].value("success", ""), "False");
}

TEST(AdsSceneTest, ThePrivacyButtonOfTheOptionsPanelOpensTheSdksSettings) {
  using namespace GameFramework::testing;
  ResetAndRegisterEverything();
  engine::LocalServicesOptions serviceOptions;
  serviceOptions.analyticsReadyDelaySeconds = 0;
  engine::LocalServices services(serviceOptions);
  services.Install();
  engine::Host host(engine::HostOptions{});
  AsAPlayerWhoHasConsented();
  engine::SceneManager::Attach(host.world());
  ASSERT_TRUE(engine::SceneManager::LoadNow(host.world(), "snowball"));
  host.Step(40);

  Tap(host, "Options/Gear Switch/Gear");
  host.Step(30);

  const std::string button = "Options/Panel/Card/Privacy Settings Button";
  engine::GameObject* go = Find(button) ? Find(button) : Find("Interface/" + button);
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->activeInHierarchy());
  Brisk::PrivacySettingsPopUp* settings = Brisk::BriskPrivacyManager::Instance()->settingsPopUp.get();
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(settings->IsOpen());
  Tap(host, button);
  EXPECT_TRUE(settings->IsOpen()) << "the tap must reach the button: nothing may lie above the open options panel";
  services.analytics.WaitForAnswers();
}

}  // namespace
