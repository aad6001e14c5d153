/*
 * Adds the manager, the base caller and the selectors to the shared component registry, with
 * explicit wake orders for the first two and the default for the selectors.
 */
#include "sdk/game_side/ads_entry/ads_entry_components.h"

#include "platform/core/component_registry.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "sdk/game_side/ads_entry/ads_caller_selector.h"

namespace UniAds {

void RegisterAdsEntryComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<AdsManager>(-800);
  registry.Add<AdsCaller>(-790);
  registry.Add<AdsCallerSelector>();
  registry.Add<AdsCallerSelector_Always>();
  registry.Add<AdsCallerSelector_ByRuntimePlatform>();
}

}  // namespace UniAds
