// Adapters from the game's state to activator indices: this is how each game state gets its
// screen. The cover, play, interlude, game-over and level-completed screens are groups 0 to 4 of
// an activator driven by ActivatorController_GameState; finer elements (a success banner) use
// the on/off adapters. Each adapter applies its index as a first state when it is created and as
// a live change on every state change of the hub. It keeps listening while its own object is
// hidden (an adapter may hide itself) and stops when destroyed.
//
// The hub must exist before an adapter is created: the hub wakes first in every scene.
#pragma once

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace UniActivation {

// The shared part: an activator (the one on this object when none is set) and the hub's
// state-change subscription.
class GameStateActivatorBase : public engine::Component {
 public:
  engine::Ref<Activator> activator;

  // The index for the hub's state now (0 without a hub).
  virtual int ComputeIndex() const = 0;

  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnDestroy() override { stateChange_.Reset(); }

 private:
  engine::Subscription stateChange_;
};

// 0 Cover, 1 Play, 2 Interlude, 3 GameOver, 4 LevelCompleted.
class ActivatorController_GameState final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_GameState")
 public:
  int ComputeIndex() const override;
};

// 1 while the state is Play.
class ActivatorController_GamePlay final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_GamePlay")
 public:
  int ComputeIndex() const override;
};

// 1 once the game has started in the current load.
class ActivatorController_GameStarted final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_GameStarted")
 public:
  int ComputeIndex() const override;
};

// 1 during an interlude that no game over or level completion has ended.
class ActivatorController_Interlude final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_Interlude")
 public:
  int ComputeIndex() const override;
};

// 1 once the level is completed.
class ActivatorController_LevelCompleted final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_LevelCompleted")
 public:
  int ComputeIndex() const override;
};

// 1 once the level is completed with success.
class ActivatorController_LevelCompletedSuccess final : public GameStateActivatorBase {
  SNOWROLL_COMPONENT("ActivatorController_LevelCompletedSuccess")
 public:
  int ComputeIndex() const override;
};

// 1 while its on/off toggle (the one on this object when none is set) is on.
class ToggleButton_ControlActivator final : public engine::Component {
  SNOWROLL_COMPONENT("ToggleButton_ControlActivator")

 public:
  engine::Ref<Activator> activator;
  engine::Ref<engine::ui::Toggle> button;

  SNOWROLL_FIELDS(engine::Component, activator, button)
  void Awake() override;
  void OnDestroy() override { valueChange_.Reset(); }

 private:
  engine::Subscription valueChange_;
};

}  // namespace UniActivation
