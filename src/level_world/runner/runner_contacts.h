// What the runner meets: doors found by a swept box between two physics steps (so a fast runner
// never slips through a thin gate), obstacles touched by its trigger, the kill height, and what
// its death does to its value.
//
// A door's result is worked out in 64 bits and kept within [0, the manager's maxValue]: a door
// can neither wrap the value round nor take it below nothing; a division by 0 gives 0.
#pragma once

#include "level_world/runner/runner.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "level_world/terrain/terrain_objects.h"
#include "platform/physics/collider.h"
#include "snowball/doors/door.h"

namespace Dashline2 {


class Runner_CastColliderBase : public engine::Component {
 public:
  engine::Ref<Runner> runner;
  int layerMask = 0;
  engine::Vector3 lastPosition{0, 0, 0};

  virtual void OnHit(engine::Collider& other) = 0;
  // Sweeps from `position` along `direction` over `length`; the first collider found, if any.
  virtual bool CastCollider(engine::Collider*& hitCollider, const engine::Vector3& position,
                            const engine::Vector3& direction, float length) = 0;

  void Start() override { lastPosition = transform()->position(); }
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, layerMask, lastPosition)
};

// Sweeps its box (world-scaled half size, its own centre offset ignored, turned as this object).
class Runner_BoxCastCollider : public Runner_CastColliderBase {
 public:
  engine::Ref<engine::BoxCollider> boxCollider;

  bool CastCollider(engine::Collider*& hitCollider, const engine::Vector3& position, const engine::Vector3& direction,
                    float length) override;
  SNOWROLL_FIELDS(Runner_CastColliderBase, boxCollider)
};

// Each door collider the sweep reports: the door turns crossed, the runner takes the door's
// operation, a Light pulse.
class Runner_CrossDoor_Collider final : public Runner_BoxCastCollider {
  SNOWROLL_COMPONENT("Runner_CrossDoor_Collider")

 public:
  void OnHit(engine::Collider& other) override;
};

class Runner_CrossDoor final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_CrossDoor")

 public:
  engine::Ref<Runner> runner;

  // The value after a door of `door` on `value`, in 64 bits, within [0, maxValue].
  static int ComputeCrossResult(int value, const DoorValue& door, int maxValue);
  // Nothing while dead; else the runner's value becomes the door's result ("doorCrossed").
  void Cross(Door& door);
  SNOWROLL_FIELDS(engine::Component, runner)
};

// Raises onCollideObstacle for every trigger contact with a runner-variant obstacle.
class Runner_ObstacleCollider final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_ObstacleCollider")

 public:
  engine::Ref<Runner> runner;
  engine::Event<Obstacle_Collider*> onCollideObstacle;

  void OnTriggerEnter(engine::Collider& other) override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

class Runner_OnCollideObstacle_Base : public engine::Component {
 public:
  engine::Ref<Runner> runner;
  virtual void OnCollideObstacle(Obstacle_Collider* obstacle) = 0;

  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }
  SNOWROLL_FIELDS(engine::Component, runner)

 private:
  engine::Subscription subscription_;
};

class Runner_OnCollideObstacle_Death final : public Runner_OnCollideObstacle_Base {
  SNOWROLL_COMPONENT("Runner_OnCollideObstacle_Death")

 public:
  void OnCollideObstacle(Obstacle_Collider* obstacle) override;
};

// Kills the runner once its body is at or below the scene's kill height.
class Runner_KillY final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_KillY")

 public:
  engine::Ref<Runner> runner;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

// At death the value drops to 0, which throws the whole gift stack.
class Runner_SetValueToZeroOnDeath final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_SetValueToZeroOnDeath")

 public:
  engine::Ref<Runner> runner;
  void OnEnable() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

}  // namespace Dashline2
