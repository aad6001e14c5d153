/*
 * Keeps the state of a play-through as a set of flags and moves between states on command. A
 * transition checks its guard, sets its flags, walks the registered behaviours, then logs and
 * raises its class-wide event, and mostly ends with onGameStateChange. State is derived from the
 * flags on demand, so listeners already see the new state during the pass. Registrations made
 * during a pass wait in two queues until the outermost pass ends. Update only advances the timers
 * that the restart and interlude delays are measured against.
 */
#include "game_flow/game.h"

#include <algorithm>

#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"

namespace GameFramework {

namespace {

// Removes one entry only: a behaviour registered twice is still notified once after a single
// Unregister.
void RemoveFirst(std::vector<engine::Ref<IGameBehaviour>>& list, const engine::Ref<IGameBehaviour>& b) {
  auto it = std::find(list.begin(), list.end(), b);
  if (it != list.end()) list.erase(it);
}

}  // namespace

EGameState Game::State() const {
  if (levelCompleted) return EGameState::LevelCompleted;
  if (gameOver) return EGameState::GameOver;
  if (interludeInProgress) return EGameState::Interlude;
  if (gameStarted) return EGameState::Play;
  return EGameState::Cover;
}

// A query only: Restart does not consult it, so a caller that wants the delay has to ask here
// first.
bool Game::CanRestart() const {
  return (gameOver && timeSinceGameOver >= delayBeforeCanRestart) ||
         (levelCompleted && timeSinceLevelCompleted >= delayBeforeCanRestart);
}

bool Game::CanEndInterlude() const {
  return interludeInProgress && timeSinceInterludeStarted >= delayBeforeCanEndInterlude;
}

void Game::Restart() {
  switch (restartMode) {
    case EGameRestartMode::ManagedRestart:
      LoadGame();
      break;
    case EGameRestartMode::HardSceneReload:
      LoadGameHard();
      break;
  }
}

void Game::CallFirstLoadGame() {
  if (!gameLoadedAtLeastOnce) LoadGame();
}

template <class F>
void Game::NotifyAll(F&& notify) {
  // A depth rather than a flag, because a behaviour may start another transition from inside its
  // notification. A GameOver called during the GameStart pass takes the depth from 1 to 2 and back
  // to 1; the queues wait for 0.
  ++passDepth_;
  loopingThroughGameBehaviours = true;
  // Nothing changes the list during a pass (requests are queued), so indexing is stable; an
  // entry whose behaviour has been freed reads as empty and is skipped.
  for (size_t i = 0; i < gameBehaviours.size(); ++i) {
    if (IGameBehaviour* b = gameBehaviours[i].get()) notify(*b);
  }
  --passDepth_;
  loopingThroughGameBehaviours = passDepth_ > 0;
  if (passDepth_ == 0) DelayedRegister();
}

void Game::DelayedRegister() {
  // Additions first, so a behaviour registered and unregistered in one pass ends up absent.
  for (auto& b : gamebehavioursToRegister) gameBehaviours.push_back(b);
  gamebehavioursToRegister.clear();
  for (auto& b : gamebehavioursToUnregister) RemoveFirst(gameBehaviours, b);
  gamebehavioursToUnregister.clear();
  // Freed behaviours are dropped here, outside a pass, because erasing during the walk would shift
  // the indices.
  std::erase_if(gameBehaviours, [](const auto& b) { return !b; });
}

void Game::Register(IGameBehaviour* behaviour) {
  engine::Ref<IGameBehaviour> b(behaviour);
  if (!b) return;
  (loopingThroughGameBehaviours ? gamebehavioursToRegister : gameBehaviours).push_back(b);
}

void Game::Unregister(IGameBehaviour* behaviour) {
  engine::Ref<IGameBehaviour> b(behaviour);
  if (!b) return;
  // The entry stays in the list until the outermost pass ends, so a behaviour that unregisters
  // during a pass can still be notified in it.
  if (loopingThroughGameBehaviours) {
    gamebehavioursToUnregister.push_back(b);
  } else {
    RemoveFirst(gameBehaviours, b);
  }
}

void Game::LoadGame() {
  // The old load ends before the resets below, so behaviours can still read from gameOver,
  // levelCompleted and playTime how the run went.
  if (gameLoaded) LoadGameEnd(false);
  playTime = 0;
  timeSinceInterludeStarted = 0;
  timeSinceGameOver = 0;
  timeSinceLevelCompleted = 0;
  gameLoaded = true;
  // firstGameLoadEnd is set at the end of the first load, so firstGameLoad stays true from the
  // start until the second load begins.
  if (firstGameLoadEnd) firstGameLoad = false;
  if (firstGameLoadEndStatic) firstGameLoadStatic = false;
  // An interlude in progress and the last success survive a load on purpose.
  gameOver = false;
  levelCompleted = false;
  gameLoadedAtLeastOnce = true;
  NotifyAll([](IGameBehaviour& b) { b.NotifyLoadGame(); });
  engine::EventLog::Record("onLoadGame");
  onLoadGame();
  firstGameLoadEnd = true;
  firstGameLoadEndStatic = true;
  // GameStart raises its own state change, so an immediate start gives two: one for the start and
  // one for the load.
  if (immediateStart) GameStart();
  OnGameStateChange();
}

void Game::LoadGameEnd(bool reloadSceneAfter) {
  gameLoaded = false;
  gameStarted = false;
  NotifyAll([&](IGameBehaviour& b) { b.NotifyLoadGameEnd(reloadSceneAfter); });
  engine::EventLog::Record("onLoadGameEnd", {{"reloadSceneAfter", reloadSceneAfter}});
  onLoadGameEnd(reloadSceneAfter);
}

void Game::LoadGameHard() {
  if (gameLoaded) LoadGameEnd(true);
  engine::SceneManager::ReloadActiveScene();
}

void Game::GameStart() {
  if (gameStarted) return;
  engine::Debug::Log("GameFramework : Game : GameStart");
  // Set before the pass, so a GameStart called from a notification returns at the guard instead of
  // recursing.
  gameStarted = true;
  NotifyAll([](IGameBehaviour& b) { b.NotifyGameStart(); });
  engine::EventLog::Record("onGameStart");
  onGameStart();
  OnGameStateChange();
}

void Game::Interlude() {
  if (levelCompleted || gameOver || interludeInProgress) return;
  engine::Debug::Log("GameFramework : Game : Interlude");
  interludeInProgress = true;
  NotifyAll([](IGameBehaviour& b) { b.NotifyInterlude(); });
  engine::EventLog::Record("onInterlude");
  onInterlude();
  OnGameStateChange();
}

void Game::InterludeEnd() {
  if (levelCompleted || gameOver || !interludeInProgress) return;
  engine::Debug::Log("GameFramework : Game : Interlude End");
  interludeInProgress = false;
  timeSinceInterludeStarted = 0;
  NotifyAll([](IGameBehaviour& b) { b.NotifyInterludeEnd(); });
  engine::EventLog::Record("onInterludeEnd");
  onInterludeEnd();
  OnGameStateChange();
}

void Game::GameOver() {
  if (levelCompleted || gameOver) return;
  engine::Debug::Log("GameFramework : Game : GameOver");
  gameOver = true;
  NotifyAll([](IGameBehaviour& b) { b.NotifyGameOver(); });
  engine::EventLog::Record("onGameOver");
  onGameOver();
  OnGameStateChange();
}

void Game::CancelGameOver() {
  if (!gameOver) return;
  // State then falls back to what the other flags say: Play for a started run with no interlude.
  gameOver = false;
  timeSinceGameOver = 0;
  OnGameStateChange();
}

void Game::LevelCompleted(bool success) {
  // A game over does not block a completion: the level end outranks the failure.
  if (levelCompleted) return;
  engine::Debug::Log(success ? "GameFramework : Game : LevelCompleted : success = True"
                             : "GameFramework : Game : LevelCompleted : success = False");
  // gameOver may stay set beside this flag; State tests levelCompleted first, so the completion
  // wins.
  levelCompleted = true;
  levelSuccess = success;
  NotifyAll([&](IGameBehaviour& b) { b.NotifyLevelCompleted(success); });
  engine::EventLog::Record("onLevelCompleted", {{"success", success}});
  onLevelCompleted(success);
  OnGameStateChange();
  engine::EventLog::Record("onLevelCompletedEnd", {{"success", success}});
  onLevelCompletedEnd(success);
}

void Game::SkipCurrentLevel() {
  engine::EventLog::Record("onSkipLevel");
  // Raised before the completion, so subscribers can still read the state the skip came from.
  onSkipLevel();
  LevelCompleted(true);
}

void Game::OnGameStateChange() {
  engine::EventLog::Record("onGameStateChange", {{"state", engine::EnumNameOf(State())}});
  onGameStateChange();
}

void Game::Awake() { UniSingleton::Claim(instance, this, UniSingleton::EDuplicate::Silent); }

void Game::Update() {
  const float dt = engine::Time::deltaTime();
  // Play time stands still outside Play: a 2 s interlude adds 2 s to its own timer and nothing
  // here.
  if (State() == EGameState::Play) playTime += dt;
  if (interludeInProgress) timeSinceInterludeStarted += dt;
  if (gameOver) timeSinceGameOver += dt;
  if (levelCompleted) timeSinceLevelCompleted += dt;
}

void Game::OnDestroy() { UniSingleton::Release(instance, this); }

void Game::OnApplicationQuit() {
  // A duplicate waiting for its destruction never loaded; its load end would tell every
  // subscriber of the class-wide event that the live hub's load had ended.
  if (instance.get() == this) LoadGameEnd(false);
}

}  // namespace GameFramework
