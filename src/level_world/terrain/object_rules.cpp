/*
 * Decides where objects stand on a patch and passes them on to the scene's manager. Scattering
 * compares summed noise with a window set by the density and turns the place within that window
 * into the object's value; spacing shifts evenly spaced places by a repeatable jitter.
 */
#include "level_world/terrain/object_rules.h"

#include "level_world/terrain/terrain_objects.h"
#include "platform/core/random.h"

namespace Dashline2 {

TerrainObject* ObjectSpawingBase::Spawn(TerrainPatch& terrainPatch, const engine::Vector3& localPosition,
                                        const engine::Vector3& localNormal, float value,
                                        engine::Transform* parent) const {
  TerrainObjectManager* m = TerrainObjectManager::Instance();
  return m ? m->SpawnTerrainObject(terrainPatch, objectType, localPosition, localNormal, value, parent) : nullptr;
}

// With a centre of 0.5 and a density of 0.4 the window is 0.3 to 0.7; with a centre of 0.9 it is
// cut to 0.7 to 1.
float ObjectScattering::NoiseMin(float densityScale) const {
  return engine::Mathf::Clamp01(noiseTresholdCenter - Density(densityScale) / 2);
}

float ObjectScattering::NoiseMax(float densityScale) const {
  return engine::Mathf::Clamp01(noiseTresholdCenter + Density(densityScale) / 2);
}

bool ObjectScattering::CheckForSpawnOpportunity(const engine::Vector2& c, float& value, float densityScale) const {
  value = 0;
  const float noise = PerlinNoiseLayer::CombineLayers(noiseLayers, c);
  const float lo = NoiseMin(densityScale), hi = NoiseMax(densityScale);
  if (noise < lo || noise > hi) return false;
  value = engine::Mathf::Lerp(valueMin, valueMax,
                              EvaluateCurveOrLinear(valueCurve, engine::Mathf::InverseLerp(lo, hi, noise)));
  return true;
}

float ObjectSpacing::JitteredPlace(int k) const {
  const float h = Place(k);
  // Seeded by the place itself, so the same k gives the same spot; by default k = 2 lands within
  // 295 to 305.
  return h + engine::RandomUtility::RandomValue(h, -1, 1) * spacingZVariationRadius;
}

}  // namespace Dashline2
