// The two rules that furnish a patch with terrain objects (plain records, read from data files):
//   ObjectScattering: a regular grid over the patch; a point keeps an object where the rule's
//     summed noise falls inside a window whose width grows with the object density;
//   ObjectSpacing: one object on the patch's centre line at every multiple of a spacing along the
//     strip, with a small jitter.
// Both hand the placed object to TerrainObjectManager with their objectType and a value.
#pragma once

#include <vector>

#include "level_world/terrain/perlin_noise.h"
#include "platform/core/mathf.h"

namespace engine {
class Transform;
}

namespace Dashline2 {

class TerrainPatch;
class TerrainObject;

struct ObjectSpawingBase {
  int objectType = 0;         // index into TerrainObjectManager::objectPrefabs
  bool followNormal = false;  // ray-cast onto the collider and tilt to its normal, else lift upright

  // Hands the object over to the scene's TerrainObjectManager; null without one.
  TerrainObject* Spawn(TerrainPatch& terrainPatch, const engine::Vector3& localPosition,
                       const engine::Vector3& localNormal, float value, engine::Transform* parent) const;
  void VisitFields(engine::FieldVisitor& v) { SNOWROLL_VISIT(v, objectType, followNormal); }
};

struct ObjectScattering : ObjectSpawingBase {
  int resolutionPower = 2;
  engine::Vector2 safeZone{0, 0};
  float noiseTresholdCenter = 0.5f;
  float valueMin = 0;
  float valueMax = 1;
  engine::AnimationCurve valueCurve{std::vector<engine::Keyframe>{}};  // scene data; no keys reads as the line
  float density1 = 1;
  float density2 = 1;
  float density3 = 1;
  std::vector<PerlinNoiseLayer> noiseLayers;

  float Density(float densityScale) const { return density1 * density2 * density3 * densityScale; }
  float NoiseMin(float densityScale) const;
  float NoiseMax(float densityScale) const;
  // True when the summed noise at `noiseCoordinates` lies inside the window; `value` is then the
  // object's value (valueMin..valueMax shaped by valueCurve across the window), else 0.
  bool CheckForSpawnOpportunity(const engine::Vector2& noiseCoordinates, float& value, float densityScale) const;

  void VisitFields(engine::FieldVisitor& v) {
    ObjectSpawingBase::VisitFields(v);
    SNOWROLL_VISIT(v, resolutionPower, safeZone, noiseTresholdCenter, valueMin, valueMax, valueCurve, density1,
                   density2, density3, noiseLayers);
  }
};

struct ObjectSpacing : ObjectSpawingBase {
  float startOffsetZ = 100;
  float spacingZ = 100;
  float spacingZVariationRadius = 5;
  // Scattered objects keep at least this far (across the ground) from where this rule puts its
  // objects and from the lane of that half-width that leads up to them over the last
  // 2 x clearanceRadius (the runner comes from lower z), so no pine or rock stands in a door or
  // right before it; 0 keeps nothing clear.
  float clearanceRadius = 0;

  // The k-th place along the strip in noise-space z: startOffsetZ + k x spacingZ.
  float Place(int k) const { return startOffsetZ + spacingZ * static_cast<float>(k); }
  // The same jittered by up to spacingZVariationRadius under a seed of its own: where the
  // object stands (and its value).
  float JitteredPlace(int k) const;

  void VisitFields(engine::FieldVisitor& v) {
    ObjectSpawingBase::VisitFields(v);
    SNOWROLL_VISIT(v, startOffsetZ, spacingZ, spacingZVariationRadius, clearanceRadius);
  }
};

}  // namespace Dashline2
