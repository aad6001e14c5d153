// Interstitial placements: components that report an interstitial opportunity to the AdsManager
// at one moment of the game flow each. The SDK then decides, by its pacing, whether one shows.
// The scene decides which placements exist; without an AdsManager they do nothing.
#pragma once

#include "game_flow/game_behaviour.h"
#include "platform/core/component.h"

namespace BriskGameSide {

// Reports one opportunity to the AdsManager, if there is one.
void ReportInterstitialOpportunity();

class InterstitialPlacementAtGameOver final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("InterstitialPlacementAtGameOver")
 public:
  void OnGameOver() override { ReportInterstitialOpportunity(); }
};

class InterstitialPlacementOnInterlude final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("InterstitialPlacementOnInterlude")
 public:
  void OnInterlude() override { ReportInterstitialOpportunity(); }
};

// Success or not.
class InterstitialPlacementOnLevelCompleted final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("InterstitialPlacementOnLevelCompleted")
 public:
  void OnLevelCompleted(bool /*success*/) override { ReportInterstitialOpportunity(); }
};

class InterstitialPlacementOnLoadGame final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("InterstitialPlacementOnLoadGame")
 public:
  // Skip the first game load since the application started (the player has just arrived).
  bool notOnFirstLoadGame = true;
  SNOWROLL_FIELDS(GameFramework::GameBehaviour, notOnFirstLoadGame)

  void OnLoadGame() override;
};

class InterstitialPlacementOnLoadGameEnd final : public GameFramework::GameBehaviour {
  SNOWROLL_COMPONENT("InterstitialPlacementOnLoadGameEnd")
 public:
  void OnLoadGameEnd(bool /*reloadSceneAfter*/) override { ReportInterstitialOpportunity(); }
};

// When a game over becomes final (the continue offer was refused or ran out). Listens from
// creation to destruction, enabled or not.
class InterstitialPlacementOnGameOverConfirmed final : public engine::Component {
  SNOWROLL_COMPONENT("InterstitialPlacementOnGameOverConfirmed")
 public:
  void Awake() override;
  void OnDestroy() override { confirmed_.Reset(); }

 private:
  engine::Subscription confirmed_;
};

}  // namespace BriskGameSide
