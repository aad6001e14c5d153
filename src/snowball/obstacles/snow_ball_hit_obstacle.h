// The ball's side of the obstacles: its swept detector finds an obstacle's collider, the ball pays
// the price (its absolute value, never below 0; at 0 it dies) and the obstacle is crushed, also
// when the ball has just died on it.
#pragma once

#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "platform/core/event.h"
#include "snowball/ball/snow_ball_cast_collider.h"

namespace Avalanche2 {

class Obstacle;

class SnowBall_HitObstacle final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_HitObstacle")

 public:
  engine::Event<Obstacle&> onHitObstacle;
  void HitObstacle(Obstacle& obstacle) { onHitObstacle(obstacle); }
};

// A box detector on the obstacle layers. The ball pays on every report, so the crushed look must
// not keep an Obstacle_Collider.
class SnowBall_HitObstacle_Collider final : public SnowBall_BoxCastCollider {
  SNOWROLL_COMPONENT("SnowBall_HitObstacle_Collider")

 public:
  void OnHit(engine::Collider& other) override;
};

// Takes |price| from the ball on each hit. Logged as "obstaclePaid".
class SnowBall_SubtractObstacleValueOnHitObstacle final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_SubtractObstacleValueOnHitObstacle")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)
  void OnEnable() override;
};

}  // namespace Avalanche2
