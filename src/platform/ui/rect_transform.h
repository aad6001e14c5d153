// Interface rectangles: RectTransform places an element inside its parent's rectangle by
// anchors, pivot, position and size; Rect is the axis-aligned rectangle they produce.
//
// A RectTransform stands beside the object's Transform and shares its numbers: the anchored
// position is the Transform's local position (x, y) and the element's scale is its local scale,
// so code that moves or scales a Transform moves or scales the interface element. Rotation is not
// applied to interface elements. An object under a canvas that has no RectTransform fills its
// parent's rectangle, offset by its local position.
//
// Units: a canvas measures its children in canvas units (window pixels divided by the canvas's
// scale factor); WorldRect() answers in window pixels, origin at the bottom left.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

class Canvas;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open on the far edges, so two touching rectangles never both contain a point.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // The overlap (zero-sized when there is none).
  Rect Intersect(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where an element's local space lies on screen: window pixel = origin + scale * local point.
// `rect` is the element's own rectangle in its local space (the pivot is the origin).
struct UiFrame {
  Rect rect;
  Vector2 origin{0, 0};
  Vector2 scale{1, 1};

  Vector2 ToPixels(Vector2 local) const { return origin + scale * local; }
  Vector2 ToLocal(Vector2 pixels) const { return (pixels - origin) / scale; }
  Rect PixelRect() const;
  // The frame of a child transform inside this one.
  UiFrame Child(const Transform& child) const;
  // The whole window at a scale: a root canvas's frame.
  static UiFrame Root(float scaleFactor);
  // The frame of any transform: the chain from its root canvas (or the screen when there is none).
  static UiFrame Of(const Transform& t);
};

class RectTransform final : public Component {
  SNOWROLL_COMPONENT("RectTransform")

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);

  // The element's rectangle in its own space (pivot at the origin), in canvas units.
  Rect rect() const;
  // The element's rectangle in window pixels.
  Rect WorldRect() const;
  // Makes the rectangle `size` long on one axis, keeping anchors and pivot.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  void VisitFields(FieldVisitor& v) override;

 private:
  friend struct UiFrame;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
};

struct RectTransformUtility {
  // Whether a window pixel lies inside the element's rectangle.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
  // The window pixel expressed in the element's local space (pivot at the origin).
  static Vector2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint);
  // Where the element's pivot is on screen, and moving it there (through its anchored position),
  // e.g. to send a sprite from one rectangle's space to another's.
  static Vector2 PivotScreenPoint(const RectTransform& rect);
  static void MovePivotToScreenPoint(RectTransform& rect, Vector2 screenPoint);
};

}  // namespace engine
