// The game-mode switch between the two games: each game mode plays in a scene of its own ("Classic"
// in the snowball scene, "Runner" in the runner's). A scene's switch puts the mode manager in the
// scene's own mode as it wakes (before the mode toggles read it), and once it has started, a mode
// picked on the title screen loads that mode's scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace Dashline2 {

struct GameModeScene {
  std::string gameMode;
  std::string scene;  // a scene of data/scenes/, by name
  SNOWROLL_RECORD_FIELDS(gameMode, scene)
};

class GameModeSceneSwitch final : public engine::Component {
  SNOWROLL_COMPONENT("GameModeSceneSwitch")

 public:
  std::string sceneGameMode;  // the mode this scene plays
  std::vector<GameModeScene> scenes;

  // The scene that plays `gameMode`, or "" when none is listed.
  std::string SceneOf(const std::string& gameMode) const;
  void Awake() override;
  void OnEnable() override;
  void Start() override { started_ = true; }
  SNOWROLL_FIELDS(engine::Component, sceneGameMode, scenes)

 private:
  void OnGameModeChange();
  bool started_ = false;
};

}  // namespace Dashline2
