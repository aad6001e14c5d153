/*
 * Gives the fragments of an explosion their push and ends the explosion after its short life. A
 * body enabled with the apply component asks the blow for a push, which is drawn afresh for that
 * body from the shared parameters.
 */
#include "snowball/obstacles/explosion.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace Avalanche2 {

float PhysicalBlowParameters::ForceWithVariation() const {
  // With the default force 12, scale 1 and variance 0.333, the result lies between about 8 and 16.
  return force * scaleBlow * engine::Random::Range(1 - force_variancePercent, 1 + force_variancePercent);
}

float PhysicalBlowParameters::UpwardsModifierWithVariation() const {
  return upwardsModifier * scaleBlow *
         engine::Random::Range(1 - upwardsModifier_variancePercent, 1 + upwardsModifier_variancePercent);
}

void Explosion_Persistence::Update() {
  elapsedTime += engine::Time::deltaTime();
  if (elapsedTime >= explosionPersistence && explosion) engine::Object::Destroy(explosion->gameObject());
}

engine::Vector3 Explosion_PhysicalBlow::Position() const { return transform()->position(); }

float Explosion_PhysicalBlow::BlowRadius() const { return transform()->lossyScale().y; }

void Explosion_PhysicalBlow::ApplyPhysicalBlow(engine::Rigidbody& body) const {
  // Two separate statements fix the order of the random draws; C++ leaves the evaluation order of
  // call arguments open.
  const float force = parameters.ForceWithVariation();
  const float upwards = parameters.UpwardsModifierWithVariation();
  body.AddExplosionForce(force, Position(), BlowRadius(), upwards, parameters.forceMode);
}

void ApplyExplosionPhysicalBlowOnEnable::OnEnable() {
  auto* body = GetComponent<engine::Rigidbody>();
  if (body && explosion && explosion->physicalBlow) explosion->physicalBlow->ApplyPhysicalBlow(*body);
}

}  // namespace Avalanche2
