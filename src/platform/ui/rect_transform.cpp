/*
 * Turns anchors, pivot, position and size into rectangles by walking an element's ancestors.
 * UiFrame::Of collects the chain up to the root canvas, starts from the window's frame and applies
 * Child once per link, and the rectangle queries and screen conversions are built on the resulting
 * frame. Frames are computed afresh on each call, so a change to an anchor or a Transform shows in
 * the next query without any refresh.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace engine {

Rect Rect::Intersect(const Rect& o) const {
  const Vector2 lo = glm::max(min(), o.min());
  // Raising the far corner to at least the near one keeps the size from going negative: spans 0 to
  // 10 and 20 to 30 give lo 20 and hi 20, so width 0.
  const Vector2 hi = glm::max(lo, glm::min(max(), o.max()));
  return MinMax(lo, hi);
}

Rect UiFrame::PixelRect() const {
  // A negative scale mirrors the element; the rectangle itself stays well formed.
  const Vector2 a = ToPixels(rect.min()), b = ToPixels(rect.max());
  // Example: origin (200, 200), scale (-1, 1) and a 100 x 50 rectangle with its pivot at the
  // bottom left give corners (200, 200) and (100, 250), sorted into x 100, y 200, 100 x 50.
  return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

UiFrame UiFrame::Root(float scaleFactor) {
  // A zero or negative factor counts as 1, which also keeps the divisions below valid. At 0.5 a
  // 540 pixel wide window measures 1080 units.
  const float s = scaleFactor > 0 ? scaleFactor : 1.0f;
  UiFrame f;
  f.rect = {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
  f.scale = {s, s};
  return f;
}

UiFrame UiFrame::Child(const Transform& child) const {
  const RectTransform* rt = child.gameObject()->GetComponent<RectTransform>();
  // A plain transform stretches over its parent.
  const Vector2 anchorMin = rt ? rt->anchorMin_ : Vector2(0, 0);
  const Vector2 anchorMax = rt ? rt->anchorMax_ : Vector2(1, 1);
  const Vector2 pivot = rt ? rt->pivot_ : Vector2(0.5f, 0.5f);
  const Vector2 sizeDelta = rt ? rt->sizeDelta_ : Vector2(0, 0);
  const Vector3 position = child.localPosition();
  const Vector3 scale3 = child.localScale();

  const Vector2 cornerMin = rect.min() + anchorMin * rect.size();
  const Vector2 cornerMax = rect.min() + anchorMax * rect.size();
  // sizeDelta is added to the span between the anchors. With equal anchors it is the whole size;
  // anchors 0 to 1 in a 540 wide parent with a delta of -20 give 520.
  const Vector2 size = cornerMax - cornerMin + sizeDelta;
  const Vector2 pivotInParent = cornerMin + (cornerMax - cornerMin) * pivot + Vector2(position.x, position.y);

  UiFrame f;
  f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  // This uses the parent's scale only, so the child's own scale grows it about its pivot without
  // moving the pivot.
  f.origin = ToPixels(pivotInParent);
  f.scale = scale * Vector2(scale3.x, scale3.y);
  return f;
}

UiFrame UiFrame::Of(const Transform& t) {
  std::vector<const Transform*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* p = &t; p; p = p->parent()) {
    const Canvas* c = p->gameObject()->GetComponent<Canvas>();
    // The root canvas stays out of the chain because Root already stands for it; a canvas that is
    // not a root is treated like any other element.
    if (c && c->isRootCanvas()) {
      canvas = c;
      break;
    }
    chain.push_back(p);
  }
  UiFrame f = Root(canvas ? canvas->scaleFactor() : 1.0f);
  // The chain was gathered from the element upwards, so it is applied in reverse, outermost first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = f.Child(**it);
  return f;
}

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin_ = v; }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax_ = v; }
void RectTransform::SetPivot(Vector2 v) { pivot_ = v; }
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = transform()->localPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // The Transform's z is kept, as interface code sets only x and y.
  const Vector3 p = transform()->localPosition();
  transform()->SetLocalPosition({v.x, v.y, p.z});
}

Rect RectTransform::rect() const { return UiFrame::Of(*transform()).rect; }

Rect RectTransform::WorldRect() const { return UiFrame::Of(*transform()).PixelRect(); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Transform* parent = transform()->parent();
  const Vector2 parentSize = (parent ? UiFrame::Of(*parent) : UiFrame::Root(1.0f)).rect.size();
  // Solves the size formula of Child for sizeDelta: 300 wanted across half of a 540 parent stores
  // 300 - 270 = 30. A later change of the parent's size therefore changes the length again when
  // the anchors differ.
  sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parentSize[i];
}

void RectTransform::VisitFields(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("sizeDelta", sizeDelta_);
  // The position is stored in the Transform, so a copy goes through the visitor and is written
  // back to take up any new value.
  Vector2 position = anchoredPosition();
  v("anchoredPosition", position);
  SetAnchoredPosition(position);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  return rect.WorldRect().Contains(screenPoint);
}

Vector2 RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint) {
  return UiFrame::Of(*rect.transform()).ToLocal(screenPoint);
}

Vector2 RectTransformUtility::PivotScreenPoint(const RectTransform& rect) { return UiFrame::Of(*rect.transform()).origin; }

void RectTransformUtility::MovePivotToScreenPoint(RectTransform& rect, Vector2 screenPoint) {
  const Transform* parent = rect.transform()->parent();
  const Vector2 parentScale = (parent ? UiFrame::Of(*parent) : UiFrame::Root(1.0f)).scale;
  if (parentScale.x == 0 || parentScale.y == 0) return;
  // The pixel distance is divided by the parent's scale because the anchored position is in the
  // parent's units: 80 pixels under a scale of 2 is a move of 40. A parent scaled to zero returned
  // above, leaving the element in place.
  rect.SetAnchoredPosition(rect.anchoredPosition() + (screenPoint - PivotScreenPoint(rect)) / parentScale);
}

}  // namespace engine
