/*
 * Turns the motion between two physics steps into one cast and passes the first collider found to
 * OnHit. The base class owns the path, kept in lastPosition, and the derived classes supply the
 * shape. A teleport only raises a flag, which the next FixedUpdate consumes by collapsing the path
 * to zero length.
 */
#include "snowball/ball/snow_ball_cast_collider.h"

#include <cmath>

#include "platform/core/event_log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_movement.h"

namespace Avalanche2 {

using engine::Vector3;

void SnowBall_CastColliderBase::Awake() {
  // The subscription is made only here, so a ball or movement assigned after Awake leaves
  // teleports unnoticed and the jump is swept.
  SnowBall_Movement* movement = snowBall ? snowBall->movement.get() : nullptr;
  if (movement) teleport_ = movement->afterTeleport.Subscribe([this] { afterTeleport = true; });
}

void SnowBall_CastColliderBase::FixedUpdate() {
  const Vector3 position = transform()->position();
  if (afterTeleport) {
    // Cleared before the cast, so a teleport raised from inside OnHit survives until the next
    // step.
    afterTeleport = false;
    lastPosition = position;
  }
  const Vector3 d = position - lastPosition;
  const float length = glm::length(d);
  const Vector3 direction = length > 0 ? d / length : Vector3(0);
  engine::Collider* hit = nullptr;
  if (CastCollider(hit, lastPosition, direction, length) && hit) OnHit(*hit);
  lastPosition = position;
}

void SnowBall_CastColliderBase::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, layerMask, lastPosition, afterTeleport)
}

Vector3 SnowBall_BoxCastCollider::HalfExtents() const {
  if (!boxCollider) return Vector3(0);
  const engine::Transform* t = boxCollider->transform();
  // TransformVector applies scale and rotation, and the inverse direction removes the rotation
  // alone; abs keeps mirrored scales positive. Size 1 at scale 2 gives 1.
  return glm::abs(t->InverseTransformDirection(t->TransformVector(boxCollider->size() * 0.5f)));
}

bool SnowBall_BoxCastCollider::CastCollider(engine::Collider*& hitCollider, const Vector3& position,
                                            const Vector3& direction, float length) {
  if (!boxCollider) return false;
  const engine::Transform* t = boxCollider->transform();
  // The box's own offset, where it sits around the swept point.
  const Vector3 center = position + t->TransformVector(boxCollider->center());
  const auto hits = engine::Physics::BoxCastAll(center, HalfExtents(), direction, t->rotation(), length, layerMask,
                                                engine::QueryTriggerInteraction::Collide);
  if (hits.empty()) return false;
  hitCollider = hits.front().collider;
  return true;
}

bool SnowBall_SphereCastCollider::CastCollider(engine::Collider*& hitCollider, const Vector3& position,
                                               const Vector3& direction, float length) {
  if (!sphereCollider) return false;
  const Vector3 center = position + sphereCollider->transform()->TransformVector(sphereCollider->center());
  // The centre offset follows the object's scale but the radius does not: at scale 2, a radius of
  // 0.5 still sweeps 0.5.
  const auto hits = engine::Physics::SphereCastAll(center, sphereCollider->radius(), direction, length, layerMask,
                                                   engine::QueryTriggerInteraction::Collide);
  if (hits.empty()) return false;
  hitCollider = hits.front().collider;
  return true;
}

void SnowBall_DebugCastCollider::OnHit(engine::Collider& other) {
  engine::EventLog::Record("ballSweepHit", {{"collider", other.gameObject()->name}});
}

}  // namespace Avalanche2
