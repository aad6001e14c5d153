/*
 * Scrolls content vertically by comparing its window rectangle with the view's and shifting its
 * anchored position. Drags and the glide go through MoveContent, which clamps, while setting the
 * normalised position calls Shift directly and may pass an end. A drag records the speed that
 * LateUpdate uses up after release.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/time.h"

namespace engine::ui {

RectTransform* ScrollRect::View() const { return viewport ? viewport.get() : GetComponent<RectTransform>(); }

float ScrollRect::verticalNormalizedPosition() const {
  const RectTransform* view = View();
  if (!content || !view) return 0;
  const Rect c = content->WorldRect(), v = view->WorldRect();
  if (c.height <= v.height) return v.yMin() > c.yMin() ? 1.0f : 0.0f;
  // With content 300 high in a view of 100 and its bottom 50 below the view's, this is 50 / 200 =
  // 0.25.
  return (v.yMin() - c.yMin()) / (c.height - v.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  const RectTransform* view = View();
  if (!content || !view) return;
  const Rect c = content->WorldRect(), v = view->WorldRect();
  const float wantedBottom = v.yMin() - value * (c.height - v.height);
  Shift(wantedBottom - c.yMin());
}

bool ScrollRect::Shift(float pixels) {
  const Transform* parent = content->transform()->parent();
  const float scale = parent ? UiFrame::Of(*parent).scale.y : 1.0f;
  if (scale == 0) return false;
  Vector2 p = content->anchoredPosition();
  // The distance is in window pixels but the position is in the parent's units, hence the
  // division.
  p.y += pixels / scale;
  content->SetAnchoredPosition(p);
  onValueChanged.Invoke({0, verticalNormalizedPosition()});
  return true;
}

float ScrollRect::MoveContent(float pixels) {
  const RectTransform* view = View();
  if (!content || !view) return 0;
  const Rect c = content->WorldRect(), v = view->WorldRect();
  // Content shorter than the view stays pinned to the top; taller content may not uncover either end.
  const float lo = v.yMax() - c.yMax();
  const float hi = c.height <= v.height ? lo : v.yMin() - c.yMin();
  // Content already past an end has a range without 0, so even a tiny move brings it back.
  const float moved = Mathf::Clamp(pixels, std::min(lo, hi), std::max(lo, hi));
  return moved != 0 && Shift(moved) ? moved : 0;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollRect::OnDrag(const PointerEventData&, Vector2 delta) {
  if (!vertical) return;
  const float moved = MoveContent(delta.y);
  const float dt = Time::unscaledDeltaTime();
  // Speed comes from the distance actually moved, so pulling against an end leaves no glide.
  velocity_ = dt > 0 ? moved / dt : 0;
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (dragging_) return;
  if (!inertia || std::abs(velocity_) < 1) {
    velocity_ = 0;
    return;
  }
  const float dt = Time::unscaledDeltaTime();
  const float wanted = velocity_ * dt;
  const float moved = MoveContent(wanted);
  // Reaching an end stops the glide.
  velocity_ = std::abs(moved) + 1e-3f < std::abs(wanted) ? 0 : velocity_ * std::pow(decelerationRate, dt);
}

void ScrollRect::VisitFields(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("vertical", vertical);
  v("inertia", inertia);
  v("decelerationRate", decelerationRate);
}

}  // namespace engine::ui
