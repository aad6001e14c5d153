/*
 * Turns the ball's contacts with snow items into effects, along two event paths. An absorbed item
 * that is alive and not yet attracted raises onAbsorbSnowItem, on which one listener adds its
 * value to the ball's counter and another pulls it in. A solid collision goes to hitSnowItem,
 * whose listeners bounce the ball and take value from it; then the item is told, and further hits
 * are ignored for a while. Both paths read their tuning from SnowBallManager.
 */
#include "snowball/items/snow_ball_snow_item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/event_log.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/items/snow_item.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

using engine::Vector3;

namespace {

// Gives null when any link from the ball to its value is missing, and the listeners then leave the
// value alone.
ValueCounter_Value* BallValue(const engine::Ref<SnowBall>& ball) {
  return ball && ball->valueCounter ? ball->valueCounter->value.get() : nullptr;
}

// The tuning of the scene's manager, or its defaults without one.
const SnowBallManager& Tuning() {
  static const SnowBallManager defaults;
  const SnowBallManager* m = SnowBallManager::Instance();
  return m ? *m : defaults;
}

}  // namespace

void SnowBall_AbsorbSnowItem::OnEnable() {
  if (!snowBall || !snowBall->absorber) return;
  Listen(snowBall->absorber->onAbsorb, [this](Absorbable& absorbable) { OnAbsorb(absorbable); });
}

void SnowBall_AbsorbSnowItem::OnAbsorb(Absorbable& absorbable) {
  SnowItem* item = absorbable.GetComponent<SnowItem>();
  // A dead or already attracted item is passed over, so a repeated contact neither adds its value
  // nor pulls it in again.
  if (!item || item->dead || item->Attracted()) return;
  onAbsorbSnowItem(*item);
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Light);
}

void SnowBall_AbsorbSnowItem_AddValue::OnEnable() {
  if (!snowBall || !snowBall->absorbSnowItem) return;
  Listen(snowBall->absorbSnowItem->onAbsorbSnowItem, [this](SnowItem& item) {
    ValueCounter_Value* value = BallValue(snowBall);
    if (!value) return;
    const int before = value->Value();
    // The sum is made in 64 bits because an int could overflow: 2147483647 plus 5 gives
    // 2147483652, which is then clamped back to 2147483647.
    const int64_t sum = int64_t{before} + item.Value();
    const int after = static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
    engine::EventLog::Record("snowAbsorbed", {{"value", item.Value()}, {"before", before}, {"after", after}});
    value->SetValue(after);
  });
}

void SnowBall_AbsorbSnowItem_Attraction::OnEnable() {
  if (!snowBall || !snowBall->absorbSnowItem) return;
  Listen(snowBall->absorbSnowItem->onAbsorbSnowItem, [this](SnowItem& item) {
    if (!item.attract) return;
    if (item.attract->immediateAttractionEnd) {
      item.attract->AttractionEnd();
    } else {
      StartCoroutine(PullIn(engine::Ref<SnowItem>(&item)));
    }
  });
}

// Holds the item by Ref because it may be destroyed while the routine waits; it is therefore
// tested again after the delay and on each frame.
engine::Routine SnowBall_AbsorbSnowItem_Attraction::PullIn(engine::Ref<SnowItem> item) {
  item->attract->AttractionBegin();
  co_await engine::WaitForSeconds{Tuning().absorptionDelay};
  if (!item || item->dead || !item->body || !snowBall || !snowBall->shape) co_return;
  const float duration = Tuning().absorptionDuration;
  engine::Transform* centre =
      snowBall->shape->centerTransform ? snowBall->shape->centerTransform.get() : snowBall->shape->transform();
  // The starting position and rotation are stored relative to the ball's centre, so the item moves
  // and turns along with the ball during the pull.
  const Vector3 startLocal = centre->InverseTransformPoint(item->body->Position());
  const engine::Quaternion startRotation = glm::inverse(centre->rotation()) * item->body->Rotation();
  float elapsed = 0;
  while (item && !item->dead && snowBall && snowBall->shape) {
    const SnowBallManager& m = Tuning();
    elapsed += engine::Time::deltaTime();
    // A duration of zero gives t = 1 at once, so the pull ends in its first pass without a
    // division by zero.
    const float t = engine::Mathf::Clamp01(duration > 0 ? elapsed / duration : 1);
    const float length = glm::length(startLocal);
    // The end point lies in the starting direction at a share of the radius. From (3, 0, 4),
    // length 5, with radius 2 and a share of 0.5, it is (0.6, 0, 0.8). The radius is read every
    // frame, so the end point follows a ball that changes size.
    const Vector3 endLocal = (length > 0 ? startLocal / length : Vector3(0)) * snowBall->shape->Radius() *
                             m.absorptionPositionEndInRadiusPercent;
    const Vector3 local =
        startLocal + (endLocal - startLocal) * engine::Mathf::Clamp01(m.absorptionPositionCurve.Evaluate(t));
    item->body->SetPosition(centre->TransformPoint(local));
    item->body->SetRotation(centre->rotation() * startRotation);
    // Scale runs from 1 to absorptionScaleEnd: with an end of 0.2 and a curve value of 0.5 it is
    // 0.6.
    item->body->SetScale(1 + (m.absorptionScaleEnd - 1) * engine::Mathf::Clamp01(m.absorptionScaleCurve.Evaluate(t)));
    // Tested after the pose is set, so the last pose is applied before the attraction ends.
    if (elapsed >= duration) {
      item->attract->AttractionEnd();
      co_return;
    }
    co_await engine::WaitForNextFrame{};
  }
}

void SnowBall_HitSnowItem_Collider::Awake() { collisionLayer = engine::LayerMask::NameToLayer(collisionLayerName); }

void SnowBall_HitSnowItem_Collider::OnCollisionEnter(const engine::Collision& collision) {
  if (ignoreCollision || !snowBall) return;
  engine::Collider* other = collision.collider();
  if (!other || other->gameObject()->layer != collisionLayer) return;
  SnowItem* item = SnowItem_Collider::Of(*other);
  if (!item) return;
  // The ball's listeners run first and may destroy the item, so it is checked before being told of
  // the hit.
  engine::Ref<SnowItem> alive(item);
  if (snowBall->hitSnowItem) snowBall->hitSnowItem->HitSnowItem(*item);
  if (alive && alive->hit && snowBall) alive->hit->HitBy(*snowBall);
  if (snowBall && !snowBall->IsDestroyed()) StartCoroutine(IgnoreFor(Tuning().ignoreHitSnowItemDelay));
}

engine::Routine SnowBall_HitSnowItem_Collider::IgnoreFor(float seconds) {
  ignoreCollision = true;
  co_await engine::WaitForSeconds{seconds};
  ignoreCollision = false;
}

void SnowBall_BounceOnHitSnowItem::OnEnable() {
  if (!snowBall || !snowBall->hitSnowItem) return;
  Listen(snowBall->hitSnowItem->onHitSnowItem, [this](SnowItem& item) {
    if (!snowBall || !snowBall->body || !item.body) return;
    Vector3 d = snowBall->body->Position() - item.body->Position();
    // Dropping the height keeps the push horizontal: an offset of (3, 1, 4) becomes the direction
    // (0.6, 0, 0.8). If the ball is straight above the item the direction is zero and there is no
    // push.
    d.y = 0;
    const float length = glm::length(d);
    d = length > 0 ? d / length : Vector3(0);
    snowBall->body->bounceVelocity = d * Tuning().bounceOnSnowItemVelocity;
    snowBall->body->bounceDrag = Tuning().bounceOnSnowItemDrag;
  });
}

void SnowBall_LoseValueOnHitSnowItem::OnEnable() {
  if (!snowBall || !snowBall->hitSnowItem) return;
  Listen(snowBall->hitSnowItem->onHitSnowItem, [this](SnowItem&) {
    ValueCounter_Value* value = BallValue(snowBall);
    if (!value) return;
    const int before = value->Value();
    // The setting is used as a fraction, rounded down, with a loss of at least 1. At 0.1, a value
    // of 25 loses 2 and a value of 7 loses 1 instead of 0.
    const int loss = std::max(1, static_cast<int>(std::floor(Tuning().valueLossOnHitSnowItem_InValuePercent * before)));
    engine::EventLog::Record("snowItemHit", {{"before", before}, {"after", std::max(0, before - loss)}});
    value->SubtractValueClamped(loss, 0);
  });
}

}  // namespace Avalanche2
