// Score: the current run's score and the stored best score, their events and their display. The
// best score lives only in the store and is read through the current key each time; a per-mode
// manager keeps one best score per game mode.
#pragma once

#include <string>

#include "game_flow/game_behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace GameFramework {

class ScoreManager : public GameBehaviour {
  SNOWROLL_COMPONENT("ScoreManager")

 public:
  static inline engine::ClassWideEvent<> onScoreChange;
  static inline engine::ClassWideEvent<int> onAddScore;  // the amount gained
  static inline engine::ClassWideEvent<> onBestScoreChange;
  bool saveBestScore = true;
  std::string scoreDisplayPrefix;
  std::string scoreDisplaySuffix;
  int score = 0;
  bool highScoreBeaten = false;
  static inline engine::ClassWideValue<std::string> bestScore_saveKey{"BestScore"};
  static inline engine::Ref<ScoreManager> instance;

  static ScoreManager* Instance() { return instance.get(); }
  int Score() const { return score; }
  // The stored best score under the current key (0 when none is stored).
  int BestScore() const;
  bool HighScoreBeaten() const { return highScoreBeaten; }
  virtual std::string BestScoreSaveKey() const { return bestScore_saveKey; }

  void AddScore(int value) { SetScore(score + value); }
  // Sets the score when the new one is not lower (an equal one is set again).
  void SetScoreIfBetterThanCurrent(int newScore);
  void NotifyBestScoreChange() { onBestScoreChange(); }

  std::string GetScoreDisplayString(int value) const;
  std::string ScoreDisplayString() const { return GetScoreDisplayString(score); }
  std::string BestScoreDisplayString() const { return GetScoreDisplayString(BestScore()); }

  SNOWROLL_FIELDS(GameBehaviour, saveBestScore, scoreDisplayPrefix, scoreDisplaySuffix)
  void OnAwake() override;
  void OnAwakeEnd() override;
  void OnLoadGame() override;

 protected:
  // The score setter: a higher score than the best is stored first, then the change is told.
  void SetScore(int value);
  void SetBestScore(int value);
};

// One best score per game mode: "BestScore" in the default mode, "BestScore_<mode>" in others.
class ScoreManager_GameMode final : public ScoreManager {
  SNOWROLL_COMPONENT("ScoreManager_GameMode")

 public:
  std::string BestScoreSaveKey() const override;
  void OnAwake() override;
  void OnAwakeEnd() override;

 private:
  engine::Subscription modeChange_;
};

// Shows the score on a text (the one on this object when none is set).
class ScoreCounter final : public engine::Component {
  SNOWROLL_COMPONENT("ScoreCounter")

 public:
  engine::Ref<engine::ui::Text> textComponent;
  bool hideZeroScore = false;
  bool updateOnScoreChange = true;

  void Refresh();
  SNOWROLL_FIELDS(engine::Component, textComponent, hideZeroScore, updateOnScoreChange)
  void Awake() override;
  void OnEnable() override;
};

// Shows the best score on a text (the one on this object when none is set).
class BestScoreCounter final : public engine::Component {
  SNOWROLL_COMPONENT("BestScoreCounter")

 public:
  engine::Ref<engine::ui::Text> textComponent;
  bool started = false;

  void Refresh();
  SNOWROLL_FIELDS(engine::Component, textComponent)
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  void Follow();
};

// Switches `activationRoot` on exactly when a best score is stored, at start and at every later
// enable.
class ActivateOnlyWhenHaveABestScore final : public engine::Component {
  SNOWROLL_COMPONENT("ActivateOnlyWhenHaveABestScore")

 public:
  engine::Ref<engine::GameObject> activationRoot;
  bool started = false;

  void Apply();
  SNOWROLL_FIELDS(engine::Component, activationRoot)
  void Start() override;
  void OnEnable() override;
};

}  // namespace GameFramework
