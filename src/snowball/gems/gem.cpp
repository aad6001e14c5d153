/*
 * Turns a trigger contact into a gem pickup. The ball's trigger finds the gem through a marker on
 * the collider it touched and calls PickUp. The event raised there drives separate listeners,
 * attached on enable, that destroy the gem and spawn its sprite.
 */
#include "snowball/gems/gem.h"

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "snowball/gems/gem_sprite.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

void Gem::DestroyIt() {
  if (destroyed) return;
  destroyed = true;
  engine::Object::Destroy(gameObject());
}

engine::Vector3 Gem_Body::Position() const {
  const engine::Transform* t = controlledTransformed ? controlledTransformed.get() : transform();
  return t->position();
}

void Gem_PickUp::PickUp() {
  if (pickedUp) return;
  // Set before the event, so a second contact, even one caused by a listener, can't pick the gem
  // up twice.
  pickedUp = true;
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::SelectionChange);
  const engine::Vector3 at = transform()->position();
  engine::EventLog::Record("gemPickedUp", {{"x", at.x}, {"z", at.z}});
  onPickedUp();
}

Gem* Gem_PickUpTrigger::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<Gem_PickUpTrigger>();
  return marker ? marker->gem.get() : nullptr;
}

void Gem_DestroyOnPickedUp::OnEnable() {
  if (!gem || !gem->pickUp) return;
  Listen(gem->pickUp->onPickedUp, [this] {
    if (gem) gem->DestroyIt();
  });
}

void Gem_SpawnGemSpriteOnPickedUp::OnEnable() {
  if (!gem || !gem->pickUp) return;
  Listen(gem->pickUp->onPickedUp, [this] {
    GemManager* manager = GemManager::Instance();
    // The position is read at the pickup, not on enabling, so a gem that has moved spawns its
    // sprite where it is now.
    if (gem && gem->body && manager) manager->SpawnGemSprite(gem->body->Position());
  });
}

void SnowBall_PickUpGem_Collider::OnTriggerEnter(engine::Collider& other) {
  Gem* gem = Gem_PickUpTrigger::Of(other);
  if (gem && gem->pickUp) gem->pickUp->PickUp();
}

}  // namespace Avalanche2
