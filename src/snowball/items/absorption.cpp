/*
 * Turns a trigger contact on the chosen layer into an absorption: the contact finds the marker,
 * the marker names the absorbable, and the absorber tells both sides in turn.
 */
#include "snowball/items/absorption.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace Avalanche2 {

void Absorbable_DestroyOnAbsorption::OnEnable() {
  if (!absorbable) return;
  Listen(absorbable->onAbsorption, [this](Absorber&) {
    if (absorbable) engine::Object::Destroy(absorbable->gameObject());
  });
}

void Absorber::Absorb(Absorbable& absorbable) {
  // Listeners of the absorbable may remove it, so it is checked again before being passed on.
  engine::Ref<Absorbable> alive(&absorbable);
  absorbable.NotifyAbsorption(*this);
  if (alive) onAbsorb(absorbable);
}

void Absorber_Collider::Awake() { collisionLayer = engine::LayerMask::NameToLayer(collisionLayerName); }

void Absorber_Collider::OnTriggerEnter(engine::Collider& other) {
  if (!absorber || other.gameObject()->layer != collisionLayer) return;
  const auto* marker = other.GetComponent<Absorbable_Collider>();
  if (marker && marker->absorbable) absorber->Absorb(*marker->absorbable);
}

}  // namespace Avalanche2
