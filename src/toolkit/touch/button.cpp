/*
 * Keeps the pressed state of a button and raises its events. Public calls and the frame update
 * change that state through Down and Up, which set the fields first, so their listeners read the
 * new state. Update times the press for the hold and the auto-repeat.
 */
#include "toolkit/touch/button.h"

#include "platform/core/time.h"

namespace UniButton {

void Button::Down() {
  pressedTime = 0;
  pressed = true;
  hold.holdDuration = 0;
  // Update sets repeating before its own Down, so by default a repeat waits 0.05 s instead of 0.25
  // s.
  repeat.pressedTimeRemainingBeforeNextRepeat =
      repeat.repeating ? repeat.repeatButtonPeriod : repeat.firstRepeatButtonDelay;
  onDown();
  if (buttonType == EButtonType::ToggleButton) onToggle(true);
}

// pressedTime is left alone, so the length of the last press can still be read.
void Button::Up() {
  pressed = false;
  hold.held = false;
  hold.holdDuration = 0;
  onUp();
  if (buttonType == EButtonType::ToggleButton) onToggle(false);
}

void Button::ReleaseProper() {
  // Comes before Up, so click listeners still see pressed as true.
  if (buttonType == EButtonType::ClickButton) onClick();
  Up();
  onStateChange(*this, false);
}

void Button::Press() {
  if (buttonType == EButtonType::ToggleButton && pressed) {
    ReleaseProper();
    return;
  }
  if (pressed) return;
  Down();
  onStateChange(*this, false);
}

void Button::Release() {
  // A toggle button ignores this and stays down until the next Press.
  if (buttonType == EButtonType::ClickButton && pressed) ReleaseProper();
}

void Button::Cancel() {
  if (!pressed) return;
  Up();
  onStateChange(*this, true);
}

void Button::Toggle(bool a_bPressed) {
  if (a_bPressed) {
    Down();
    onStateChange(*this, false);
  } else {
    ReleaseProper();
  }
}

void Button::Update() {
  if (!pressed) return;
  const float dt = engine::Time::deltaTime();
  pressedTime += dt;
  hold.holdDuration += dt;
  if (!hold.held && hold.holdDuration >= hold.holdDelay) {
    hold.held = true;
    if (cancel.onHold) {
      // Clears pressed and held, so onHold below reaches its listeners after the cancel.
      Up();
      onStateChange(*this, true);
    }
    onHold();
    if (!pressed) return;  // the hold cancelled the press: nothing is left to repeat
  }
  repeat.repeating = false;
  if (!repeat.repeatButton) return;
  repeat.pressedTimeRemainingBeforeNextRepeat -= dt;
  if (repeat.pressedTimeRemainingBeforeNextRepeat <= 0) {
    repeat.repeating = true;
    // A full release, so a click button clicks on each repeat; Down then restarts the hold time
    // too.
    ReleaseProper();
    Down();
    onStateChange(*this, false);
  }
}

void Button::OnEnable() { onEnable(); }

void Button::OnDisable() {
  if (cancel.onDisable) Cancel();
}

}  // namespace UniButton
