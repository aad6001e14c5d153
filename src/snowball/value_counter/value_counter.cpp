/*
 * Stores a counter's number and state, announces their changes and passes display requests to the
 * animator as triggers. Value writes meet in Store, while the cut-off clip's end event comes back
 * through HandleAnimationEvent and destroys the counter's object.
 */
#include "snowball/value_counter/value_counter.h"

#include <cstdint>
#include <limits>

namespace Avalanche2 {
namespace {

int Saturate(long long wide) {
  constexpr long long lo = std::numeric_limits<int32_t>::min();
  constexpr long long hi = std::numeric_limits<int32_t>::max();
  return static_cast<int>(wide < lo ? lo : (wide > hi ? hi : wide));
}

}  // namespace

// ---- value ---------------------------------------------------------------------------------------

void ValueCounter_Value::Store(long long wide) {
  // The old value is kept for the difference, which can itself pass 32 bits: going from 2147483647
  // to -2147483648 raises -2147483648. Listeners run after the store, so they read the new value.
  const int old = value;
  value = Saturate(wide);
  onValueChange(Saturate(static_cast<long long>(value) - old));
}

void ValueCounter_Value::SetValue(int newValue) { Store(newValue); }

void ValueCounter_Value::SetDisabled(bool disabledNow) {
  if (disabled == disabledNow) return;
  disabled = disabledNow;
  // The zero amount makes colours refresh without a bump or decrease animation.
  onValueChange(0);
}

void ValueCounter_Value::SubtractValueClamped(int valueToSubtract, int minValue) {
  // With value 3, subtracting 5 with a minimum of 0 stores 0 and raises -3. A value already below
  // the minimum is lifted to it, so the raised change can be positive.
  long long wide = static_cast<long long>(value) - valueToSubtract;
  if (wide < minValue) wide = minValue;
  Store(wide);
}

// ---- state ---------------------------------------------------------------------------------------

void ValueCounter_State::SetState(ValueCounterState value) {
  if (state == value) return;
  state = value;
  onStateChange();
}

// ---- animator ------------------------------------------------------------------------------------

void ValueCounter_Animator::VisitFields(engine::FieldVisitor& v) {
  engine::Component::VisitFields(v);
  SNOWROLL_VISIT(v, valueCounter, animator, bumpTriggerName, decreaseTriggerName, cutOffTriggerName)
}

void ValueCounter_Animator::Fire(const std::string& trigger) {
  if (engine::Animator* a = animator.get()) a->SetTrigger(trigger);
}

void ValueCounter_Animator::Bump() { Fire(bumpTriggerName); }
void ValueCounter_Animator::Decrease() { Fire(decreaseTriggerName); }
void ValueCounter_Animator::CutOff() { Fire(cutOffTriggerName); }

void ValueCounter_Animator::CutOffEnd() {
  if (ValueCounter* counter = valueCounter.get()) counter->Kill();
}

bool ValueCounter_Animator::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg&) {
  if (name != "CutOffEnd") return false;
  CutOffEnd();
  return true;
}

// ---- root ----------------------------------------------------------------------------------------

void ValueCounter::Kill() { engine::Object::Destroy(gameObject()); }

}  // namespace Avalanche2
