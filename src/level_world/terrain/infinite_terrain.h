// The endless strip: InfiniteTerrain keeps the patches whose index lies in its visible zone's range
// alive, creating and destroying them only at the ends of its list, after all updates of each
// frame. Reached through the scene singleton InfiniteTerrainManager.
//
//   InfiniteTerrain                                   the strip, its noise and object rules
//   InfiniteTerrainManager                            the scene's one terrain
//   InfiniteTerrain_VisibleZone                       which part of the strip must exist
//   InfiniteTerrain_RandomizeTerrainOnAwake           a new stretch of noise every play-through
//   InfiniteTerrain_DensityProgessionWithRunDistance  more objects the further the run goes
#pragma once

#include <string>
#include <vector>

#include "game_flow/singleton.h"
#include "level_world/terrain/object_rules.h"
#include "level_world/terrain/perlin_noise.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

class TerrainPatch;
class InfiniteTerrain_VisibleZone;

class InfiniteTerrain final : public engine::Component {
  SNOWROLL_COMPONENT("InfiniteTerrain")

 public:
  static constexpr int kMaxPatches = 64;  // the most patches one zone may keep alive

  bool showTangents = false;
  bool showNormals = false;
  bool showFlows = false;
  int seed = 0;
  float height = 12;
  float width = 72;
  engine::Vector2 offset{0, 0};
  float densityScale = 1;
  std::vector<PerlinNoiseLayer> noiseLayers;
  std::vector<ObjectScattering> objectsScattering;
  std::vector<ObjectSpacing> objectsSpacing;
  std::string terrainPatchPrefab;  // template path of a TerrainPatch
  engine::Ref<engine::Transform> patchesRoot;
  int patchResolutionPower = 6;
  engine::Ref<InfiniteTerrain_VisibleZone> visibleZone;

  // Run-time state: the live patches in index order, lowest first, covering [min, max].
  std::vector<engine::Ref<TerrainPatch>> patches;
  int minPatchIndex = 0;
  int maxPatchIndex = 0;
  bool hasBeenGenerated = false;

  SNOWROLL_FIELDS(engine::Component, showTangents, showNormals, showFlows, seed, height, width, offset, densityScale,
                  noiseLayers, objectsScattering, objectsSpacing, terrainPatchPrefab, patchesRoot, patchResolutionPower,
                  visibleZone)

  void LateUpdate() override { UpdateVisibility(); }

  void ForceRegenerate();
  // The point on the surface straight below or above; the position itself off the strip.
  engine::Vector3 ProjectOnTerrain(const engine::Vector3& worldPosition) const;
  // The first live patch whose surface spans the position's world z, or null. A patch asked about
  // before its start builds its heights at once, so a runner placed on the ground in its own
  // start finds the hills already there.
  TerrainPatch* GetTerrainPatch(const engine::Vector3& worldPosition) const;

  int ZPositionToPatchIndex(float zPosition) const;
  // False (leaving min and max alone) without a zone or with a width of zero or less.
  bool ComputeVisiblePatchIndex(int& min, int& max) const;
  TerrainPatch* CreatePatch(int patchIndex);
  void SetupPatch(TerrainPatch& patch, int patchIndex) const;
  void DestroyPatch(TerrainPatch* patch);
  void ClearPatches();
  void UpdateVisibility();

 private:
  void RemoveFront(int count);
  void RemoveBack(int count);
  mutable bool reportedWidth_ = false;
  mutable bool reportedLength_ = false;
};

class InfiniteTerrainManager final : public UniSingleton::Singleton<InfiniteTerrainManager> {
  SNOWROLL_COMPONENT("InfiniteTerrainManager")

 public:
  engine::Ref<InfiniteTerrain> infiniteTerrain;
  SNOWROLL_FIELDS(engine::Component, infiniteTerrain)

  // The scene's terrain, or null (no manager, or none set).
  static InfiniteTerrain* Terrain();
};

// Sits on an object that moves with the play, in the patches root's space. A zone whose front
// lies behind its back is read with the two swapped (logged once).
class InfiniteTerrain_VisibleZone final : public engine::Component {
  SNOWROLL_COMPONENT("InfiniteTerrain_VisibleZone")

 public:
  engine::Ref<InfiniteTerrain> infiniteTerrain;
  float front = 200;
  float back = -20;
  SNOWROLL_FIELDS(engine::Component, infiniteTerrain, front, back)

  float LocalFrontZ() const;
  float LocalBackZ() const;
  float FrontZ() const;
  float BackZ() const;
  engine::Vector3 Center() const;
  engine::Vector3 Size() const;
  float Length() const;
  float Height() const;
  float Width() const;
  bool Contains(const engine::Vector3& worldPosition) const;
  bool IsBetweenFrontAndBack(const engine::Vector3& worldPosition) const;

 private:
  // front and back in order (back <= front).
  float OrderedFront() const;
  float OrderedBack() const;
  mutable bool reportedSwap_ = false;
};

class InfiniteTerrain_RandomizeTerrainOnAwake final : public engine::Component {
  SNOWROLL_COMPONENT("InfiniteTerrain_RandomizeTerrainOnAwake")

 public:
  static constexpr float offsetRange = 10000;
  engine::Ref<InfiniteTerrain> infiniteTerrain;
  SNOWROLL_FIELDS(engine::Component, infiniteTerrain)

  void Awake() override;
};

class InfiniteTerrain_DensityProgessionWithRunDistance final : public engine::Component {
  SNOWROLL_COMPONENT("InfiniteTerrain_DensityProgessionWithRunDistance")

 public:
  engine::Ref<InfiniteTerrain> infiniteTerrain;
  SNOWROLL_FIELDS(engine::Component, infiniteTerrain)

  void Awake() override { Apply(); }
  void FixedUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace Dashline2
