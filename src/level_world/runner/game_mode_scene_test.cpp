/*
 * Builds the switch and the mode manager in a bare host, without scene files, and watches the
 * event log. One test covers the mode a scene wakes in, the other the scene load that follows a
 * mode change once Start has run.
 */
#include "level_world/runner/game_mode_scene.h"

#include <gtest/gtest.h>

#include "game_flow/game_flow_components.h"
#include "game_flow/game_mode.h"
#include "level_world/runner/runner_components.h"
#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/host/host.h"

namespace Dashline2 {
namespace {

class GameModeSceneSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    RegisterRunnerComponents();
  }
  // A scene's game-mode object as the template builds it: the switch, then the mode manager.
  GameModeSceneSwitch* Build(const std::string& sceneMode) {
    engine::World& w = host.world();
    w.BeginBatch();
    auto* go = engine::GameObject::Create("Game Modes");
    auto* s = go->AddComponent<GameModeSceneSwitch>([&](GameModeSceneSwitch& g) {
      g.sceneGameMode = sceneMode;
      g.scenes = {{"Classic", "snowball"}, {"Runner", "runner"}};
    });
    go->AddComponent<GameFramework::GameModeManager>();
    w.EndBatch();
    return s;
  }
  engine::Host host;
};

TEST_F(GameModeSceneSwitchTest, TheSceneStartsInItsOwnModeWhateverWasPlayedBefore) {
  // The leftover mode differs from the scene's, so ending in "Runner" shows that the switch
  // overrode it.
  GameFramework::GameModeManager::lastGameMode = "Classic";
  engine::EventCapture cap;
  Build("Runner");
  ASSERT_NE(GameFramework::GameModeManager::Instance(), nullptr);
  EXPECT_EQ(GameFramework::GameModeManager::Instance()->GameMode(), "Runner");
  EXPECT_EQ(cap.Count("onGameModeChange"), 1) << "announced once, already in the scene's mode";
}

TEST_F(GameModeSceneSwitchTest, PickingTheOtherModeLoadsItsSceneOnlyOnceStarted) {
  GameModeSceneSwitch* s = Build("Classic");
  EXPECT_EQ(s->SceneOf("Runner"), "runner");
  EXPECT_EQ(s->SceneOf("Puzzle"), "");
  // Capturing begins after the build, so only events from the step and the mode changes are
  // counted.
  engine::EventCapture cap;
  // The step lets Start run; until then OnGameModeChange returns early and the pick below would
  // load nothing.
  host.Step();
  GameFramework::GameModeManager::Instance()->SetGameMode("Runner");
  ASSERT_EQ(cap.Count("gameModeScene"), 1);
  EXPECT_EQ(*cap.Last("gameModeScene")->Find("scene"), engine::EventValue("runner"));
  GameFramework::GameModeManager::Instance()->SetGameMode("Puzzle");
  // The count is still the one from "Runner": SceneOf gives "" for "Puzzle", so the handler
  // returns before recording.
  EXPECT_EQ(cap.Count("gameModeScene"), 1) << "a mode without a scene stays here";
}

}  // namespace
}  // namespace Dashline2
