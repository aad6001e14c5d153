// Checkpoints and death volumes in the snowball scene, headless, with the autopilot playing: the
// gate before a level's hard stretch records the ball's value, the volumes beside the track never
// touch a ball rolling on it, and a continue brings a lost run back at the last gate crossed with
// at least the value it had there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_flow/screens_test_support.h"
#include "platform/core/game_object.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "scenario.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> Events(const scenario::Run& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.events)
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

scenario::Run Play(const std::string& name, const std::string& args, const std::string& input = "") {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_checkpoints_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string all = "--scene snowball --headless --consent accept --autoplay --save-dir '" + (dir / "save").string() +
                    "' " + args;
  if (!input.empty()) {
    std::ofstream(dir / "input.jsonl") << input;
    all += " --input '" + (dir / "input.jsonl").string() + "'";
  }
  return scenario::RunGame(all, dir);
}

TEST(CheckpointsScenarioTest, TheGateBeforeTheGapRecordsTheBallsValueAndTheTrackSidesKillNoOne) {
  const scenario::Run run = Play("level5", "--level 5 --ads none --seconds 9");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto crossed = Events(run, "checkpointCrossed");
  ASSERT_EQ(crossed.size(), 1u) << "level 5 opens its gap with a gate";
  EXPECT_GT(crossed[0].value("value", 0), 1);
  EXPECT_TRUE(Events(run, "ballKill").empty()) << "a ball on the track never touches a death volume";
  EXPECT_EQ(run.output.find("DeathTrigger"), std::string::npos) << run.output;
}

TEST(CheckpointsScenarioTest, AContinueBringsTheLostRunBackAtTheLastGateCrossed) {
  // Level 14: the autopilot crosses two gates, then meets a wall it cannot pay.
  const scenario::Run lost = Play("probe", "--level 14 --ads none --seconds 20");
  const auto over = Events(lost, "onGameOver");
  ASSERT_EQ(over.size(), 1u) << "the autopilot no longer loses level 14";
  // A tap on the continue button (the script's pixels, origin bottom left) 1.5 s into the offer.
  const double tap = over[0].value("time", 0.0) + 1.5;
  const std::string input = "{\"time\":" + std::to_string(tap) + ",\"type\":\"press\",\"x\":202,\"y\":234}\n" +
                            "{\"time\":" + std::to_string(tap + 0.1) + ",\"type\":\"release\",\"x\":202,\"y\":234}\n";
  const scenario::Run run = Play("continue", "--level 14 --ads watch --seconds " + std::to_string(tap + 30), input);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Events(run, "onContinue").size(), 1u) << run.output;
  const auto respawns = Events(run, "respawn");
  ASSERT_EQ(respawns.size(), 1u);
  const nlohmann::json& respawn = respawns[0];
  EXPECT_GE(respawn.value("time", 0.0), Events(run, "onContinue")[0].value("time", 0.0));
  // The last gate crossed before the game over, and its value as the floor.
  nlohmann::json last;
  for (const auto& c : Events(run, "checkpointCrossed"))
    if (c.value("time", 0.0) < respawn.value("time", 0.0)) last = c;
  ASSERT_FALSE(last.is_null()) << "level 14 crosses a gate before its wall";
  EXPECT_GE(respawn.value("value", 0), last.value("value", 0));
  EXPECT_EQ(respawn.value("checkpoint", ""), "Checkpoint");
  const double gateZ = last.value("z", 0.0), respawnZ = respawn.value("z", 0.0);
  EXPECT_GE(respawnZ, gateZ) << "just past the last gate";
  EXPECT_LT(respawnZ, gateZ + 3);
  // It plays on from there to the end of the level.
  ASSERT_EQ(Events(run, "levelCompleted").size(), 1u);
  EXPECT_GT(Events(run, "levelCompleted")[0].value("time", 0.0), respawn.value("time", 0.0));
}

TEST(CheckpointsSceneTest, ADestroyedBallLeavesOnlyItsBurstAndARevivedOneIsWholeAgain) {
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
  host.Step(10);
  const Avalanche2::SnowBallManager* manager = Avalanche2::SnowBallManager::Instance();
  ASSERT_NE(manager, nullptr);
  Avalanche2::SnowBall* ball = manager->mainSnowBall.get();
  ASSERT_NE(ball, nullptr);
  engine::Transform* mesh = ball->transform()->Find("Mesh");
  ASSERT_NE(mesh, nullptr);
  engine::GameObject* look = mesh->Find("Look") ? mesh->Find("Look")->gameObject() : nullptr;
  engine::GameObject* label = ball->transform()->Find("Top/Value") ? ball->transform()->Find("Top/Value")->gameObject() : nullptr;
  ASSERT_NE(look, nullptr);
  ASSERT_NE(label, nullptr);
  engine::GameObject* puffs = ball->snowLossFx ? ball->snowLossFx->gameObject() : nullptr;
  ASSERT_NE(puffs, nullptr);
  EXPECT_TRUE(look->activeInHierarchy());
  EXPECT_TRUE(label->activeInHierarchy());

  ball->Kill(true, 0);  // what a wall the ball cannot pay does
  host.Step(1);
  EXPECT_FALSE(look->activeInHierarchy()) << "the destroyed ball is gone";
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_TRUE(puffs->activeInHierarchy()) << "its burst stays in the world";
  EXPECT_NE(puffs->transform()->root(), ball->transform()->root());
  EXPECT_TRUE(mesh->gameObject()->activeInHierarchy()) << "the colliders stay where they were";

  ball->Revive();
  host.Step(1);
  EXPECT_TRUE(look->activeInHierarchy());
  EXPECT_TRUE(label->activeInHierarchy());
  services.analytics.WaitForAnswers();
}

}  // namespace

