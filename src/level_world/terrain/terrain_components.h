// Registers the endless terrain's components: the strip and its patches, the kill height, the
// progression, terrain objects and their value features, doors on the ground, gifts and the
// procedural prop meshes.
#pragma once

namespace Dashline2 {
void RegisterTerrainComponents();
}
