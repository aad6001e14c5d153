// Registers the advertisement entry's components with the component registry.
#pragma once

namespace UniAds {

// Wake order: the manager first (-800), then the callers (-790), so that a selector, which picks
// its caller when it wakes (default order), finds both.
void RegisterAdsEntryComponents();

}  // namespace UniAds
