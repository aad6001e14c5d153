// Absorption, knowing nothing about snow: an Absorber (through its trigger) absorbs Absorbables
// (through theirs). The absorbable's listeners run first, then the absorber's. The snowball layer
// on top (snow_ball_snow_item.h) turns an absorbed snow item into value and a pull-in.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"

namespace Avalanche2 {

class Absorber;

class Absorbable final : public engine::Component {
  SNOWROLL_COMPONENT("Absorbable")

 public:
  engine::Event<Absorber&> onAbsorption;
  void NotifyAbsorption(Absorber& absorber) { onAbsorption(absorber); }
};

// On the absorbable's trigger collider.
class Absorbable_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Absorbable_Collider")

 public:
  engine::Ref<Absorbable> absorbable;
  SNOWROLL_FIELDS(engine::Component, absorbable)
};

// Destroys the absorbable's whole object when it is absorbed.
class Absorbable_DestroyOnAbsorption final : public engine::Component {
  SNOWROLL_COMPONENT("Absorbable_DestroyOnAbsorption")

 public:
  engine::Ref<Absorbable> absorbable;
  SNOWROLL_FIELDS(engine::Component, absorbable)
  void OnEnable() override;
};

class Absorber final : public engine::Component {
  SNOWROLL_COMPONENT("Absorber")

 public:
  engine::Event<Absorbable&> onAbsorb;
  // The absorbable hears of it first, then this absorber's listeners.
  void Absorb(Absorbable& absorbable);
};

// The absorber's trigger: absorbs what it touches on the collisionLayerName layer that carries an
// Absorbable_Collider.
class Absorber_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Absorber_Collider")

 public:
  engine::Ref<Absorber> absorber;
  std::string collisionLayerName = "Absorbable";
  int collisionLayer = 0;  // resolved from the name at creation
  SNOWROLL_FIELDS(engine::Component, absorber, collisionLayerName, collisionLayer)

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Avalanche2
