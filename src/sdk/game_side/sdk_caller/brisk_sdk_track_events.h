// Game progress for the SDK: every game start and end of the hub reaches BriskSDK, with the
// level being played (-1 in endless play) and the run's score.
#pragma once

#include "game_flow/game_behaviour.h"
#include "platform/core/event.h"

namespace BriskGameSide {

// Starts: game start and interlude end. Ends: an interlude (success), a completed level (its
// success), a confirmed game over (a failure in levelled play, a normal end in endless play).
// A game that ends without either (a restart during play, a game over never confirmed) is
// reported as a confirmed game over would be when its load ends; the SDK reports at most one end
// per start, so the later of two reports is ignored.
class BriskSDKTrackEvents final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("BriskSDKTrackEvents")

 public:
  // The level a game start reports: LevelManager's raw level with leveling on, else -1.
  static int ReportedLevel();

  void OnGameStart() override { ReportGameStart(); }
  void OnInterludeEnd() override { ReportGameStart(); }
  void OnInterlude() override;
  void OnLevelCompleted(bool success) override;
  void OnLoadGameEnd(bool reloadSceneAfter) override;
  void OnAwake() override;
  void OnAwakeEnd() override { confirmed_.Reset(); }

 private:
  static void ReportGameStart();
  // The end of a failed game: a confirmed game over, or one the player walked away from.
  static void ReportGameOverEnd();

  engine::Subscription confirmed_;
};

}  // namespace BriskGameSide
