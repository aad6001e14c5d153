// Swept detection: the ball finds doors, obstacles and checkpoints with casts of its own shape
// between its positions of two physics steps, so a fast ball never slips through a thin gate
// between two steps.
//
// Every physics step a detector sweeps its shape from where it was at the last step to where it is
// now (an overlap test when it has not moved) on `layerMask`, and hands the first collider the
// sweep reports (nearest first, including one it already overlaps) to OnHit: at most one report per
// step, and the same collider again on the next step while it still overlaps it. After a teleport
// the sweep restarts from the new position, so nothing between the old and new places is reported.
//
//   SnowBall_CastColliderBase   the sweep; concrete detectors say what a hit means
//   SnowBall_BoxCastCollider    sweeps a box (its world scale applies)
//   SnowBall_SphereCastCollider sweeps a sphere (its radius as stored)
//   SnowBall_DebugCastCollider  a box detector that writes each hit to the event log (test scenes)
//
// The shape's collider is read for its size only; it is best disabled (or a trigger on a layer
// nothing collides with), so it never pushes the ball or is pushed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/collider.h"

namespace Avalanche2 {

class SnowBall;

class SnowBall_CastColliderBase : public engine::Component {
 public:
  engine::Ref<SnowBall> snowBall;
  int layerMask = 0;
  engine::Vector3 lastPosition{0, 0, 0};
  bool afterTeleport = false;

  virtual void OnHit(engine::Collider& other) = 0;
  // Sweeps from `position` along `direction` over `length`; the first collider found, if any.
  virtual bool CastCollider(engine::Collider*& hitCollider, const engine::Vector3& position,
                            const engine::Vector3& direction, float length) = 0;

  void Awake() override;
  void Start() override { lastPosition = transform()->position(); }
  void FixedUpdate() override;
  void OnDestroy() override { teleport_.Reset(); }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Subscription teleport_;
};

class SnowBall_BoxCastCollider : public SnowBall_CastColliderBase {
 public:
  engine::Ref<engine::BoxCollider> boxCollider;

  // Half the box's size through the object's world scale, along the object's own axes.
  engine::Vector3 HalfExtents() const;
  bool CastCollider(engine::Collider*& hitCollider, const engine::Vector3& position, const engine::Vector3& direction,
                    float length) override;
  SNOWROLL_FIELDS(SnowBall_CastColliderBase, boxCollider)
};

class SnowBall_SphereCastCollider : public SnowBall_CastColliderBase {
 public:
  engine::Ref<engine::SphereCollider> sphereCollider;

  bool CastCollider(engine::Collider*& hitCollider, const engine::Vector3& position, const engine::Vector3& direction,
                    float length) override;
  SNOWROLL_FIELDS(SnowBall_CastColliderBase, sphereCollider)
};

class SnowBall_DebugCastCollider final : public SnowBall_BoxCastCollider {
  SNOWROLL_COMPONENT("SnowBall_DebugCastCollider")

 public:
  // "ballSweepHit" with the collider's object name.
  void OnHit(engine::Collider& other) override;
};

}  // namespace Avalanche2
