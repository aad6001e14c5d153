/*
 * Adds the terrain's component types to the engine's one component registry, in a single call that
 * takes nothing and returns nothing. The headers above are needed because each Add names a
 * concrete class.
 */
#include "level_world/terrain/terrain_components.h"

#include "level_world/terrain/gift.h"
#include "level_world/terrain/heightmap_terrain.h"
#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/kill_y.h"
#include "level_world/terrain/progression_manager.h"
#include "level_world/terrain/prop_meshes.h"
#include "level_world/terrain/terrain_flyover.h"
#include "level_world/terrain/terrain_object_value_features.h"
#include "level_world/terrain/terrain_objects.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/component_registry.h"

namespace Dashline2 {

void RegisterTerrainComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<InfiniteTerrain>();
  r.Add<InfiniteTerrainManager>();
  r.Add<InfiniteTerrain_VisibleZone>();
  r.Add<InfiniteTerrain_RandomizeTerrainOnAwake>();
  r.Add<InfiniteTerrain_DensityProgessionWithRunDistance>();
  r.Add<ProgressionManager>();
  r.Add<KillY>();
  r.Add<KillYManager>();
  r.Add<TerrainPatch>();
  r.Add<HeightmapTerrain>();
  r.Add<TerrainObjectManager>();
  r.Add<TerrainObject>();
  r.Add<TerrainObject_Value>();
  // The name this class declares carries the namespace, "Dashline2.Obstacle_Collider", while its
  // neighbours such as TerrainObject declare theirs without it.
  r.Add<Obstacle_Collider>();
  // Only the concrete value features are listed. The base classes declare no component name, and
  // the random and scale bases have pure virtual methods, so no object of those two could be
  // created.
  r.Add<TerrainObject_ValueFeature_RandomRotation>();
  r.Add<TerrainObject_ValueFeature_RandomRotationY>();
  r.Add<TerrainObject_ValueFeature_HorizontalScale>();
  r.Add<TerrainObject_ValueFeature_ScaleY>();
  r.Add<TerrainObject_ValueFeature_UniformScale>();
  r.Add<TerrainObject_ValueFeature_MatchPositionAndRotation>();
  r.Add<TerrainDoor>();
  r.Add<TerrainDoor_Body>();
  r.Add<TerrainDoor_PositionOnGround>();
  r.Add<Gift>();
  r.Add<Gift_Body>();
  r.Add<Gift_Throwing>();
  r.Add<Gift_CleanWhenOutOfGame>();
  r.Add<TerrainPropMesh>();
  r.Add<TerrainFlyover>();
}

}  // namespace Dashline2
