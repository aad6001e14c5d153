/*
 * Ties game modes to scenes in both directions: waking puts the mode manager into this scene's
 * mode, and a later mode change loads the scene listed for the new mode. The started_ flag
 * separates the two, so changes announced during setup load nothing.
 */
#include "level_world/runner/game_mode_scene.h"

#include "game_flow/game_mode.h"
#include "platform/core/event_log.h"
#include "platform/scene/scene_manager.h"

namespace Dashline2 {

std::string GameModeSceneSwitch::SceneOf(const std::string& gameMode) const {
  for (const GameModeScene& s : scenes) {
    // The first entry wins if a mode is listed twice.
    if (s.gameMode == gameMode) return s.scene;
  }
  return "";
}

void GameModeSceneSwitch::Awake() {
  if (sceneGameMode.empty()) return;
  // Before the scene's mode manager wakes: it starts in the scene's mode. After: it switches.
  GameFramework::GameModeManager::lastGameMode = sceneGameMode;
  if (GameFramework::GameModeManager* manager = GameFramework::GameModeManager::Instance()) {
    manager->SetGameMode(sceneGameMode);
  }
}

void GameModeSceneSwitch::OnEnable() {
  Listen(GameFramework::GameModeManager::onGameModeChange, [this] { OnGameModeChange(); });
}

void GameModeSceneSwitch::OnGameModeChange() {
  const GameFramework::GameModeManager* manager = GameFramework::GameModeManager::Instance();
  if (!started_ || !manager) return;
  const std::string scene = SceneOf(manager->GameMode());
  // Stays put for an unlisted mode and for one that already plays here, which would otherwise
  // reload the active scene.
  if (scene.empty() || scene == engine::SceneManager::ActiveSceneName()) return;
  engine::EventLog::Record("gameModeScene", {{"gameMode", manager->GameMode()}, {"scene", scene}});
  engine::SceneManager::LoadScene(scene);
}

}  // namespace Dashline2
