/*
 * Computes a door's arithmetic and its sign, and passes changes of its record and state to
 * listeners as events. A crossing goes from Door_Cross to Door_State, whose event makes the
 * activator select the group for the new state.
 */
#include "snowball/doors/door.h"

#include <cstdint>
#include <limits>

namespace Dashline2 {

std::string OperationUtility::ToString(OperationType type, bool inverseOperation) {
  switch (type) {
    case OperationType::Addition:
      return inverseOperation ? "-" : "+";
    case OperationType::Multiplication:
      return inverseOperation ? "/" : "x";
  }
  return "";
}

int OperationUtility::ComputeOperation(int operandA, int operandB, OperationType type, bool inverseOperation) {
  // Widened before the arithmetic, so the overflow is seen by the clamp below: 100000 x 100000 is
  // 10000000000 here and returns as 2147483647.
  const int64_t a = operandA, b = operandB;
  int64_t r = a;
  switch (type) {
    case OperationType::Addition:
      r = inverseOperation ? a - b : a + b;
      break;
    case OperationType::Multiplication:
      if (!inverseOperation) {
        r = a * b;  // |a x b| < 2^62: exact in 64 bits
      } else {
        r = b == 0 ? 0 : a / b;  // INT_MIN / -1 is 2^31 here, saturated below
      }
      break;
  }
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int>(r < lo ? lo : r > hi ? hi : r);
}

void Door_Value::SetDoorValue(const Dashline2::DoorValue& value) {
  doorValue = value;
  onValueChange();
}

void Door_State::SetState(DoorState value) {
  if (state == value) return;
  state = value;
  onStateChange();
}

void Door_Cross::Cross() {
  if (door && door->state) door->state->SetState(DoorState::Crossed);
}

Door* Door_Collider::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<Door_Collider>();
  return marker ? marker->door.get() : nullptr;
}

int Door_StateActivator::ActivationIndex() const {
  // The enum's number is the group index, so the order of DoorState and of the activation groups
  // must agree. A door without a state counts as open.
  return door && door->state ? static_cast<int>(door->state->State()) : 0;
}

void Door_StateActivator::Awake() {
  if (!door || !door->state) return;
  // The subscription covers later changes; the call after it shows the state the door already has.
  subscription_ = door->state->onStateChange.Subscribe([this] {
    if (activator) activator->SetSelectedIndex(ActivationIndex());
  });
  if (activator) activator->SetFirstActiveState(ActivationIndex());
}

}  // namespace Dashline2
