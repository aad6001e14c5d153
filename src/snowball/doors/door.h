// Doors: gates across the track that apply an arithmetic operation to the value of whatever
// crosses them (the snowball here, the runner in the other game). The door's number and its
// operation are one value record; its label and its material follow the record's events (see
// door_features.h), and the ball's side of crossing is in snow_ball_cross_door.h.
//
// The arithmetic is done in 64 bits and saturated to the 32-bit range, so a huge multiplication
// stays huge instead of wrapping negative, and the smallest integer divided by -1 does not trap.
#pragma once

#include <string>

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Dashline2 {

enum class OperationType { Addition = 0, Multiplication = 1 };
SNOWROLL_ENUM(OperationType, Addition, Multiplication)

// A door's number and operation, copied by value. inverseOperation turns addition into
// subtraction and multiplication into division.
struct DoorValue {
  int value = 0;
  OperationType operationType = OperationType::Addition;
  bool inverseOperation = false;
  SNOWROLL_RECORD_FIELDS(value, operationType, inverseOperation)
  friend bool operator==(const DoorValue&, const DoorValue&) = default;
};

struct OperationUtility {
  // "+", "-", "x", "/"; the empty string for any other type.
  static std::string ToString(OperationType type, bool inverseOperation);
  // a + b, a - b, a x b, a / b (truncated towards zero; a divisor of 0 gives 0); any other type
  // gives a. Saturated to the 32-bit range.
  static int ComputeOperation(int operandA, int operandB, OperationType type, bool inverseOperation);
};

class Door;

class Door_Value final : public engine::Component {
  SNOWROLL_COMPONENT("Door_Value")

 public:
  engine::Event<> onValueChange;  // after every write of the record, changed or not
  Dashline2::DoorValue doorValue;

  int Value() const { return doorValue.value; }
  Dashline2::OperationType OperationType() const { return doorValue.operationType; }
  bool InverseOperation() const { return doorValue.inverseOperation; }
  const Dashline2::DoorValue& DoorValue() const { return doorValue; }
  void SetDoorValue(const Dashline2::DoorValue& value);
  void OnValueChange() { onValueChange(); }
  SNOWROLL_FIELDS(engine::Component, doorValue)
};

enum class DoorState { Open = 0, Crossed = 1 };
SNOWROLL_ENUM(DoorState, Open, Crossed)

class Door_State final : public engine::Component {
  SNOWROLL_COMPONENT("Door_State")

 public:
  engine::Event<> onStateChange;
  DoorState state = DoorState::Open;
  DoorState State() const { return state; }
  void SetState(DoorState value);  // raises onStateChange only on a change
  SNOWROLL_FIELDS(engine::Component, state)
};

class Door_Cross final : public engine::Component {
  SNOWROLL_COMPONENT("Door_Cross")

 public:
  engine::Ref<Door> door;
  void Cross();  // the door turns Crossed
  SNOWROLL_FIELDS(engine::Component, door)
};

class Door final : public engine::Component {
  SNOWROLL_COMPONENT("Door")

 public:
  engine::Ref<Door_Value> value;
  engine::Ref<Door_State> state;
  engine::Ref<Door_Cross> cross;
  SNOWROLL_FIELDS(engine::Component, value, state, cross)
};

// On the door's detectable collider: how the ball's detector recognises a door.
class Door_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Door_Collider")

 public:
  engine::Ref<Door> door;
  SNOWROLL_FIELDS(engine::Component, door)
  // The door behind a collider's object, or null without a marker.
  static Door* Of(const engine::Component& collider);
};

// Index 0 while open, 1 once crossed (the crossed look must not keep a Door_Collider).
class Door_StateActivator final : public engine::Component {
  SNOWROLL_COMPONENT("Door_StateActivator")

 public:
  engine::Ref<Door> door;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, door, activator)

  int ActivationIndex() const;
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

 private:
  engine::Subscription subscription_;
};

}  // namespace Dashline2
