/*
 * Turns the hub's callbacks into start and end notifications on the BriskSDK facade. A start
 * carries only the level. An end carries the score, read at the moment of the report, and a
 * success flag that depends on the callback.
 */
#include "sdk/game_side/sdk_caller/brisk_sdk_track_events.h"

#include "game_flow/continue/continue_manager.h"
#include "game_flow/level_manager.h"
#include "game_flow/score_manager.h"
#include "sdk/core/brisk_sdk.h"

namespace BriskGameSide {

namespace {
// Without a ScoreManager an end is still reported, with a score of 0.
int Score() {
  const GameFramework::ScoreManager* score = GameFramework::ScoreManager::Instance();
  return score ? score->Score() : 0;
}
}  // namespace

int BriskSDKTrackEvents::ReportedLevel() {
  return GameFramework::LevelManager::UseLeveling() ? GameFramework::LevelManager::LevelIndex_RawAndContinuous() : -1;
}

void BriskSDKTrackEvents::ReportGameStart() { Brisk::BriskSDK::NotifyGameStart(ReportedLevel()); }

void BriskSDKTrackEvents::ReportGameOverEnd() {
  Brisk::BriskSDK::NotifyGameEnd(Score(), !GameFramework::LevelManager::UseLeveling());
}

void BriskSDKTrackEvents::OnInterlude() { Brisk::BriskSDK::NotifyGameEnd(Score(), true); }

void BriskSDKTrackEvents::OnLevelCompleted(bool success) { Brisk::BriskSDK::NotifyGameEnd(Score(), success); }

void BriskSDKTrackEvents::OnLoadGameEnd(bool /*reloadSceneAfter*/) { ReportGameOverEnd(); }

void BriskSDKTrackEvents::OnAwake() {
  // The handler calls a static method and captures nothing, so it holds no pointer to this
  // component.
  confirmed_ = GameFramework::ContinueManager::onGameOverConfirmed.Subscribe([] { ReportGameOverEnd(); });
}

}  // namespace BriskGameSide
