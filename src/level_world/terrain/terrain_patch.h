// TerrainPatch: one square piece of the endless strip. At its start it fills its heightmap from
// the noise layers (one HeightPatch per layer and their sum) and, one physics step later, places
// its terrain objects: every scattering rule in list order, then every spacing rule.
//
// Frame of reference: the patch's origin is the middle of its near edge at the top of the
// heightmap; the terrain (and the objects root, expected at the terrain's own origin) sits at
// (-size / 2, -height, 0), so the surface spans x in [-size/2, size/2] and z in [0, size].
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "level_world/terrain/height_patch.h"
#include "level_world/terrain/heightmap_terrain.h"
#include "level_world/terrain/object_rules.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain_data.h"

namespace Dashline2 {

class TerrainObject;

class TerrainPatch final : public engine::Component {
  SNOWROLL_COMPONENT("TerrainPatch")

 public:
  engine::Ref<HeightmapTerrain> terrain;
  engine::Ref<engine::TerrainCollider> terrainCollider;
  // Copied once into terrainData_Generated; null: a fresh TerrainData (its resolution and size are
  // set from this patch anyway).
  std::shared_ptr<const engine::TerrainData> modelTerrainData;
  bool showTangents = false;
  bool showNormals = false;
  bool showFlows = false;
  bool updateOnEditMode = false;
  bool regenerateTerrainObjectsOnEditModeUpdate = false;
  int seed = 0;
  int resolutionPower = 6;
  float size = 72;
  float height = 12;
  engine::Vector2 offset{0, 0};
  float densityScale = 1;
  std::vector<PerlinNoiseLayer> noiseLayers;
  std::vector<ObjectScattering> objectsScattering;
  std::vector<ObjectSpacing> objectsSpacing;
  bool generateObjects = true;
  engine::Ref<engine::Transform> terrainObjectsRoot;

  // Run-time state.
  int resolution = 64;
  std::shared_ptr<engine::TerrainData> terrainData_Generated;
  bool terrainObjectsHaveBeenGenerated = false;
  std::vector<HeightPatch> heightPatches;
  std::optional<HeightPatch> combinedHeightPatch;
  int patchIndex = 0;  // set by the terrain that made it; names the patch in the event log
  // Set by the terrain for a patch that joins a strip already in play (at either end of the
  // zone, where almost none of it is in view yet): its objects are still sited after the physics
  // step, but copied in only from the next frame on, kObjectsPerFrame per frame, so that no frame
  // both builds a patch and furnishes it. A patch of a first fill furnishes at once.
  bool furnishOverFrames = false;
  static constexpr int kObjectsPerFrame = 10;

  SNOWROLL_FIELDS(engine::Component, terrain, terrainCollider, showTangents, showNormals, showFlows, updateOnEditMode,
                  regenerateTerrainObjectsOnEditModeUpdate, seed, resolutionPower, size, height, offset, densityScale,
                  noiseLayers, objectsScattering, objectsSpacing, generateObjects, terrainObjectsRoot)

  // Builds the heights (unless a query already did) and schedules the objects for the next
  // physics step.
  void Start() override;
  // Builds the heights now if they are not built yet.
  void EnsureBuilt();
  bool IsBuilt() const { return built_; }
  // World z of the near and far edge of the surface.
  float NearZ() const;
  float FarZ() const;

  // The world y of the terrain surface at the position's x and z.
  float SampleHeight(const engine::Vector3& position) const;
  // The combined normalised grid ((resolution + 1)^2, [z][x]); empty before the patch is built.
  const std::vector<float>& GetCombinedHeights() const;

  void UpdateTerrain();
  std::shared_ptr<engine::TerrainData> GenerateTerrain();
  void GenerateHeightPatches();
  void GenerateTerrainObjects();

  // Noise-space coordinates of grid index (x, z) of an n-cell grid over this patch.
  engine::Vector2 IndexToCoordinates(int x, int z, int resolution, const engine::Vector2& safeZone) const;
  // The grid index's place in the objects root's frame (x and z from 0 to size).
  engine::Vector3 IndexToLocalPosition(int x, int z, int resolution, const engine::Vector2& safeZone) const;
  void SampleTerrainLocalPositionAndNormal(int x, int z, int resolution, engine::Vector3& localPosition,
                                           engine::Vector3& localNormal, const engine::Vector2& safeZone,
                                           bool followNormal) const;
  void SampleTerrainLocalPositionAndNormal(const engine::Vector3& sampleLocalPosition, engine::Vector3& localPosition,
                                           engine::Vector3& localNormal, const engine::Vector2& safeZone,
                                           bool followNormal) const;

  // Scattering then spacing, every object placed at once (or queued while furnishing over
  // frames).
  void ScatterObjects();
  void ScatterObject(const ObjectScattering& scaterring);
  void SpaceOutObjects();
  void SpaceOutObject(const ObjectSpacing& spacing);
  // Destroys the object's whole scene object if it still exists.
  void DestroyTerrainObject(TerrainObject* terrainObject);

 private:
  struct PendingObject {
    ObjectSpawingBase rule;  // the rule's common part (its objectType) is all Spawn needs
    engine::Vector3 localPosition;
    engine::Vector3 localNormal;
    float value;
  };
  engine::Routine PlaceObjectsAfterNextPhysicsStep();
  // Spawns the object now, or queues it while the routine sites the objects of a patch that
  // furnishes over frames.
  void Place(const ObjectSpawingBase& rule, const engine::Vector3& localPosition, const engine::Vector3& localNormal,
             float value);
  void Spawn(const PendingObject& object);
  std::vector<engine::Vector3> ClearAreas() const;
  void FinishObjects();
  int placedObjects_ = 0;
  bool built_ = false;
  bool queueing_ = false;
  std::vector<PendingObject> pending_;
};

}  // namespace Dashline2
