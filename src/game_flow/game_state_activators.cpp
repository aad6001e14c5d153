/*
 * Turns the hub's current state into an index and hands it to an activator. The shared Awake
 * subscribes to the hub's state change and then applies a first index. ComputeIndex reads the hub
 * afresh on each call, so no index is cached here, and without a hub it gives 0. The toggle
 * component follows the same pattern, with the toggle's value in place of the hub's state.
 */
#include "game_flow/game_state_activators.h"

#include "game_flow/game.h"
#include "platform/core/game_object.h"

namespace UniActivation {

using GameFramework::EGameState;
using GameFramework::Game;

void GameStateActivatorBase::Awake() {
  if (!activator) activator = GetComponent<Activator>();
  // The event belongs to the class, so subscribing needs no hub instance; the handler captures
  // this, which is why OnDestroy resets the subscription.
  stateChange_ = Game::onGameStateChange.Subscribe([this] {
    if (activator) activator->SetSelectedIndex(ComputeIndex());
  });
  if (activator) activator->SetFirstActiveState(ComputeIndex());
}

int ActivatorController_GameState::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game ? static_cast<int>(game->State()) : 0;
}

int ActivatorController_GamePlay::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game && game->IsGamePlay() ? 1 : 0;
}

int ActivatorController_GameStarted::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game && game->IsGameStarted() ? 1 : 0;
}

int ActivatorController_Interlude::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game && game->State() == EGameState::Interlude ? 1 : 0;
}

int ActivatorController_LevelCompleted::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game && game->IsLevelCompleted() ? 1 : 0;
}

int ActivatorController_LevelCompletedSuccess::ComputeIndex() const {
  const Game* game = Game::Instance();
  return game && game->IsLevelCompleted() && game->IsLevelSuccess() ? 1 : 0;
}

void ToggleButton_ControlActivator::Awake() {
  if (!button) button = GetComponent<engine::ui::Toggle>();
  if (!button) return;
  valueChange_ = button->onValueChanged.Subscribe([this](bool on) {
    if (activator) activator->SetSelectedIndex(on ? 1 : 0);
  });
  if (activator) activator->SetFirstActiveState(button->isOn() ? 1 : 0);
}

}  // namespace UniActivation
