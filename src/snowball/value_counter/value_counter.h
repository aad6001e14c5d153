// The value counter: the integer behind every number shown on a gameplay object (the snowball,
// snow items, obstacles, the runner), and the features that show it.
//
// A counter is a family of components on one object tree: the root ValueCounter holds references
// to its parts, ValueCounter_Value (the number and its change event), ValueCounter_State (idle or
// cut off), ValueCounter_ColorDefinition (colours by sign) and ValueCounter_Animator (the
// display's animator). Gameplay only writes the value or the state; everything visible follows
// through events, in the features of value_counter_features.h.
//
// Writes never overflow silently: a change that would pass the 32-bit range stops at its end, and
// the change amount raised is always the real difference (itself saturated).
#pragma once

#include <string>

#include "platform/anim/animation_event.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace Avalanche2 {

class ValueCounter;

class ValueCounter_Value final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter_Value")

 public:
  // Raised after every write of the value (also an unchanged one, with 0) and after every change
  // of `disabled` (with 0).
  engine::Event<int> onValueChange;  // changeAmount
  int value = 1;
  bool disabled = false;  // shown grey

  int Value() const { return value; }
  void SetValue(int newValue);
  bool Disabled() const { return disabled; }
  void SetDisabled(bool disabledNow);
  // value - valueToSubtract, raised to minValue if below it.
  void SubtractValueClamped(int valueToSubtract, int minValue);
  // Raises the event with the given amount.
  void OnValueChange(int changeAmount) { onValueChange(changeAmount); }
  SNOWROLL_FIELDS(engine::Component, value, disabled)

 private:
  // Stores a value computed wide, saturated to 32 bits, and raises the change.
  void Store(long long wide);
};

enum class ValueCounterState { Idle = 0, CutOff = 1 };
SNOWROLL_ENUM(ValueCounterState, Idle, CutOff)

class ValueCounter_State final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter_State")

 public:
  engine::Event<> onStateChange;
  ValueCounterState state = ValueCounterState::Idle;

  ValueCounterState State() const { return state; }
  // Raises onStateChange only on a change.
  void SetState(ValueCounterState value);
  SNOWROLL_FIELDS(engine::Component, state)
};

class ValueCounter_ColorDefinition final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter_ColorDefinition")

 public:
  engine::Color positiveValueColor{0, 1, 1, 1};
  engine::Color negativeValueColor{1, 0, 0, 1};
  engine::Color disabledValueColor{0.5f, 0.5f, 0.5f, 1};
  SNOWROLL_FIELDS(engine::Component, positiveValueColor, negativeValueColor, disabledValueColor)
};

// Fires the display animator's triggers. It stands on the animator's object, so the cut-off
// clip's last event ("CutOffEnd") reaches it and destroys the counter's object.
class ValueCounter_Animator final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("ValueCounter_Animator")

 public:
  engine::Ref<ValueCounter> valueCounter;
  engine::Ref<engine::Animator> animator;
  std::string bumpTriggerName = "Bump";
  std::string decreaseTriggerName = "Decrease";
  std::string cutOffTriggerName = "CutOff";

  void Bump();
  void Decrease();
  void CutOff();
  // Called by the event at the end of the cut-off clip.
  void CutOffEnd();
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Fire(const std::string& trigger);
};

class ValueCounter final : public engine::Component {
  SNOWROLL_COMPONENT("ValueCounter")

 public:
  engine::Ref<ValueCounter_Value> value;
  engine::Ref<ValueCounter_ColorDefinition> colorDefinition;
  engine::Ref<ValueCounter_Animator> animator;
  engine::Ref<ValueCounter_State> state;

  // Destroys the counter's whole object at the end of the frame.
  void Kill();
  SNOWROLL_FIELDS(engine::Component, value, colorDefinition, animator, state)
};

}  // namespace Avalanche2
