// Button: a logical button with press, release, cancel, hold, auto-repeat and toggle behaviour.
//
// Nothing here reads input: touch controllers, key controllers and hubs drive a Button through
// Press, Release, Cancel and Toggle, and everything that shows or reacts to a button listens to
// its events. Every public operation is built from two transitions, down and up, so the event
// order is the same whoever drives it:
//   press           onDown (onToggle(true)), onStateChange(false)
//   release         onClick (click buttons), onUp (onToggle(false)), onStateChange(false)
//   cancel          onUp (onToggle(false)), onStateChange(true)       no onClick
#pragma once

#include "platform/core/component.h"

namespace UniButton {

enum class EButtonType { ClickButton = 0, ToggleButton = 1 };
SNOWROLL_ENUM(EButtonType, ClickButton, ToggleButton)

class Button final : public engine::Component {
  // Scene files say "UniButton.Button": the interface's own "Button" is the standard one.
  SNOWROLL_COMPONENT("UniButton.Button")

 public:
  struct HoldParameters {
    float holdDelay = 0.5f;
    float holdDuration = 0;
    bool held = false;
    bool IsHeld() const { return held; }
    SNOWROLL_RECORD_FIELDS(holdDelay, holdDuration, held)
  };
  struct RepeatParameters {
    bool repeatButton = false;
    float firstRepeatButtonDelay = 0.25f;
    float repeatButtonPeriod = 0.05f;
    float pressedTimeRemainingBeforeNextRepeat = 0;
    bool repeating = false;
    SNOWROLL_RECORD_FIELDS(repeatButton, firstRepeatButtonDelay, repeatButtonPeriod,
                           pressedTimeRemainingBeforeNextRepeat, repeating)
  };
  struct CancelParameters {
    bool onHold = false;     // reaching the hold delay cancels the press
    bool onDisable = false;  // disabling the component cancels the press
    SNOWROLL_RECORD_FIELDS(onHold, onDisable)
  };

  engine::Event<Button&, bool> onStateChange;  // (button, canceled)
  engine::Event<> onEnable;
  engine::Event<bool> onToggle;
  engine::Event<> onDown;
  engine::Event<> onUp;
  engine::Event<> onClick;
  engine::Event<> onHold;
  EButtonType buttonType = EButtonType::ClickButton;
  HoldParameters hold;
  RepeatParameters repeat;
  CancelParameters cancel;
  bool pressed = false;
  bool wasPressedOnDisable = false;
  float pressedTime = 0;

  bool Pressed() const { return pressed; }
  float PressedTime() const { return pressedTime; }

  void Press();
  void Release();
  void Cancel();
  void Toggle() { Toggle(!pressed); }
  void Toggle(bool a_bPressed);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(engine::Component, buttonType, hold, repeat, cancel, pressed, wasPressedOnDisable, pressedTime)

 private:
  void Down();
  void Up();
  void ReleaseProper();
};

}  // namespace UniButton
