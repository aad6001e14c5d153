// Physics: the static facade game code calls for gravity, layers and queries.
//
// Queries read the physics of World::Current(). They see every transform change made so far
// (a teleported body or collider is found at its new place at once), never pass through Bullet
// types, and return results sorted nearest first (ties by creation order), so the same scene
// always answers the same way. A query's layer mask sets objects aside before their shapes are
// tested, so what lies on other layers (a terrain's many triangles under a look for trees) costs
// next to nothing. Layer names and the collision matrix come from
// data/physics/layers.json the first time layers are used; a missing or bad file leaves the
// built-in names and a matrix in which every layer collides with every other.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// How AddForce changes a body's velocity: Force and Acceleration act over the physics step,
// Impulse and VelocityChange at once. Force and Impulse are divided by the mass.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// One hit of a ray or sweep. `collider` is valid for the rest of the step; do not keep it.
// A sweep that starts inside a collider reports it at distance 0 with the normal facing back
// along the sweep.
struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

// An axis-aligned box in world space.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const;
};

struct LayerMask {
  static constexpr int kLayerCount = 32;
  // The layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" when unnamed or out of range.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
};

struct Physics {
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  // Rays and sweeps asked for an unlimited length stop this far away.
  static constexpr float kMaxQueryDistance = 100000.0f;

  static Vector3 gravity();
  static void SetGravity(const Vector3& value);
  // Whether queries with QueryTriggerInteraction::UseGlobal see triggers (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // Layer collision matrix; symmetric. Changes apply from the next step and to every world.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Replaces layer names and the matrix from a JSON text (see data/physics/layers.json).
  // A malformed text is refused with a log line and changes nothing; returns whether it applied.
  static bool LoadLayerSettings(std::string_view jsonText);

  // Rays. `direction` need not be unit length; a zero direction hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
  }
  // Every collider the ray crosses, one hit each (its nearest), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // Sweeps: every collider the shape touches from its start pose to the end of the path,
  // including those it overlaps at the start (distance 0), one hit each, nearest first.
  // A zero direction or length is an overlap test at the start pose.
  static std::vector<RaycastHit> SphereCastAll(
      const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> BoxCastAll(
      const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
      const Quaternion& orientation = Quaternion(1, 0, 0, 0), float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  // The nearest hit of the same sweeps.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hitInfo, const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

  // Colliders touching the shape, in creation order.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = Quaternion(1, 0, 0, 0),
      int layerMask = AllLayers,
      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
};

// Registers Rigidbody, the colliders, the joints and Ragdoll with the component registry.
void RegisterPhysicsComponents();

}  // namespace engine
