/*
 * Turns a counter's value, sign and flags into text, colour, scale and animation. The base class
 * subscribes each value feature to the value's change event while it is enabled, and the feature
 * then reads the current value afresh instead of adding up changes; only the bump animation uses
 * the amount. The cut-off animation stands apart and follows the state event.
 */
#include "snowball/value_counter/value_counter_features.h"

#include <cmath>
#include <string>

#include "platform/render/renderer_component.h"
#include "platform/render/text_label.h"
#include "platform/ui/graphic.h"

namespace Avalanche2 {
namespace {

// A null target or one of another type matches neither cast and is silently ignored.
void ShowText(engine::Component* target, std::string text) {
  if (auto* label = dynamic_cast<engine::ui::Text*>(target)) {
    label->SetText(std::move(text));
  } else if (auto* world = dynamic_cast<engine::TextLabel*>(target)) {
    world->text = std::move(text);
  }
}

// The general renderer is tried last, so sprites and labels get their own colour field set and
// only other renderers have their material tinted.
void ShowColor(engine::Component* target, const engine::Color& color) {
  if (auto* graphic = dynamic_cast<engine::ui::Graphic*>(target)) {
    graphic->color = color;
  } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(target)) {
    sprite->color = color;
  } else if (auto* label = dynamic_cast<engine::TextLabel*>(target)) {
    label->color = color;
  } else if (auto* renderer = dynamic_cast<engine::RendererComponent*>(target)) {
    renderer->material()->SetColor(color);
  }
}

}  // namespace

// ---- base ----------------------------------------------------------------------------------------

ValueCounter_Value* ValueCounter_ValueFeature_Base::Value() const {
  return valueCounter ? valueCounter->value.get() : nullptr;
}

void ValueCounter_ValueFeature_Base::StartToListenToShapeValueChange() {
  ValueCounter_Value* v = Value();
  if (!v) return;
  subscription_ = v->onValueChange.Subscribe([this](int change) { OnValueChange(change); });
  listeningToValueChange = true;
}

void ValueCounter_ValueFeature_Base::StopToListenToShapeValueChange() { subscription_.Reset(); }

void ValueCounter_ValueFeature_Base::OnEnable() {
  // With no value part at this moment nothing is subscribed, and a counter linked later is picked
  // up only at the next enable.
  if (!Value()) return;
  OnValueChange(0);
  StartToListenToShapeValueChange();
}

void ValueCounter_ValueFeature_Base::OnDisable() {
  listeningToValueChange = false;
  StopToListenToShapeValueChange();
}

// ---- features ------------------------------------------------------------------------------------

void ValueCounter_ValueFeature_BumpAnimation::OnValueChange(int changeAmount) {
  ValueCounter_Animator* animator = valueCounter ? valueCounter->animator.get() : nullptr;
  if (!animator) return;
  if (changeAmount > 0) animator->Bump();
  else if (changeAmount < 0) animator->Decrease();
}

void ValueCounter_ValueFeature_Color::OnValueChange(int) {
  const ValueCounter_ColorDefinition* colors = valueCounter ? valueCounter->colorDefinition.get() : nullptr;
  const ValueCounter_Value* v = Value();
  if (!image || !colors || !v) return;
  // The disabled flag wins over the sign, and zero takes the positive colour.
  const engine::Color& c = v->Disabled() ? colors->disabledValueColor
                           : v->Value() < 0 ? colors->negativeValueColor
                                            : colors->positiveValueColor;
  ShowColor(image.get(), c);
}

float ValueCounter_ValueFeature_Scale::ComputeScaleFromValue(int value) const {
  // |value| computed wide: the most negative integer has no positive twin in 32 bits.
  const float v = static_cast<float>(std::llabs(static_cast<long long>(value)));
  // With the default range of 1 to 1000, a value of -500 gives t = 499 / 999, about 0.5. If the
  // curve returns t unchanged, the scale is about 1.5.
  const float t = engine::Mathf::InverseLerp(static_cast<float>(valueMin), static_cast<float>(valueMax), v);
  const float c = scaleProgressionCurve.Evaluate(t);
  // The curve's result is clamped, so a curve that overshoots cannot push the scale outside
  // scaleMin to scaleMax.
  return scaleMin + (scaleMax - scaleMin) * engine::Mathf::Clamp01(c);
}

void ValueCounter_ValueFeature_Scale::OnValueChange(int) {
  const ValueCounter_Value* v = Value();
  if (!v || !scaleTransform) return;
  const float s = ComputeScaleFromValue(v->Value());
  scaleTransform->SetLocalScale({s, s, s});
}

void ValueCounter_ValueFeature_Text::OnValueChange(int) {
  const ValueCounter_Value* v = Value();
  if (!v || !text) return;
  ShowText(text.get(), std::to_string(v->Value()));
}

void ValueCounter_Animation_CutOff::Awake() {
  ValueCounter_State* state = valueCounter ? valueCounter->state.get() : nullptr;
  if (!state) return;
  // Subscribed once in Awake with no matching OnDisable, so disabling this component does not stop
  // it. A counter already cut off by then fires nothing until its state changes again. The
  // references are looked up anew on each event.
  subscription_ = state->onStateChange.Subscribe([this] {
    ValueCounter* counter = valueCounter.get();
    if (!counter || !counter->state || counter->state->State() != ValueCounterState::CutOff) return;
    if (ValueCounter_Animator* animator = counter->animator.get()) animator->CutOff();
  });
}

}  // namespace Avalanche2
