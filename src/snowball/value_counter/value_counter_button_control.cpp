/*
 * Links a touch button to a counter: Awake subscribes to the button, and each click applies the
 * flag and the change before logging the result. Without a counter value, a click does nothing.
 */
#include "snowball/value_counter/value_counter_button_control.h"

#include <algorithm>
#include <limits>

#include "platform/core/event_log.h"

namespace Avalanche2 {

void ValueCounter_ButtonControl::Awake() {
  if (!button) button = GetComponent<UniButton::Button>();
  if (UniButton::Button* b = button.get()) subscription_ = b->onClick.Subscribe([this] { OnClick(); });
}

void ValueCounter_ButtonControl::OnClick() {
  ValueCounter_Value* v = valueCounter ? valueCounter->value.get() : nullptr;
  if (!v) return;
  if (toggleDisabled) v->SetDisabled(!v->Disabled());
  if (change != 0) {
    // Added in 64 bits, so 2147483640 + 10 clamps to 2147483647 instead of overflowing.
    const long long target = static_cast<long long>(v->Value()) + change;
    v->SetValue(static_cast<int>(std::clamp<long long>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  }
  engine::EventLog::Record("valueCounterButton",
                           {{"counter", valueCounter->gameObject()->name}, {"value", v->Value()}, {"disabled", v->Disabled()}});
}

}  // namespace Avalanche2
