/*
 * Decides whether a screen point lies inside a touch zone. ContainsScreenPoint picks the zone's
 * camera or the main one and passes it to the zone's own Contains; with no camera the answer is
 * false, even for an inverted zone. Some zones compare pixels directly, while others cast the
 * point onto a plane with CastOntoPlane and test a flat shape in that plane's local units.
 * Collider zones cast a physics ray, optionally through a per-frame cache that they share.
 */
#include "toolkit/touch/touch_zones.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace UniButton {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// ---- screen units ------------------------------------------------------------------------------

float ScreenScalarUtility::ToPixel(float s, EScreenScalarUnit unit, EScreenScalarOrientation orientation, const Rect& R) {
  switch (unit) {
    case EScreenScalarUnit::Pixel: return s;
    case EScreenScalarUnit::ScreenPercent:
      // The one unit that depends on orientation: 50 means 270 pixels across a 540 x 960 screen
      // but 480 pixels up it.
      return s * 0.01f * (orientation == EScreenScalarOrientation::Height ? R.height : R.width);
    case EScreenScalarUnit::ScreenHeightPercent: return s * 0.01f * R.height;
    case EScreenScalarUnit::ScreenWidthPercent: return s * 0.01f * R.width;
    case EScreenScalarUnit::ScreenMaxDimensionPercent: return s * 0.01f * (R.height > R.width ? R.height : R.width);
    case EScreenScalarUnit::ScreenMinDimensionPercent: return s * 0.01f * (R.height < R.width ? R.height : R.width);
  }
  return s;
}

float ScreenScalarUtility::GetScreenPointCoordinateInPixel(float s, EScreenScalarUnit unit,
                                                           EScreenScalarOrientation orientation, EScreenDocking docking,
                                                           const Rect& R) {
  const float offset = ToPixel(s, unit, orientation, R);
  const bool horizontal = orientation == EScreenScalarOrientation::Width;
  if (docking == EScreenDocking::Center) return (horizontal ? R.center().x : R.center().y) + offset;
  if (horizontal) {
    const bool right = docking == EScreenDocking::BottomRight || docking == EScreenDocking::TopRight;
    // Offsets from a docked edge point inward. With R starting at 0 and 540 wide, an offset of 10
    // gives 530 when docked right and 10 when docked left.
    return right ? R.xMax() - offset : R.xMin() + offset;
  }
  const bool top = docking == EScreenDocking::TopLeft || docking == EScreenDocking::TopRight;
  return top ? R.yMax() - offset : R.yMin() + offset;
}

// The rectangle's z and w hold width and height. For edge docking, x and y are the gaps between
// the docked edges and the nearest sides: docked right on a 540-wide area, a gap of 10 and a width
// of 100 put out.x at 430, so the right side ends at 530.
Rect ScreenRectangle::GetRectInPixel(const Rect& R) const {
  using O = EScreenScalarOrientation;
  const float x = ScreenScalarUtility::ToPixel(rectangle.x, t, O::Width, R);
  const float y = ScreenScalarUtility::ToPixel(rectangle.y, t, O::Height, R);
  const float width = ScreenScalarUtility::ToPixel(rectangle.z, t, O::Width, R);
  const float height = ScreenScalarUtility::ToPixel(rectangle.w, t, O::Height, R);
  Rect out{0, 0, width, height};
  switch (docking) {
    case EScreenDocking::BottomLeft: out.x = R.xMin() + x; out.y = R.yMin() + y; break;
    case EScreenDocking::BottomRight: out.x = R.xMax() - (x + width); out.y = R.yMin() + y; break;
    case EScreenDocking::TopLeft: out.x = R.xMin() + x; out.y = R.yMax() - (y + height); break;
    case EScreenDocking::TopRight: out.x = R.xMax() - (x + width); out.y = R.yMax() - (y + height); break;
    case EScreenDocking::Center:
      out.x = R.center().x - (x + width / 2);
      out.y = R.center().y - (y + height / 2);
      break;
  }
  return out;
}

// ---- shapes --------------------------------------------------------------------------------------

bool Rectangle::Contains(Vector2 p) const {
  // Here x and y are the centre, not a corner, and points on the border count as inside.
  return std::abs(p.x - x) <= width * 0.5f && std::abs(p.y - y) <= height * 0.5f;
}

// Accepts a ring sector around the local up axis, borders included. The angle is measured to
// either side of up, so 60 covers 120 degrees in total: at a fitting distance (1, 1) is 45 degrees
// off and inside, (1, 0) is 90 degrees off and outside.
bool Circle2D::Contains(Vector2 p) const {
  const float distance = glm::length(p);
  if (distance < innerRadius || distance > radius) return false;
  if (angle >= 180) return true;
  // The angle from the local up axis; the centre itself counts as on the axis.
  const float fromUp = distance > 0 ? std::atan2(std::abs(p.x), p.y) * engine::Mathf::Rad2Deg : 0.0f;
  return fromUp <= angle;
}

std::vector<Vector2> Polygon2D::PrimitiveVertices(EPolygonPrimitive primitive) {
  switch (primitive) {
    // The corners run clockwise, as ContainsConvex requires.
    case EPolygonPrimitive::Square: return {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  }
  return {};
}

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  // Clamping keeps the nearest point on the segment and not on its endless line. A segment of zero
  // length is treated as the point a, which avoids dividing by zero.
  const float t = lengthSquared > 0 ? engine::Mathf::Clamp01(glm::dot(p - a, ab) / lengthSquared) : 0.0f;
  return glm::length(p - (a + ab * t));
}
}  // namespace

// Walks each edge backwards, so for clockwise corners the inside lies to the left and gives a
// positive cross product. Counterclockwise corners would reject every inner point. A point exactly
// on an edge yields 0 and is outside unless the tolerance admits it.
bool Polygon2D::ContainsConvex(Vector2 p, float tolerance) const {
  const size_t n = vertices.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 begin = vertices[(i + 1) % n];
    const Vector2 end = vertices[i];
    if (Cross(end - begin, p - begin) > 0) continue;
    // Forgives this edge only; the remaining ones must still pass. Beyond a corner, both failing
    // edges have to be within the tolerance.
    if (tolerance > 0 && DistanceToSegment(p, begin, end) <= tolerance) continue;
    return false;
  }
  return true;
}

// Intersects the ray through a screen point with the plane's local XY plane, or with the world's
// when plane is null. On failure local is left untouched, so callers must check the result or set
// a value first.
bool CastOntoPlane(const engine::Camera& camera, Vector2 screenPoint, const engine::Transform* plane, Vector2& local) {
  const engine::Ray ray = camera.ScreenPointToRay(Vector3(screenPoint, 0));
  const Vector3 origin = plane ? plane->position() : Vector3(0, 0, 0);
  const Vector3 normal = plane ? -plane->forward() : Vector3(0, 0, -1);
  const float facing = glm::dot(ray.direction, normal);
  // A ray almost parallel to the plane would divide by nearly zero below.
  if (std::abs(facing) < 1e-6f) return false;
  // For a ray from z = -10 along +z and the world plane, facing is -1 and the dot product -10, so
  // the distance is 10. A negative result means that the plane lies behind the ray.
  const float distance = glm::dot(origin - ray.origin, normal) / facing;
  if (distance < 0) return false;
  const Vector3 hit = ray.GetPoint(distance);
  // Local coordinates include the plane's rotation and scale, so a shape's size follows its
  // transform.
  const Vector3 p = plane ? plane->InverseTransformPoint(hit) : hit;
  local = {p.x, p.y};
  return true;
}

// ---- zones ---------------------------------------------------------------------------------------

engine::Camera* TouchZoneBase::ZoneCamera() const { return camera ? camera.get() : engine::Camera::main(); }

bool TouchZoneBase::ContainsScreenPoint(Vector2 point) const {
  const engine::Camera* c = ZoneCamera();
  return c && Contains(*c, point);
}

bool TouchZone_ScreenRectangle::Contains(const engine::Camera& c, Vector2 point) const {
  // pixelRect packs x, y, width and height into one vector, so percentages refer to the camera's
  // viewport and not to the whole screen.
  const engine::Vector4 r = c.pixelRect();
  return screenRectangle.GetRectInPixel(Rect{r.x, r.y, r.z, r.w}).Contains(point);
}

bool TouchZone_Circle::Contains(const engine::Camera& c, Vector2 point) const {
  Vector2 local(0, 0);  // a ray that misses the plane tests the plane's origin
  CastOntoPlane(c, point, circle.polygonXYPlaneTransform.get(), local);
  return circle.circle2D.Contains(local);
}

bool TouchZone_TransformedRectangle::Contains(const engine::Camera& c, Vector2 point) const {
  Vector2 local;
  // The order matters: local has a value only after a successful cast.
  return CastOntoPlane(c, point, transform(), local) && rectangle.Contains(local);
}

bool TouchZone_RectangleShape::Contains(const engine::Camera& c, Vector2 point) const {
  const RectangleShape* shape = rectangleShape.get();
  // Leaves before the inversion, so an inverted zone with no shape set does not cover the whole
  // screen.
  if (!shape) return false;
  Vector2 local;
  const bool inside = CastOntoPlane(c, point, shape->transform(), local) && shape->rectangle.Contains(local);
  // A ray that misses the plane counts as outside, which an inverted zone turns into a hit.
  return inside != invertZone;
}

bool TouchZone_TransformedPolygon::Contains(const engine::Camera& c, Vector2 point) const {
  Vector2 local;
  return CastOntoPlane(c, point, polygon.polygonXYPlaneTransform.get(), local) &&
         polygon.polygon2D.ContainsConvex(local);
}

bool TouchZone_Collider::Contains(const engine::Camera& c, Vector2 point) const {
  const engine::Collider* target = colliderComponent.get();
  if (!target) return false;
  const engine::Ray ray = c.ScreenPointToRay(Vector3(point, 0));
  bool hit = false;
  TouchColliderManager* cache = useTouchColliderRaycastManager ? TouchColliderManager::Instance() : nullptr;
  if (cache) {
    // The cached cast sees the whole scene: with firstHitOnly set, a collider in front hides the
    // target. The direct cast below tests the target alone and does not use raycastParameters.
    for (const engine::RaycastHit& h : cache->Raycast(ray, raycastParameters)) hit = hit || h.collider == target;
  } else {
    engine::RaycastHit h;
    hit = target->Raycast(ray.origin, ray.direction, h, engine::Mathf::Infinity);
  }
  return hit != invertZone;
}

bool TouchZone_RectTransform::Contains(const engine::Camera&, Vector2 point) const {
  const engine::RectTransform* rect = rectTransform.get();
  if (!rect) return false;
  return engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, point) != invertZone;
}

// ---- ray-cast cache ------------------------------------------------------------------------------

const std::vector<engine::RaycastHit>& TouchColliderManager::Raycast(const engine::Ray& ray,
                                                                      const TouchColliderRaycastParameters& parameters) {
  const int frame = engine::Time::frameCount();
  // Colliders and cameras can move between frames, so results do not outlive the frame they were
  // cast in.
  if (frame != cacheFrame_) {
    cache_.clear();
    cacheFrame_ = frame;
  }
  for (const Entry& e : cache_) {
    if (e.ray.origin == ray.origin && e.ray.direction == ray.direction && e.parameters == parameters) return e.hits;
  }
  // Counts real casts only; queries answered from the cache have already returned.
  ++physicsRaycastCount_;
  const float distance = parameters.useMaxDistance ? parameters.maxDistance : engine::Mathf::Infinity;
  Entry entry{ray, parameters, {}};
  if (parameters.firstHitOnly) {
    engine::RaycastHit hit;
    // A miss leaves the list empty, and that empty entry is cached too, so the same miss is not
    // cast again this frame.
    if (engine::Physics::Raycast(ray, hit, distance, parameters.layerMask)) entry.hits.push_back(hit);
  } else {
    entry.hits = engine::Physics::RaycastAll(ray.origin, ray.direction, distance, parameters.layerMask);
  }
  cache_.push_back(std::move(entry));
  // The entry has been moved from, so the hits must be read from the cache.
  return cache_.back().hits;
}

}  // namespace UniButton
