/*
 * Adds the SDK caller's components to the engine's ComponentRegistry, giving an explicit order to
 * those that others depend on at wake-up.
 */
#include "sdk/game_side/sdk_caller/sdk_caller_components.h"

#include "platform/core/component_registry.h"
#include "sdk/game_side/sdk_caller/brisk_sdk_ads_caller.h"
#include "sdk/game_side/sdk_caller/brisk_sdk_track_events.h"
#include "sdk/game_side/sdk_caller/interstitial_placements.h"
#include "sdk/game_side/sdk_caller/privacy.h"

namespace BriskGameSide {

void RegisterSdkCallerComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<BriskSDKAdsCaller>(-790);
  registry.Add<InterstitialPlacementAtGameOver>();
  registry.Add<InterstitialPlacementOnInterlude>();
  registry.Add<InterstitialPlacementOnLevelCompleted>();
  registry.Add<InterstitialPlacementOnLoadGame>();
  registry.Add<InterstitialPlacementOnLoadGameEnd>();
  registry.Add<InterstitialPlacementOnGameOverConfirmed>();
  registry.Add<BriskSDKTrackEvents>();
  // PrivacyCaller::Awake looks for the manager a single time, so the manager has to be up before
  // any caller wakes; otherwise the callers stay unregistered and the button has nothing to call.
  registry.Add<PrivacyManager>(-800);
  registry.Add<PrivacyCaller>(-790);
  registry.Add<BriskSDKPrivacyCaller>(-790);
  registry.Add<ShowPrivacySettingsButton>();
}

}  // namespace BriskGameSide
