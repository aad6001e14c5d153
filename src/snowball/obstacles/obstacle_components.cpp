/*
 * Adds the types of the obstacle feature to the component registry in one call: the manager, the
 * wall and its helpers, fragments, explosions and the ball's side of a hit.
 */
#include "snowball/obstacles/obstacle_components.h"

#include "platform/core/component_registry.h"
#include "snowball/obstacles/explosion.h"
#include "snowball/obstacles/obstacle.h"
#include "snowball/obstacles/snow_ball_hit_obstacle.h"

namespace Avalanche2 {

void RegisterObstacleComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  // Only the manager is given an explicit order; the other types register with the default.
  r.Add<ObstacleManager>(-500);
  r.Add<Obstacle>();
  r.Add<Obstacle_State>();
  r.Add<Obstacle_Hit>();
  r.Add<Obstacle_Collider>();
  r.Add<Obstacle_StateActivator>();
  r.Add<Obstacle_CutOffValueCounterOnCrushed>();
  r.Add<Obstacle_Fragment>();
  r.Add<Explosion>();
  r.Add<Explosion_Persistence>();
  r.Add<Explosion_PhysicalBlow>();
  r.Add<ApplyExplosionPhysicalBlowOnEnable>();
  r.Add<SnowBall_HitObstacle>();
  r.Add<SnowBall_HitObstacle_Collider>();
  r.Add<SnowBall_SubtractObstacleValueOnHitObstacle>();
}

}  // namespace Avalanche2
