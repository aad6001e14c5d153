// Gifts: the boxes the runner carries in a stack and throws off when it loses value. A thrown
// gift flies under physics until it falls below the kill height or leaves the visible zone.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/rigidbody.h"

namespace Dashline2 {

class Gift_Body;
class Gift_Throwing;
class Gift_CleanWhenOutOfGame;

class Gift final : public engine::Component {
  SNOWROLL_COMPONENT("Gift")

 public:
  engine::Ref<Gift_Body> body;
  engine::Ref<Gift_Throwing> throwing;
  engine::Ref<Gift_CleanWhenOutOfGame> killWhenOutOfGame;
  bool isDead = false;
  SNOWROLL_FIELDS(engine::Component, body, throwing, killWhenOutOfGame)

  // Once only: marks the gift dead and destroys its object.
  void Kill();
};

// Kinematic (carried) until physicalised.
class Gift_Body final : public engine::Component {
  SNOWROLL_COMPONENT("Gift_Body")

 public:
  engine::Ref<engine::Rigidbody> rigidbodyComponent;
  SNOWROLL_FIELDS(engine::Component, rigidbodyComponent)

  void Awake() override;
  // The body's position (the object's when there is no body).
  engine::Vector3 Position() const;
  void Physicalise() { SetPhysicalised(true); }
  // Dynamic when true, kinematic when false.
  void SetPhysicalised(bool value);
};

class Gift_Throwing final : public engine::Component {
  SNOWROLL_COMPONENT("Gift_Throwing")

 public:
  engine::Ref<Gift> gift;
  SNOWROLL_FIELDS(engine::Component, gift)

  // A carried gift is never cleaned: its cleaner waits for the throw.
  void Awake() override;
  // Enables the cleaner, makes the body dynamic and adds the velocity at once (mass ignored).
  void Throw(const engine::Vector3& transmitedVelocity);
};

class Gift_CleanWhenOutOfGame final : public engine::Component {
  SNOWROLL_COMPONENT("Gift_CleanWhenOutOfGame")

 public:
  engine::Ref<Gift> gift;
  SNOWROLL_FIELDS(engine::Component, gift)

  // Below the kill height, or outside the terrain's visible zone along z.
  bool MustClean() const;
  void FixedUpdate() override;
};

}  // namespace Dashline2
