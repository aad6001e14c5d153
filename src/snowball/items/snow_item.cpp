/*
 * Takes a snow item out of play along one of two paths, with its parts reaching each other through
 * their SnowItem reference. Attraction sets the state, whose change event switches the activator,
 * and its end kills the item. A hit instead frees the kinematic body and throws it; contacts then
 * pass the hit on to other items and to obstacles. Flags make death single and stop items from
 * knocking one another repeatedly.
 */
#include "snowball/items/snow_item.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/obstacles/obstacle.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

using engine::Vector3;

// The new state is stored before the event is raised, because listeners read it back through
// State().
void SnowItem_State::SetState(SnowItemState value) {
  if (state == value) return;
  state = value;
  onStateChange();
}

int SnowItem_StateActivator::ActivationIndex() const {
  return snowItem && snowItem->state ? static_cast<int>(snowItem->state->State()) : 0;
}

void SnowItem_StateActivator::Awake() {
  if (!snowItem || !snowItem->state) return;
  // The callback captures this, so OnDestroy must reset the subscription before the component
  // goes.
  subscription_ = snowItem->state->onStateChange.Subscribe([this] {
    if (activator) activator->SetSelectedIndex(ActivationIndex());
  });
  if (activator) activator->SetFirstActiveState(ActivationIndex());
}

void SnowItem_Attract::AttractionBegin() {
  if (snowItem && snowItem->state) snowItem->state->SetState(SnowItemState::Attracted);
}

void SnowItem_Attract::AttractionEnd() {
  if (snowItem) snowItem->Kill();
}

// Without a rigidbody, reads fall back to this component's own transform, while the setters do
// nothing.
Vector3 SnowItem_Body::Position() const {
  return rigidbodyComponent ? rigidbodyComponent->transform()->position() : transform()->position();
}

void SnowItem_Body::SetPosition(const Vector3& p) {
  if (rigidbodyComponent) rigidbodyComponent->transform()->SetPosition(p);
}

engine::Quaternion SnowItem_Body::Rotation() const {
  return rigidbodyComponent ? rigidbodyComponent->transform()->rotation() : transform()->rotation();
}

void SnowItem_Body::SetRotation(const engine::Quaternion& q) {
  if (rigidbodyComponent) rigidbodyComponent->transform()->SetRotation(q);
}

void SnowItem_Body::SetScale(float v) {
  if (rigidbodyComponent) rigidbodyComponent->transform()->SetLocalScale({v, v, v});
}

void SnowItem_Body::KnockBack(const Vector3& velocity) {
  if (!rigidbodyComponent) return;
  // Forces do not move a kinematic body, so it has to be freed before the velocity is added.
  rigidbodyComponent->SetIsKinematic(false);
  rigidbodyComponent->AddForce(velocity, engine::ForceMode::VelocityChange);
}

void SnowItem_Hit::HitBy(SnowItem& hitter) {
  // When two items collide, each may report the other; this check keeps one that is already flying
  // from being thrown again by the item it struck.
  if (knockedBack || !hitter.body) return;
  KnockBack(hitter.body->Position());
}

void SnowItem_Hit::HitBy(SnowBall& hitter) {
  if (hitter.body) KnockBack(hitter.body->Position());
}

void SnowItem_Hit::KnockBack(const Vector3& hitterPosition) {
  knockedBack = true;
  SnowItem_Body* body = snowItem ? snowItem->body.get() : nullptr;
  if (body) {
    // With the item at (3, 1, 4) and the hitter at the origin, h becomes (3, 0, 4), then (0.6, 0,
    // 0.8). At 45 degrees and speed 12 that gives about 9.8 horizontally and 6.9 upwards.
    Vector3 h = body->Position() - hitterPosition;
    h.y = 0;
    const float length = glm::length(h);
    // An item exactly above or below the hitter has no horizontal direction; zero avoids a
    // division by zero and the tilt then sends it straight up.
    h = length > 0 ? h / length : Vector3(0);
    const SnowBallManager* m = SnowBallManager::Instance();
    const float angle = m ? m->knockBackSnowItemAngleInDegree : 45;
    const float speed = m ? m->knockBackSnowItemVelocity : 12;
    body->KnockBack(TiltUpNormalizedHorizontalPlaneVector(h, angle) * speed);
  }
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Heavy);
}

Vector3 SnowItem_Hit::TiltUpNormalizedHorizontalPlaneVector(Vector3 v, float elevateAngle) {
  v.y = std::sin(elevateAngle * static_cast<float>(M_PI) / 180.0f);
  const float length = glm::length(v);
  return length > 0 ? v / length : Vector3(0);
}

SnowItem* SnowItem_Collider::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<SnowItem_Collider>();
  return marker ? marker->snowItem.get() : nullptr;
}

void SnowItem_HitObstacle_Collider::Awake() { collisionLayer = engine::LayerMask::NameToLayer(collisionLayerName); }

void SnowItem_HitObstacle_Collider::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->layer != collisionLayer) return;
  Obstacle* obstacle = Obstacle_Collider::Of(other);
  if (obstacle && obstacle->hit) obstacle->hit->Hit();
}

void SnowItem_HitSnowItem_Collider::Awake() { collisionLayer = engine::LayerMask::NameToLayer(collisionLayerName); }

void SnowItem_HitSnowItem_Collider::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* other = collision.collider();
  if (!snowItem || !other || other->gameObject()->layer != collisionLayer) return;
  SnowItem* item = SnowItem_Collider::Of(*other);
  // Only the other item is thrown here; the identity check skips the item's own colliders.
  if (item && item != snowItem.get() && item->hit) item->hit->HitBy(*snowItem);
}

int SnowItem::Value() const { return valueCounter && valueCounter->value ? valueCounter->value->Value() : 0; }

void SnowItem::Kill() {
  if (dead) return;
  // Set before the event, so a listener that calls Kill again returns at once.
  dead = true;
  engine::Object::Destroy(gameObject());
  onSnowItemDeath();
}

void SnowItem_CutOffValueCounterOnAbsorption::OnEnable() {
  if (!snowItem || !snowItem->absorbable) return;
  Listen(snowItem->absorbable->onAbsorption, [this](Absorber&) {
    if (snowItem && snowItem->valueCounter && snowItem->valueCounter->state) {
      snowItem->valueCounter->state->SetState(ValueCounterState::CutOff);
    }
  });
}

}  // namespace Avalanche2
