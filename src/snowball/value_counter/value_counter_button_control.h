// ValueCounter_ButtonControl: changes a counter on each click of a touch button, for test scenes
// and tuning screens: adds `change` to the value (saturating at the 32-bit range) and, with
// `toggleDisabled`, flips the counter's disabled flag. Each click is recorded as a
// "valueCounterButton" game event (counter, value, disabled).
#pragma once

#include "platform/core/component.h"
#include "snowball/value_counter/value_counter.h"
#include "toolkit/touch/button.h"

namespace Avalanche2 {

class ValueCounter_ButtonControl final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter_ButtonControl")

 public:
  engine::Ref<UniButton::Button> button;  // the one on its own object when empty
  engine::Ref<ValueCounter> valueCounter;
  int change = 0;
  bool toggleDisabled = false;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, button, valueCounter, change, toggleDisabled)

 private:
  void OnClick();
  engine::Subscription subscription_;
};

}  // namespace Avalanche2
