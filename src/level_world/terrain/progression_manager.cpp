/*
 * Turns a distance into a density in two steps: its place between the two scores, then a blend of
 * the two densities. With the defaults, 550 gives 0.5, then 1.5.
 */
#include "level_world/terrain/progression_manager.h"

#include "platform/core/mathf.h"

namespace Dashline2 {

float ProgressionManager::TerrainAdditionalDensityAt(float distance) const {
  const float t =
      engine::Mathf::InverseLerp(terrainAdditionalDensityMinScore, terrainAdditionalDensityMaxScore, distance);
  return engine::Mathf::Lerp(terrainAdditionalDensityMin, terrainAdditionalDensityMax, t);
}

float ProgressionManager::CurrentTerrainAdditionalDensity() {
  debug_terrainAdditionalDensity = TerrainAdditionalDensityAt(runDistance);
  return debug_terrainAdditionalDensity;
}

}  // namespace Dashline2
