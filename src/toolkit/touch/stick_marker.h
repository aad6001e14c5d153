// StickMarker: shows a stick on screen, for test scenes and tuning. A centre marker sits on the
// stick's centre and a knob where the stick's value puts it: centre + Stick x amplitudeMax in
// pixels, so with an unclamped stick the knob is under the finger and with a clamped one it
// stays on the amplitude ring. While the stick is idle (or held by keys) the centre is where the
// centre marker was placed in the scene.
//
// An optional label shows the value ("x 0.50   y -1.00").
//
// Every change of the knob is also recorded as a "stickMarker" game event (stick, x, y, knobX,
// knobY, centerX, centerY, pressed), so a scripted drag can be checked against the picture.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/touch/touch_button_controller_stick.h"

namespace UniButton {

class StickMarker final : public engine::Component {
  SNOWROLL_COMPONENT("StickMarker")

 public:
  engine::Ref<TouchButtonController_Stick> stick;
  engine::Ref<engine::RectTransform> knob;
  engine::Ref<engine::RectTransform> center;
  engine::Ref<engine::ui::Text> label;

  // Where the markers are, in screen pixels, as of the last frame.
  engine::Vector2 KnobScreenPosition() const { return knobAt_; }
  engine::Vector2 CenterScreenPosition() const { return centerAt_; }

  void Start() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, stick, knob, center, label)

 private:
  engine::Vector2 rest_{0, 0};
  engine::Vector2 knobAt_{0, 0}, centerAt_{0, 0};
  // What was last shown and recorded.
  struct Shown {
    engine::Vector2 stick, knob, center;
    bool pressed = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown shown_;
  bool shownOnce_ = false;
};

}  // namespace UniButton
