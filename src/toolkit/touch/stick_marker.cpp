/*
 * Works out each frame where a stick's centre and knob belong in screen pixels and moves the
 * markers there. The label and the event log are touched only when the result differs from the
 * last one shown.
 */
#include "toolkit/touch/stick_marker.h"

#include <cstdio>

#include "platform/core/event_log.h"
#include "toolkit/touch/touch_utility.h"

namespace UniButton {

void StickMarker::Start() {
  // Has to be read before LateUpdate first moves the marker, or its placed position is lost.
  if (center) rest_ = engine::RectTransformUtility::PivotScreenPoint(*center);
  centerAt_ = knobAt_ = rest_;
}

void StickMarker::LateUpdate() {
  TouchButtonController_Stick* s = stick.get();
  if (!s) return;
  const bool pressed = s->Pressed();
  const TouchButtonController* controller = s->touchButtonController.get();
  // A stick driven by keys is pressed without a finger, so there is no touch start to centre on.
  const bool fingerHeld = pressed && !s->IsAxisDriven() && controller;
  centerAt_ = fingerHeld ? controller->StartTouchPosition() : rest_;
  // For example, Stick.x 0.5 with amplitudeMax 2 cm at 40 pixels per cm puts the knob 40 pixels
  // right.
  knobAt_ = centerAt_ + s->Stick * s->amplitudeMax * TouchUtility::CentimetersToPixel();
  if (center) engine::RectTransformUtility::MovePivotToScreenPoint(*center, centerAt_);
  if (knob) engine::RectTransformUtility::MovePivotToScreenPoint(*knob, knobAt_);

  const Shown now{s->Stick, knobAt_, centerAt_, pressed};
  // shownOnce_ lets the first frame through even if it equals a default Shown.
  if (shownOnce_ && now == shown_) return;
  shownOnce_ = true;
  shown_ = now;
  if (label) {
    char text[64];
    std::snprintf(text, sizeof text, "x %.2f   y %.2f", s->Stick.x, s->Stick.y);
    label->SetText(text);
  }
  if (!engine::EventLog::Enabled()) return;
  engine::EventLog::Record("stickMarker", {{"stick", s->gameObject()->name},
                                           {"x", s->Stick.x},
                                           {"y", s->Stick.y},
                                           {"knobX", knobAt_.x},
                                           {"knobY", knobAt_.y},
                                           {"centerX", centerAt_.x},
                                           {"centerY", centerAt_.y},
                                           {"pressed", pressed}});
}

}  // namespace UniButton
