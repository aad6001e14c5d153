// ScrollRect: a vertical scroll view. Dragging moves its content inside the viewport, clamped
// so that the content never leaves a gap at either end; released with speed, it glides and slows.
#pragma once

#include "platform/core/event.h"
#include "platform/ui/drag_handlers.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  SNOWROLL_COMPONENT("ScrollRect")

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when empty
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second
  Event<Vector2> onValueChanged;    // the normalised position (x stays 0)

  // 0 shows the bottom of the content, 1 its top; outside [0, 1] when the content was moved past
  // an end by code.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // Window pixels per second.
  float velocity() const { return velocity_; }
  void StopMovement() { velocity_ = 0; }

  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&, Vector2 delta) override;
  void OnEndDrag(const PointerEventData&) override;
  void LateUpdate() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  RectTransform* View() const;
  // Moves the content by `pixels` upwards, clamped; returns how far it actually moved.
  float MoveContent(float pixels);
  // Moves the content by `pixels` upwards as asked and reports the new position; false when the
  // content's parent is squashed flat and nothing can move.
  bool Shift(float pixels);
  bool dragging_ = false;
  float velocity_ = 0;
};

}  // namespace engine::ui
