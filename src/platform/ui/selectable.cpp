/*
 * Pointer events set flags on a Selectable, from which its state is derived on demand, and Update
 * fades the target graphic towards that state's colour. Button and Toggle add what a click does.
 * Toggles in a group register while enabled, and the group switches the others off when one comes
 * on; Toggle::Set and ToggleGroup::NotifyToggleOn call into each other's class to keep that rule.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/time.h"

namespace engine::ui {

void ColorBlock::VisitFields(FieldVisitor& v) {
  v("normalColor", normalColor);
  v("highlightedColor", highlightedColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("colorMultiplier", colorMultiplier);
  v("fadeDuration", fadeDuration);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::GroupsAllowInteraction(gameObject()); }

// The order of the checks sets the priority: disabled hides a press, and a press hides hovering. A
// pressed control stays Pressed when the pointer leaves, until OnPointerUp arrives.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; }
void Selectable::OnPointerDown(const PointerEventData&) {
  // A press that begins while the control is not interactable is dropped; release clears the flag
  // regardless, so it cannot stick if interaction is switched off during a press.
  if (IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = false; }

Color Selectable::TargetColor() const {
  switch (currentSelectionState()) {
    case SelectionState::Highlighted: return colors.highlightedColor * colors.colorMultiplier;
    case SelectionState::Pressed: return colors.pressedColor * colors.colorMultiplier;
    case SelectionState::Disabled: return colors.disabledColor * colors.colorMultiplier;
    case SelectionState::Normal: break;
  }
  return colors.normalColor * colors.colorMultiplier;
}

void Selectable::ApplyColor(bool instant) {
  if (transition != Transition::ColorTint || !targetGraphic) return;
  CanvasRenderer* renderer = targetGraphic->canvasRenderer();
  const Color target = TargetColor();
  if (target != fadeTo_) {
    // A new target starts from the colour now shown, so a change in the middle of a fade does not
    // jump.
    fadeFrom_ = renderer->GetColor();
    fadeTo_ = target;
    fadeElapsed_ = 0;
  }
  // An instant change adds the full duration, so the next Update sees the fade as finished instead
  // of replaying it. With a duration of 0.2, 0.05 seconds of fading gives t = 0.25.
  fadeElapsed_ += instant ? colors.fadeDuration : Time::unscaledDeltaTime();
  const float t = colors.fadeDuration > 0 ? fadeElapsed_ / colors.fadeDuration : 1.0f;
  renderer->SetColor(instant ? fadeTo_ : Lerp(fadeFrom_, fadeTo_, t));
}

void Selectable::OnEnable() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  fadeTo_ = Color::clear();  // forces ApplyColor to start from the renderer's present colour
  ApplyColor(true);
}

// The flags are cleared here so that a control disabled under the pointer does not come back
// highlighted or pressed.
void Selectable::OnDisable() {
  pointerInside_ = false;
  pointerDown_ = false;
}

void Selectable::Update() { ApplyColor(false); }

void Selectable::VisitFields(FieldVisitor& v) {
  v("interactable", interactable);
  v("transition", transition);
  v("colors", colors);
  v("targetGraphic", targetGraphic);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  ToggleGroup* g = group_.get();
  // Group rules apply only while both the toggle and its group are active; otherwise the value is
  // simply stored.
  const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (grouped && !value && !g->allowSwitchOff) {
    // The group needs one toggle on: switching this one off is refused when it is the last.
    const auto on = g->ActiveToggles();
    if (std::all_of(on.begin(), on.end(), [this](Toggle* t) { return t == this; })) value = true;
  }
  // Setting the present value again does nothing, so listeners hear only of changes; a refused
  // switch-off also ends here.
  if (value == isOn_) return;
  isOn_ = value;
  ShowGraphic();
  // The state is stored and the others are switched off before this toggle's own event, so its
  // listeners find the group already settled.
  if (grouped && value) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
  if (graphic) graphic->canvasRenderer()->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

// Leaves the old group before the reference is replaced. An inactive toggle only stores the group
// and registers in OnEnable.
void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get(); old && isActiveAndEnabled()) old->Unregister(this);
  group_ = group;
  if (group && isActiveAndEnabled()) group->Register(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->Register(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v("isOn", isOn_);
  v("graphic", graphic);
  v("group", group_);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

// Disabled toggles have unregistered, so they do not appear even if they are on; references that
// have gone empty are skipped.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    if (t && t->isOn()) out.push_back(t.get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allow = allowSwitchOff;
  // Without this, Toggle::Set would refuse to switch off the last toggle. The group's own setting
  // is put back after the loop.
  allowSwitchOff = true;
  for (Toggle* t : ActiveToggles()) {
    if (sendCallback) t->SetIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle* t) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r == t; })) toggles_.emplace_back(t);
  // A toggle that joins while on wins: those already on are switched off, and their listeners are
  // told.
  if (t->isOn()) NotifyToggleOn(t, true);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also drops references that have gone empty, keeping the list from collecting them.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  const auto copy = toggles_;  // turning others off may unregister toggles
  for (const Ref<Toggle>& t : copy) {
    if (!t || t.get() == on || !t->isOn()) continue;
    // Writes the field directly because Set could apply the group's rule again; the graphic and
    // the event must therefore be handled here.
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::VisitFields(FieldVisitor& v) { v("allowSwitchOff", allowSwitchOff); }

}  // namespace engine::ui
