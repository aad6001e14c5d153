// Explosions: a short-lived object whose blow pushes the rigid bodies enabled near it (the
// fragments of a crushed obstacle), away from its centre and a little upwards.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace Avalanche2 {

class Explosion_PhysicalBlow;

// How hard a blow pushes; each draw varies by its percentage either way.
struct PhysicalBlowParameters {
  engine::ForceMode forceMode = engine::ForceMode::VelocityChange;
  float scaleBlow = 1;
  float force = 12;
  float force_variancePercent = 0.333f;
  float upwardsModifier = 0.333f;
  float upwardsModifier_variancePercent = 0.333f;
  SNOWROLL_RECORD_FIELDS(forceMode, scaleBlow, force, force_variancePercent, upwardsModifier,
                         upwardsModifier_variancePercent)

  float ForceWithVariation() const;
  float UpwardsModifierWithVariation() const;
};

class Explosion final : public engine::Component {
  SNOWROLL_COMPONENT("Explosion")

 public:
  engine::Ref<Explosion_PhysicalBlow> physicalBlow;
  SNOWROLL_FIELDS(engine::Component, physicalBlow)
};

// Destroys the explosion's object once it has lived explosionPersistence seconds.
class Explosion_Persistence final : public engine::Component {
  SNOWROLL_COMPONENT("Explosion_Persistence")

 public:
  engine::Ref<Explosion> explosion;
  float explosionPersistence = 0.1f;
  float elapsedTime = 0;
  SNOWROLL_FIELDS(engine::Component, explosion, explosionPersistence, elapsedTime)
  void Update() override;
};

class Explosion_PhysicalBlow final : public engine::Component {
  SNOWROLL_COMPONENT("Explosion_PhysicalBlow")

 public:
  PhysicalBlowParameters parameters;
  SNOWROLL_FIELDS(engine::Component, parameters)

  engine::Vector3 Position() const;  // its world position
  float BlowRadius() const;          // its world scale on y; 0: full strength at any distance
  // Draws the force, then the upwards modifier, and applies the explosion force to `body`.
  void ApplyPhysicalBlow(engine::Rigidbody& body) const;
};

// Applies the explosion's blow to the rigid body on its own object each time it is enabled.
class ApplyExplosionPhysicalBlowOnEnable final : public engine::Component {
  SNOWROLL_COMPONENT("ApplyExplosionPhysicalBlowOnEnable")

 public:
  engine::Ref<Explosion> explosion;
  SNOWROLL_FIELDS(engine::Component, explosion)
  void OnEnable() override;
};

}  // namespace Avalanche2
