/*
 * Start puts the object at its height over the strip at once, and Update then moves it along z,
 * eases its height after the ground and publishes the distance. Without a terrain it keeps its
 * height but still advances.
 */
#include "level_world/terrain/terrain_flyover.h"

#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/progression_manager.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace Dashline2 {

void TerrainFlyover::Start() {
  startZ_ = transform()->position().z;
  engine::Vector3 p = transform()->position();
  if (const InfiniteTerrain* t = InfiniteTerrainManager::Terrain()) p.y = t->ProjectOnTerrain(p).y + heightAboveGround;
  transform()->SetPosition(p);
}

void TerrainFlyover::Update() {
  const float dt = engine::Time::deltaTime();
  engine::Vector3 p = transform()->position();
  p.z += speed * dt;
  if (const InfiniteTerrain* t = InfiniteTerrainManager::Terrain()) {
    const float target = t->ProjectOnTerrain(p).y + heightAboveGround;
    // verticalVelocity_ carries the easing's speed from one frame to the next.
    p.y = engine::Mathf::SmoothDamp(p.y, target, verticalVelocity_, heightSmoothTime, engine::Mathf::Infinity, dt);
  }
  transform()->SetPosition(p);
  // Measured from the starting z: from 50 to 62 counts as 12.
  if (ProgressionManager* m = ProgressionManager::Instance()) m->runDistance = p.z - startZ_;
}

}  // namespace Dashline2
