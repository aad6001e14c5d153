/*
 * Lets a waking selector hand the AdsCaller on its own object to the manager.
 */
#include "sdk/game_side/ads_entry/ads_caller_selector.h"

#include <algorithm>

#include "sdk/game_side/ads_entry/ads_manager.h"

namespace UniAds {

void AdsCallerSelector::Awake() {
  if (!ShouldSelect()) return;
  if (AdsManager* manager = AdsManager::Instance()) manager->Select(GetComponent<AdsCaller>());
}

bool AdsCallerSelector_ByRuntimePlatform::ShouldSelectOn(engine::ERuntimePlatform running) const {
  const bool listed = std::find(runtimePlatforms.begin(), runtimePlatforms.end(), running) != runtimePlatforms.end();
  // With an empty list `listed` is false, so nothing is selected unless `invert` is set.
  return listed != invert;
}

}  // namespace UniAds
