/*
 * Two components driven by the game's state: one schedules an ending when a run starts, the other
 * checks the state on each update and shows the matching text on a label. RegisterDemoComponents
 * adds both to the registry.
 */
#include "demo/demo_components.h"

#include "platform/core/component_registry.h"

namespace snowroll {

void TimedRunEnd::OnGameStart() {
  Invoke("EndRun", playDuration, [this] {
    GameFramework::Game* game = Game();
    // The game may have gone or left play during the delay; then nothing is ended.
    if (!game || !game->IsGamePlay()) return;
    if (completeLevel) {
      game->LevelCompleted(true);
    } else {
      game->GameOver();
    }
  });
}

void GameStateText::Update() {
  GameFramework::Game* game = GameFramework::Game::Instance();
  if (!label || !game) return;
  // Starts from the cover text, so a state outside the cases below still has something to show.
  const std::string* text = &coverText;
  switch (game->State()) {
    case GameFramework::EGameState::Cover: text = &coverText; break;
    case GameFramework::EGameState::Play: text = &playText; break;
    case GameFramework::EGameState::Interlude: text = &interludeText; break;
    case GameFramework::EGameState::GameOver: text = &gameOverText; break;
    case GameFramework::EGameState::LevelCompleted: text = &levelCompletedText; break;
  }
  // Sets the label only when the text differs, so updates within one state leave it alone.
  if (label->text() != *text) label->SetText(*text);
}

void RegisterDemoComponents() {
  engine::ComponentRegistry::Instance().Add<TimedRunEnd>();
  engine::ComponentRegistry::Instance().Add<GameStateText>();
}

}  // namespace snowroll
