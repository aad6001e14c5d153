// Registers the shop's components (and its state behaviour) with the registries.
#pragma once

namespace UniSkin {
void RegisterShopComponents();
}
