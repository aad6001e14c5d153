/*
 * Turns the drag of a finger, or of a virtual finger moved by an axis input, into the 2D value
 * `Stick`. Update first settles whether the axis holds the button, then computes the value from
 * position and centre. `axisFingerDown_` picks their source: the centimetres kept here, or the
 * controller's pixel positions. MoveStickCenter and ResetStick branch on the same flag.
 */
#include "toolkit/touch/touch_button_controller_stick.h"

#include "platform/core/time.h"
#include "toolkit/touch/touch_utility.h"

namespace UniButton {

using engine::Vector2;

bool TouchButtonController_Stick::Pressed() const {
  TouchButtonController* controller = touchButtonController.get();
  Button* b = controller ? controller->controlledButton.get() : nullptr;
  return b && b->Pressed();
}

void TouchButtonController_Stick::Awake() {
  if (!button && touchButtonController) button = touchButtonController->controlledButton;
}

void TouchButtonController_Stick::Update() {
  UpdateAxisFinger();
  UpdateStick();
}

void TouchButtonController_Stick::UpdateAxisFinger() {
  Button* b = button.get();
  if (!axisInput || !b) return;
  if (touchButtonController && touchButtonController->IsTouched()) {
    axisFingerDown_ = false;  // a real finger holds the stick (and its button) now
    return;
  }
  const Vector2 axes = axisInput->ReadAxes();
  if (axes == Vector2(0, 0)) {
    if (axisFingerDown_) {
      axisFingerDown_ = false;
      if (b->Pressed()) b->Release();
    }
    return;
  }
  if (!axisFingerDown_) {
    // The flag stays false, so a held axis tries again next frame and takes over once the button
    // is up.
    if (b->Pressed()) return;  // held by something else
    axisFingerDown_ = true;
    axisCenter_ = axisPosition_ = Vector2(0, 0);
    b->Press();
  }
  // The frame of the press already travels: at 3 cm/s and 1/60 s that is 0.05 cm, a value of 0.1
  // with amplitudeMax 0.5.
  axisPosition_ += axes * axisTravelSpeed_centimeterPerSecond * engine::Time::deltaTime();
}

Vector2 TouchButtonController_Stick::ValueOf(Vector2 v) const {
  const float length = glm::length(v);
  if (length <= 0) return {0, 0};
  if (clampToAmplitude && squareStick) {
    return {engine::Mathf::Clamp(v.x / amplitudeMax, -1.0f, 1.0f), engine::Mathf::Clamp(v.y / amplitudeMax, -1.0f, 1.0f)};
  }
  // Dividing by the larger of the two caps the length at 1 and keeps the direction: with
  // amplitudeMax 0.5, (3, 4) becomes (0.6, 0.8) and (0.1, 0) becomes (0.2, 0).
  if (clampToAmplitude) return v / std::max(length, amplitudeMax);
  return v / amplitudeMax;
}

void TouchButtonController_Stick::UpdateStick() {
  Button* b = button.get();
  if (!b || !b->Pressed()) {
    Stick = {0, 0};
    return;
  }
  if (axisFingerDown_) {
    Vector2 m = axisPosition_ - axisCenter_;
    if (keepTightStick && glm::length(m) >= amplitudeMax) axisCenter_ = axisPosition_ - glm::normalize(m) * amplitudeMax;
    Stick = ValueOf(axisPosition_ - axisCenter_);
    return;
  }
  TouchButtonController* controller = touchButtonController.get();
  if (!controller) {
    Stick = {0, 0};
    return;
  }
  if (keepTightStick) {
    const engine::Vector3 m = controller->TouchMovementFromStart_Centimeter();
    if (glm::length(m) >= amplitudeMax) {
      const Vector2 direction = glm::normalize(Vector2(m.x, m.y));
      // Puts the centre one amplitude behind the finger, converted because the start position is
      // in pixels.
      controller->SetStartTouchPosition(controller->CurrentTouchPosition() -
                                        direction * amplitudeMax * TouchUtility::CentimetersToPixel());
    }
  }
  // Read again, since the centre may just have moved.
  const engine::Vector3 v = controller->TouchMovementFromStart_Centimeter();
  Stick = ValueOf({v.x, v.y});
}

void TouchButtonController_Stick::MoveStickCenter(Vector2 movementInStickPercent) {
  if (axisFingerDown_) {
    axisCenter_ += movementInStickPercent * amplitudeMax;
    return;
  }
  TouchButtonController* controller = touchButtonController.get();
  if (!controller) return;
  controller->SetStartTouchPosition(controller->StartTouchPosition() +
                                    movementInStickPercent * amplitudeMax * TouchUtility::CentimetersToPixel());
}

void TouchButtonController_Stick::ResetStick() {
  if (axisFingerDown_) {
    // As for a finger: the press restarts where the virtual finger is.
    if (Button* b = button.get()) {
      // Cancel ends the press without the click that Release would give.
      b->Cancel();
      axisCenter_ = axisPosition_;
      b->Press();
    }
    UpdateStick();
    return;
  }
  TouchButtonController* controller = touchButtonController.get();
  if (!controller || !controller->IsTouched()) return;
  // Taken before CancelTouch ends this touch, because ForceStartTouch needs it to pick up the same
  // finger.
  const int index = controller->CurrentTouchIndex();
  controller->CancelTouch();
  UpdateStick();
  controller->ForceStartTouch(index, false);
  UpdateStick();
}

}  // namespace UniButton
