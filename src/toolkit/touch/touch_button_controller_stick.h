// TouchButtonController_Stick: the virtual stick, a 2D value that follows the finger's drag from
// where it touched down, in centimetres of glass divided by `amplitudeMax`.
//
// The centre lives in the controller's start position, so moving it (MoveStickCenter, the tight
// stick dragging it behind the finger) is moving that start position.
//
// Keys and game controllers steer through the same stick: a StickAxisInput (the input mapping's
// InputMappingStickAxes) stands for a finger while no real finger holds the stick. Holding an
// axis presses the stick's button and moves that virtual finger at
// `axisTravelSpeed_centimeterPerSecond` times the axis value, so steering code sees exactly what a
// finger would give it: a press, travel from the press point, MoveStickCenter and ResetStick
// working on that travel, and a release when the axis lets go. A real finger always wins.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller.h"

namespace UniButton {

// Something that gives the stick two axes in -1..1 while no finger holds it.
class StickAxisInput : public engine::Component {
 public:
  virtual engine::Vector2 ReadAxes() const = 0;
};

class TouchButtonController_Stick final : public engine::Component {
  SNOWROLL_COMPONENT("TouchButtonController_Stick")

 public:
  engine::Ref<TouchButtonController> touchButtonController;
  float amplitudeMax = 0.5f;  // centimetres of drag for a full value of 1
  bool clampToAmplitude = true;
  bool keepTightStick = true;
  bool squareStick = false;
  engine::Ref<Button> button;  // the controller's controlledButton, taken at creation
  engine::Vector2 Stick{0, 0};
  engine::Ref<StickAxisInput> axisInput;  // none: only fingers move the stick
  float axisTravelSpeed_centimeterPerSecond = 3;

  // The controller's button is down (read through the controller at each call).
  bool Pressed() const;
  // Shifts the centre by the fraction of amplitudeMax on each axis (1 = one full amplitude).
  void MoveStickCenter(engine::Vector2 movementInStickPercent);
  // Re-centres the stick under the finger that is down now: the value becomes zero at once.
  void ResetStick();
  // The axis input's virtual finger holds the stick.
  bool IsAxisDriven() const { return axisFingerDown_; }

  void Awake() override;
  void Update() override;
  SNOWROLL_FIELDS(engine::Component, touchButtonController, amplitudeMax, clampToAmplitude, keepTightStick,
                  squareStick, button, Stick, axisInput, axisTravelSpeed_centimeterPerSecond)

 private:
  void UpdateAxisFinger();
  void UpdateStick();
  // The value for a movement `v` from the centre, in centimetres.
  engine::Vector2 ValueOf(engine::Vector2 v) const;

  // The virtual finger of the axis input, in centimetres from where it went down.
  bool axisFingerDown_ = false;
  engine::Vector2 axisCenter_{0, 0};
  engine::Vector2 axisPosition_{0, 0};
};

}  // namespace UniButton
