// The game-state hub: the one component that owns the state of a play-through (loaded, cover,
// play, interlude, game over, level completed), tells every registered behaviour of each
// transition in registration order, raises class-wide events for everything else, measures the
// time spent in each state and performs restarts.
//
// A transition is a notification pass over the registered behaviours followed by its event(s).
// Registration requests made during a pass are queued and applied when the outermost pass ends,
// so the list being walked never changes under the walk; a transition started from inside
// another one's pass is therefore safe (it is walked to the end with the same list).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace GameFramework {

enum class EGameState : int32_t { Cover = 0, Play = 1, Interlude = 2, GameOver = 3, LevelCompleted = 4 };
SNOWROLL_ENUM(EGameState, Cover, Play, Interlude, GameOver, LevelCompleted)

enum class EGameRestartMode : int32_t { HardSceneReload = 0, ManagedRestart = 1 };
SNOWROLL_ENUM(EGameRestartMode, HardSceneReload, ManagedRestart)

// What the hub calls on each registered behaviour. Implementations are components (the hub holds
// them by weak reference); GameBehaviour is the usual one.
class IGameBehaviour {
 public:
  virtual ~IGameBehaviour() = default;
  virtual void NotifyLoadGame() = 0;
  virtual void NotifyLoadGameEnd(bool reloadSceneAfter) = 0;
  virtual void NotifyGameStart() = 0;
  virtual void NotifyInterlude() = 0;
  virtual void NotifyInterludeEnd() = 0;
  virtual void NotifyGameOver() = 0;
  virtual void NotifyLevelCompleted(bool success) = 0;
};

class Game final : public engine::Component {
  SNOWROLL_COMPONENT("Game")

 public:
  // Tunables (a scene sets these).
  bool immediateStart = false;
  float delayBeforeCanRestart = 0.1f;
  float delayBeforeCanLaunchNextLevel = 0.1f;  // kept for scenes; no rule of the hub reads it
  float delayBeforeCanEndInterlude = 0.1f;
  EGameRestartMode restartMode = EGameRestartMode::HardSceneReload;

  // Registration. A list, not a set: registering twice notifies twice.
  std::vector<engine::Ref<IGameBehaviour>> gameBehaviours;
  bool loopingThroughGameBehaviours = false;
  std::vector<engine::Ref<IGameBehaviour>> gamebehavioursToUnregister;
  std::vector<engine::Ref<IGameBehaviour>> gamebehavioursToRegister;

  // Load flags. The class-wide pair counts over the whole process and survives scene reloads.
  static inline engine::ClassWideValue<bool> firstGameLoadEndStatic{false};
  static inline engine::ClassWideValue<bool> firstGameLoadStatic{true};
  bool firstGameLoadEnd = false;
  bool firstGameLoad = true;
  bool gameLoaded = false;
  bool gameLoadedAtLeastOnce = false;

  // Run state.
  bool gameStarted = false;
  bool interludeInProgress = false;
  bool gameOver = false;
  bool levelCompleted = false;
  bool levelSuccess = false;

  // Timers, in game seconds.
  float playTime = 0;
  float timeSinceInterludeStarted = 0;
  float timeSinceGameOver = 0;
  float timeSinceLevelCompleted = 0;

  static inline engine::Ref<Game> instance;

  // Class-wide events, raised after each transition's notification pass.
  static inline engine::ClassWideEvent<> onLoadGame;
  static inline engine::ClassWideEvent<bool> onLoadGameEnd;  // reloadSceneAfter
  static inline engine::ClassWideEvent<> onGameStart;
  static inline engine::ClassWideEvent<> onInterlude;
  static inline engine::ClassWideEvent<> onInterludeEnd;
  static inline engine::ClassWideEvent<> onGameOver;
  static inline engine::ClassWideEvent<bool> onLevelCompleted;     // success
  static inline engine::ClassWideEvent<bool> onLevelCompletedEnd;  // success, after onGameStateChange
  static inline engine::ClassWideEvent<> onGameStateChange;
  static inline engine::ClassWideEvent<> onSkipLevel;

  // The live hub, or null.
  static Game* Instance() { return instance.get(); }

  // Queries. State tests the flags in this order: level completed, game over, interlude, started.
  EGameState State() const;
  bool IsCover() const { return State() == EGameState::Cover; }
  bool IsGamePlay() const { return State() == EGameState::Play; }
  bool IsGamePlayOrLevelCompleted() const { return levelCompleted || IsGamePlay(); }
  bool IsGameStarted() const { return gameStarted; }
  bool IsInterludeInProgress() const { return interludeInProgress; }
  bool IsGameOver() const { return gameOver; }
  bool IsLevelCompleted() const { return levelCompleted; }
  bool IsLevelSuccess() const { return levelSuccess; }
  bool IsFirstGameLoad() const { return firstGameLoad; }
  bool IsGameLoadedAtLeastOnce() const { return gameLoadedAtLeastOnce; }
  static bool IsFirstGameLoadStatic() { return firstGameLoadStatic; }
  float PlayTime() const { return playTime; }
  // One delay serves both end states.
  bool CanRestart() const;
  bool CanEndInterlude() const;

  // Commands. A command whose guard fails does nothing at all.
  void Restart();
  // Loads only if this hub has never loaded; the starter components call it.
  void CallFirstLoadGame();
  void GameStart();
  void Interlude();
  void InterludeEnd();
  void GameOver();
  // Back to play after a game over, without telling the registered behaviours.
  void CancelGameOver();
  void LevelCompleted(bool success);
  void SkipCurrentLevel();

  void Register(IGameBehaviour* behaviour);
  void Unregister(IGameBehaviour* behaviour);

  SNOWROLL_FIELDS(engine::Component, immediateStart, delayBeforeCanRestart, delayBeforeCanLaunchNextLevel,
                  delayBeforeCanEndInterlude, restartMode)
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void LoadGame();
  void LoadGameEnd(bool reloadSceneAfter);
  void LoadGameHard();
  void DelayedRegister();
  void OnGameStateChange();
  // Walks the registered behaviours with `notify`, then applies queued (un)registrations.
  template <class F>
  void NotifyAll(F&& notify);

  int passDepth_ = 0;
};

}  // namespace GameFramework
