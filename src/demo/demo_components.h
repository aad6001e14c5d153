// Components that only the demonstration scenes use: stand-ins for gameplay that ends a run.
#pragma once

#include <string>

#include "game_flow/game_behaviour.h"
#include "platform/ui/graphic.h"

namespace snowroll {

// Ends each run after a fixed time of play: as a game over, or as a completed level.
class TimedRunEnd final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("TimedRunEnd")

 public:
  float playDuration = 2.0f;
  bool completeLevel = false;

  void OnGameStart() override;
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, playDuration, completeLevel)
};

// Shows the hub's state on a label, so a person can follow the demo in the window.
class GameStateText final : public engine::Component {
  SNOWROLL_COMPONENT("GameStateText")

 public:
  engine::Ref<engine::ui::Text> label;
  std::string coverText = "Tap to start";
  std::string playText = "Rolling...";
  std::string interludeText = "Tap to go on";
  std::string gameOverText = "Game over: tap to restart";
  std::string levelCompletedText = "Level completed: tap to restart";

  void Update() override;
  SNOWROLL_FIELDS(engine::Component, label, coverText, playText, interludeText, gameOverText, levelCompletedText)
};

void RegisterDemoComponents();

}  // namespace snowroll
