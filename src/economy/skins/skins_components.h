// Registers the skin components with the component registry.
#pragma once

namespace UniSkin {
void RegisterSkinComponents();
}
