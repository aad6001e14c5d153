// Gems: the money pick-ups of the track, and the gem sprites that carry them to the money counter.
//
// When the ball's pick-up trigger touches a gem, the gem is removed and a sprite appears on the
// interface exactly where the gem was on screen; the sprite glides to the counter's gem icon and,
// when it lands, adds one gem to the balance. The balance therefore grows as sprites land, not
// at the moment of pick-up. A sprite destroyed before it lands (a scene reload) pays nothing.
//
// A gem is picked up once: the ball has several colliders and a gem may be touched by more than
// one of them in the same physics step, so every pick-up after the first is ignored (one gem,
// one sprite, one payment).
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "platform/core/object.h"

namespace engine {
class Collider;
}

namespace Avalanche2 {

class Gem_Body;
class Gem_PickUp;

// The root of a world gem.
class Gem final : public engine::Component {
  SNOWROLL_COMPONENT("Gem")

 public:
  engine::Ref<Gem_Body> body;
  engine::Ref<Gem_PickUp> pickUp;
  bool destroyed = false;

  // Destroys the gem's object (at the end of the frame); only the first call does anything.
  void DestroyIt();
  SNOWROLL_FIELDS(engine::Component, body, pickUp)
};

class Gem_Body final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_Body")

 public:
  engine::Ref<engine::Transform> controlledTransformed;  // the gem's own transform when empty

  engine::Vector3 Position() const;
  SNOWROLL_FIELDS(engine::Component, controlledTransformed)
};

class Gem_PickUp final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_PickUp")

 public:
  engine::Event<> onPickedUp;
  bool pickedUp = false;

  // The first call: a SelectionChange haptic pulse, the "gemPickedUp" event, then onPickedUp.
  // Later calls do nothing.
  void PickUp();
};

// Marker on the gem's trigger collider: what the ball's pick-up trigger looks for.
class Gem_PickUpTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_PickUpTrigger")

 public:
  engine::Ref<Gem> gem;
  // The gem behind a collider, or null.
  static Gem* Of(const engine::Component& collider);
  SNOWROLL_FIELDS(engine::Component, gem)
};

// Removes the gem when it is picked up.
class Gem_DestroyOnPickedUp final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_DestroyOnPickedUp")

 public:
  engine::Ref<Gem> gem;
  SNOWROLL_FIELDS(engine::Component, gem)
  void OnEnable() override;
};

// Starts a gem sprite where the gem is on screen when it is picked up.
class Gem_SpawnGemSpriteOnPickedUp final : public engine::Component {
  SNOWROLL_COMPONENT("Gem_SpawnGemSpriteOnPickedUp")

 public:
  engine::Ref<Gem> gem;
  SNOWROLL_FIELDS(engine::Component, gem)
  void OnEnable() override;
};

// On the ball's pick-up trigger: picks up the gems it touches.
class SnowBall_PickUpGem_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_PickUpGem_Collider")

 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Avalanche2
