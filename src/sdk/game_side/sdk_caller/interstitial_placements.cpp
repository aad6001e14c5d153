/*
 * Funnels the placements' moments into one call on the AdsManager, which is looked up afresh for
 * each report, so no placement keeps a pointer to it.
 */
#include "sdk/game_side/sdk_caller/interstitial_placements.h"

#include "game_flow/continue/continue_manager.h"
#include "game_flow/game.h"
#include "sdk/game_side/ads_entry/ads_manager.h"

namespace BriskGameSide {

void ReportInterstitialOpportunity() {
  if (UniAds::AdsManager* ads = UniAds::AdsManager::Instance()) ads->NotifyInterstitialPlacementOpportunity();
}

void InterstitialPlacementOnLoadGame::OnLoadGame() {
  // With the flag cleared, the first load reports as well.
  if (notOnFirstLoadGame && GameFramework::Game::IsFirstGameLoadStatic()) return;
  ReportInterstitialOpportunity();
}

void InterstitialPlacementOnGameOverConfirmed::Awake() {
  confirmed_ = GameFramework::ContinueManager::onGameOverConfirmed.Subscribe([] { ReportInterstitialOpportunity(); });
}

}  // namespace BriskGameSide
