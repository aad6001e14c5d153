// GameBehaviour: the base of every component that reacts to the hub's load, start, interlude,
// game over and level completion.
//
// It registers with the hub while enabled and turns the hub's notifications into the On… hooks,
// once per load and once per start: a behaviour enabled in the middle of a run is loaded (and,
// during play, started) at once, in the same order as if it had been there all along. A start
// that arrives before the behaviour's load is replayed right after the load.
//
// Subclasses override the On… hooks. One that also overrides an engine hook (Awake, Start,
// OnEnable, OnDisable, OnDestroy) calls the base version, or the lifecycle above breaks.
#pragma once

#include "game_flow/game.h"
#include "platform/core/component.h"

namespace GameFramework {

class GameBehaviour : public engine::Component, public IGameBehaviour {
 public:
  // Lifecycle state, all run-time.
  bool awaken = false;
  bool started = false;
  bool gameStartedBeforeLoad = false;
  bool firstGameLoad = true;
  bool haveBehaviourKnownAGameLoadAtLeastOnce = false;
  bool gameLoaded = false;
  bool gameStarted = false;

  // True until the end of this behaviour's first OnLoadGame.
  bool FirstGameLoad() const { return firstGameLoad; }
  bool HaveLevelStartAtLeastOnce() const { return haveBehaviourKnownAGameLoadAtLeastOnce; }
  bool Started() const { return started; }
  bool Awaken() const { return awaken; }
  // The live hub, or null. Inside a subclass `Game` names this accessor, so the hub's type is
  // spelled GameFramework::Game there.
  GameFramework::Game* Game() const { return GameFramework::Game::Instance(); }

  // IGameBehaviour. Nothing reaches the hooks once this component has been destroyed.
  void NotifyLoadGame() override;
  void NotifyLoadGameEnd(bool reloadSceneAfter) override;
  void NotifyGameStart() override;
  void NotifyInterlude() override;
  void NotifyInterludeEnd() override;
  void NotifyGameOver() override;
  void NotifyLevelCompleted(bool success) override;

  // Hooks for subclasses.
  virtual void OnLoadGame() {}
  virtual void OnLoadGameEnd(bool /*reloadSceneAfter*/) {}
  virtual void OnGameStart() {}
  virtual void OnInterlude() {}
  virtual void OnInterludeEnd() {}
  virtual void OnGameOver() {}
  virtual void OnLevelCompleted(bool /*success*/) {}
  // OnAwakeEnd and OnStartEnd run at destruction and close what OnAwake and OnStart opened.
  virtual void OnAwake() {}
  virtual void OnAwakeEnd() {}
  virtual void OnStart() {}
  virtual void OnStartEnd() {}

  // Engine hooks.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DoLoadGame();
  void DoLoadGameEnd(bool reloadSceneAfter);
  void DoGameStart();
  void LateGameLoadIfNeeded();
  void LateGameStartIfNeeded();

  bool destroyed_ = false;
};

}  // namespace GameFramework
