// The ball's side of the doors: its swept detector finds a door's collider between two physics
// steps, the door turns crossed and the ball's value becomes the door's operation applied to it.
// There is no floor: a result of 0 or less kills the ball.
#pragma once

#include "platform/core/component.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_cast_collider.h"
#include "snowball/doors/door.h"

namespace Avalanche2 {


class SnowBall_CrossDoor final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_CrossDoor")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)

  // The ball's value = the door's operation on it (one write). Logged as "gateCrossed".
  void Cross(Dashline2::Door& door);
};

// A box detector on the door layers: each report of a door's collider crosses it (the crossed
// look drops the collider, so a door is crossed once), then a Light pulse.
class SnowBall_CrossDoor_Collider final : public SnowBall_BoxCastCollider {
  SNOWROLL_COMPONENT("SnowBall_CrossDoor_Collider")

 public:
  void OnHit(engine::Collider& other) override;
};

}  // namespace Avalanche2
