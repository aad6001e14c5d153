#include "game_flow/game_behaviour.h"

#include "platform/core/game_object.h"

namespace GameFramework {

void GameBehaviour::NotifyLoadGame() {
  if (destroyed_) return;
  gameStarted = false;
  DoLoadGame();
}

void GameBehaviour::NotifyLoadGameEnd(bool reloadSceneAfter) { DoLoadGameEnd(reloadSceneAfter); }

void GameBehaviour::NotifyGameStart() { DoGameStart(); }

void GameBehaviour::NotifyInterlude() {
  if (!destroyed_) OnInterlude();
}

void GameBehaviour::NotifyInterludeEnd() {
  if (!destroyed_) OnInterludeEnd();
}

void GameBehaviour::NotifyGameOver() {
  if (!destroyed_) OnGameOver();
}

void GameBehaviour::NotifyLevelCompleted(bool success) {
  if (!destroyed_) OnLevelCompleted(success);
}

void GameBehaviour::DoLoadGame() {
  // "Active and enabled" is read from the switches: an object counts as inactive from the moment
  // its deactivation begins, before this component's own OnDisable has run.
  const bool activeAndEnabled = enabled() && gameObject()->activeInHierarchy();
  if (destroyed_ || gameLoaded || !(activeAndEnabled || haveBehaviourKnownAGameLoadAtLeastOnce)) return;
  gameLoaded = true;
  OnLoadGame();
  firstGameLoad = false;
  haveBehaviourKnownAGameLoadAtLeastOnce = true;
  if (gameStartedBeforeLoad) DoGameStart();
}

void GameBehaviour::DoLoadGameEnd(bool reloadSceneAfter) {
  if (destroyed_ || !gameLoaded) return;
  gameLoaded = false;
  gameStartedBeforeLoad = false;
  OnLoadGameEnd(reloadSceneAfter);
}

void GameBehaviour::DoGameStart() {
  if (destroyed_ || gameStarted) return;
  gameStarted = true;
  if (gameLoaded) {
    OnGameStart();
  } else {
    gameStartedBeforeLoad = true;
  }
}

void GameBehaviour::LateGameLoadIfNeeded() {
  GameFramework::Game* game = Game();
  if (game && game->gameLoadedAtLeastOnce) DoLoadGame();
}

void GameBehaviour::LateGameStartIfNeeded() {
  GameFramework::Game* game = Game();
  if (game && game->gameStarted) DoGameStart();
}

void GameBehaviour::Awake() {
  if (awaken) return;
  OnAwake();
  awaken = true;
}

void GameBehaviour::Start() {
  if (started) return;
  OnStart();
  started = true;
  LateGameStartIfNeeded();
}

void GameBehaviour::OnDestroy() {
  // The engine disables an enabled component before destroying it, which unregistered it (or
  // queued that, inside a pass); the hub holds behaviours weakly and skips freed ones, and this
  // flag stops every notification in between.
  destroyed_ = true;
  if (started) {
    OnStartEnd();
    started = false;
  }
  if (awaken) {
    OnAwakeEnd();
    awaken = false;
  }
}

void GameBehaviour::OnEnable() {
  if (GameFramework::Game* game = Game()) game->Register(this);
  LateGameLoadIfNeeded();
  LateGameStartIfNeeded();
}

void GameBehaviour::OnDisable() {
  if (GameFramework::Game* game = Game()) game->Unregister(this);
}

}  // namespace GameFramework
