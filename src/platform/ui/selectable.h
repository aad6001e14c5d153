// Controls that react to the pointer: Selectable (the interactable flag and the colour states
// shown on a target graphic), Button (a click event), Toggle and ToggleGroup (on/off switches,
// at most one on per group).
//
// A control is interactable when its own flag is set and no canvas group above it says otherwise;
// a control that is not interactable shows its disabled colour and ignores the pointer.
#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // unscaled seconds
  void VisitFields(FieldVisitor& v);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  SNOWROLL_MEMBER_ENUM(Transition, None, ColorTint)
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // Tinted through its CanvasRenderer; the graphic on the same object when left empty.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Color TargetColor() const;
  void ApplyColor(bool instant);

  bool pointerInside_ = false;
  bool pointerDown_ = false;
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeElapsed_ = 0;
};

class Button final : public Selectable, public IPointerClickHandler {
  SNOWROLL_COMPONENT("Button")

 public:
  Event<> onClick;
  void OnPointerClick(const PointerEventData&) override;
};

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
  SNOWROLL_COMPONENT("Toggle")

 public:
  // Shown while on, hidden while off (through its renderer's alpha).
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }  // true for a new toggle
  // Raises onValueChanged when the value changes. In a group that does not allow switching off,
  // the last toggle that is on stays on.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEventData&) override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void Set(bool value, bool notify);
  friend class ToggleGroup;
  void ShowGraphic() const;
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
  SNOWROLL_COMPONENT("ToggleGroup")

 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class Toggle;
  // Adds a toggle; one that is on turns the others off.
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // Turns every other registered toggle off.
  void NotifyToggleOn(Toggle* on, bool sendCallback);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
