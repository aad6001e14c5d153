// Touch zones: where a touch controller accepts a touch to start.
//
// A zone answers ContainsScreenPoint for a screen pixel (origin bottom left). It looks through its
// own camera, or the main camera when none is set; without any camera it answers outside. Kinds:
//   TouchZone_ScreenRectangle      a rectangle in screen units, docked in the camera's pixel rect
//   TouchZone_Circle               a disc, ring or sector on a transform's plane
//   TouchZone_TransformedRectangle a rectangle on the zone's own transform's plane
//   TouchZone_RectangleShape       the rectangle of a RectangleShape component
//   TouchZone_TransformedPolygon   a convex polygon on a transform's plane
//   TouchZone_Collider             a physics collider hit by the ray through the point
//   TouchZone_RectTransform        an interface rectangle
// Plane kinds cast the ray from the camera through the point onto the plane through the
// transform's position, facing backward, and test the hit in the transform's local frame (y up).
#pragma once

#include <deque>
#include <vector>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace UniButton {

// ---- screen units ------------------------------------------------------------------------------

enum class EScreenScalarUnit {
  Pixel = 0,
  ScreenPercent = 1,
  ScreenHeightPercent = 2,
  ScreenWidthPercent = 3,
  ScreenMaxDimensionPercent = 4,
  ScreenMinDimensionPercent = 5
};
SNOWROLL_ENUM(EScreenScalarUnit, Pixel, ScreenPercent, ScreenHeightPercent, ScreenWidthPercent,
              ScreenMaxDimensionPercent, ScreenMinDimensionPercent)
// Which dimension a ScreenPercent value is a percentage of.
enum class EScreenScalarOrientation { Height = 0, Width = 1 };
SNOWROLL_ENUM(EScreenScalarOrientation, Height, Width)
enum class EScreenDocking { BottomLeft = 0, BottomRight = 1, TopLeft = 2, TopRight = 3, Center = 4 };
SNOWROLL_ENUM(EScreenDocking, BottomLeft, BottomRight, TopLeft, TopRight, Center)

struct ScreenScalarUtility {
  // A value in `unit` as pixels of the rectangle `R`.
  static float ToPixel(float s, EScreenScalarUnit unit, EScreenScalarOrientation orientation, const engine::Rect& R);
  // One coordinate docked in R: its left/right (Width) or bottom/top (Height) edge plus or minus
  // the converted offset, or R's centre plus the offset for Center.
  static float GetScreenPointCoordinateInPixel(float s, EScreenScalarUnit unit, EScreenScalarOrientation orientation,
                                               EScreenDocking docking, const engine::Rect& R);
};

struct ScreenRectangle {
  engine::Vector4 rectangle{0, 0, 0, 0};  // x, y, width, height in unit `t`
  EScreenScalarUnit t = EScreenScalarUnit::Pixel;  // the unit
  EScreenDocking docking = EScreenDocking::BottomLeft;
  // The rectangle in pixels of R: x and width along the width, y and height along the height.
  engine::Rect GetRectInPixel(const engine::Rect& R) const;
  SNOWROLL_RECORD_FIELDS(rectangle, t, docking)
};

// ---- shapes on a plane ---------------------------------------------------------------------------

// A rectangle by its centre and size.
struct Rectangle {
  float x = 0, y = 0;
  float width = 1, height = 1;
  bool Contains(engine::Vector2 p) const;
  SNOWROLL_RECORD_FIELDS(x, y, width, height)
};

struct Circle2D {
  float radius = 1;
  float innerRadius = 0;
  float angle = 180;  // degrees either side of the local up axis
  bool Contains(engine::Vector2 p) const;
  SNOWROLL_RECORD_FIELDS(radius, innerRadius, angle)
};

struct Circle2DWithTransform {
  engine::Ref<engine::Transform> polygonXYPlaneTransform;
  Circle2D circle2D;
  SNOWROLL_RECORD_FIELDS(polygonXYPlaneTransform, circle2D)
};

enum class EPolygonPrimitive { Square = 0 };
SNOWROLL_ENUM(EPolygonPrimitive, Square)

struct Polygon2D {
  static std::vector<engine::Vector2> PrimitiveVertices(EPolygonPrimitive primitive);
  // Clockwise in the local frame (y up).
  std::vector<engine::Vector2> vertices = PrimitiveVertices(EPolygonPrimitive::Square);
  // Convex test: for every edge (vertex i+1 to vertex i, wrapping) the point lies strictly on its
  // inner side, or within `tolerance` of it when the tolerance is positive. A point on an edge is
  // outside at tolerance 0. Fewer than three vertices enclose nothing.
  bool ContainsConvex(engine::Vector2 p, float tolerance = 0) const;
  SNOWROLL_RECORD_FIELDS(vertices)
};

struct Polygon2DWithTransform {
  engine::Ref<engine::Transform> polygonXYPlaneTransform;
  Polygon2D polygon2D;
  SNOWROLL_RECORD_FIELDS(polygonXYPlaneTransform, polygon2D)
};

// The ray from `camera` through `screenPoint` onto the plane of `plane` (through its position,
// facing backward; the world's z = 0 plane facing -z when null), in the plane transform's local
// frame. False when the ray misses the plane.
bool CastOntoPlane(const engine::Camera& camera, engine::Vector2 screenPoint, const engine::Transform* plane,
                   engine::Vector2& local);

// A rectangle that other components (zones, editors) share.
class RectangleShape final : public engine::Component {
  SNOWROLL_COMPONENT("RectangleShape")

 public:
  Rectangle rectangle;
  SNOWROLL_FIELDS(engine::Component, rectangle)
};

// ---- zones ---------------------------------------------------------------------------------------

class TouchZoneBase : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;  // the main camera when empty

  bool ContainsScreenPoint(engine::Vector2 point) const;
  // The camera the zone looks through, or null.
  engine::Camera* ZoneCamera() const;
  SNOWROLL_FIELDS(engine::Component, camera)

 protected:
  virtual bool Contains(const engine::Camera& camera, engine::Vector2 point) const = 0;
};

class TouchZone_ScreenRectangle final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_ScreenRectangle")

 public:
  ScreenRectangle screenRectangle;  // zero-sized by default: contains nothing
  SNOWROLL_FIELDS(TouchZoneBase, screenRectangle)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

class TouchZone_Circle final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_Circle")

 public:
  Circle2DWithTransform circle;
  SNOWROLL_FIELDS(TouchZoneBase, circle)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

class TouchZone_TransformedRectangle final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_TransformedRectangle")

 public:
  Rectangle rectangle;
  SNOWROLL_FIELDS(TouchZoneBase, rectangle)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

class TouchZone_RectangleShape final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_RectangleShape")

 public:
  engine::Ref<RectangleShape> rectangleShape;  // without one the zone is empty
  bool invertZone = false;
  SNOWROLL_FIELDS(TouchZoneBase, rectangleShape, invertZone)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

class TouchZone_TransformedPolygon final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_TransformedPolygon")

 public:
  Polygon2DWithTransform polygon;
  SNOWROLL_FIELDS(TouchZoneBase, polygon)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

// The settings of a physics ray cast that collider zones share through TouchColliderManager.
struct TouchColliderRaycastParameters {
  int layerMask = engine::Physics::DefaultRaycastLayers;
  bool firstHitOnly = false;  // a single nearest hit (or none) instead of every hit
  bool useMaxDistance = false;
  float maxDistance = 1000;
  friend bool operator==(const TouchColliderRaycastParameters&, const TouchColliderRaycastParameters&) = default;
  SNOWROLL_RECORD_FIELDS(layerMask, firstHitOnly, useMaxDistance, maxDistance)
};

class TouchZone_Collider final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_Collider")

 public:
  engine::Ref<engine::Collider> colliderComponent;  // without one the zone is empty
  bool invertZone = false;
  // Through the scene's per-frame ray-cast cache (falls back to a direct test without a manager).
  bool useTouchColliderRaycastManager = false;
  TouchColliderRaycastParameters raycastParameters;
  SNOWROLL_FIELDS(TouchZoneBase, colliderComponent, invertZone, useTouchColliderRaycastManager, raycastParameters)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

class TouchZone_RectTransform final : public TouchZoneBase {
  SNOWROLL_COMPONENT("TouchZone_RectTransform")

 public:
  engine::Ref<engine::RectTransform> rectTransform;  // without one the zone is empty
  bool invertZone = false;
  SNOWROLL_FIELDS(TouchZoneBase, rectTransform, invertZone)

 protected:
  bool Contains(const engine::Camera& camera, engine::Vector2 point) const override;
};

// The per-frame ray-cast cache: collider zones that ask the same ray with the same parameters in
// one frame share one physics ray cast. The cache is dropped at the first request of a new frame.
class TouchColliderManager final : public UniSingleton::Singleton<TouchColliderManager> {
  SNOWROLL_COMPONENT("TouchColliderManager")

 public:
  // The hits, nearest first. Valid until the end of the frame.
  const std::vector<engine::RaycastHit>& Raycast(const engine::Ray& ray, const TouchColliderRaycastParameters& parameters);
  // Physics ray casts made so far (the cache's misses).
  int physicsRaycastCount() const { return physicsRaycastCount_; }

 private:
  struct Entry {
    engine::Ray ray;
    TouchColliderRaycastParameters parameters;
    std::vector<engine::RaycastHit> hits;
  };
  std::deque<Entry> cache_;  // stable addresses: earlier answers stay valid
  int cacheFrame_ = -1;
  int physicsRaycastCount_ = 0;
};

}  // namespace UniButton
