// Colliders: the shapes that bodies, triggers and queries see.
//
// A collider on an object with a Rigidbody (itself or a parent) moves with that body; without
// one it is static, though game code may still move it (the move counts as a teleport). Solid
// box, sphere and capsule colliders of a body form its shape together; a trigger never pushes
// anything, it only reports contacts. Sizes follow the transform's lossy scale at every step and
// query, so a ball that grows or an item that shrinks to nothing keeps a valid shape (each scale
// component is kept at least kMinScale away from zero). Enabling or disabling a collider takes
// effect at once, also inside a contact callback: its pairs are dropped without an exit event.
// A change of an object's layer is seen by the next step and the next query (layer is a plain
// field: physics reads it where pairs meet and where queries hit).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/terrain_data.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct ColliderProxy;
}

class Collider : public Component {
 public:
  static constexpr float kMinScale = 1e-4f;

  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  // The nearest Rigidbody on this object or a parent that takes part in physics; null when static.
  Rigidbody* attachedRigidbody() const;
  // World bounds of the shape as physics sees it; empty (centre at the transform) when disabled.
  Bounds bounds() const;
  // A ray against this collider only.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance) const;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;
  // Tells physics that a size field changed.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  bool isTrigger_ = false;
  physics_detail::ColliderProxy* proxy_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

class BoxCollider final : public Collider {
  SNOWROLL_COMPONENT("BoxCollider")

 public:
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& value);
  void VisitFields(FieldVisitor& v) override;

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
  SNOWROLL_COMPONENT("SphereCollider")

 public:
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  // In the object's space: the world radius is this times the largest scale component.
  float radius() const { return radius_; }
  void SetRadius(float value);
  void VisitFields(FieldVisitor& v) override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
  SNOWROLL_COMPONENT("CapsuleCollider")

 public:
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);
  float radius() const { return radius_; }
  void SetRadius(float value);
  // End to end, caps included; never less than twice the radius.
  float height() const { return height_; }
  void SetHeight(float value);
  // The axis of the capsule: 0 x, 1 y, 2 z.
  int direction() const { return direction_; }
  void SetDirection(int value);
  void VisitFields(FieldVisitor& v) override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A static triangle mesh (a track, a ramp). It never joins a body's shape: under a Rigidbody it
// just follows the transform. Both faces of each triangle are solid.
class MeshCollider final : public Collider {
  SNOWROLL_COMPONENT("MeshCollider")

 public:
  // Three indices per triangle. Refused (with a log line, keeping the old mesh) when the index
  // count is not a multiple of three or an index is out of range.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class PhysicsSystem;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  uint64_t meshVersion_ = 1;
};

// A heightfield collider over a TerrainData, its corner at the transform's position; the
// transform's rotation and scale are not used (terrains stay axis aligned).
class TerrainCollider final : public Collider {
  SNOWROLL_COMPONENT("TerrainCollider")

 public:
  const std::shared_ptr<TerrainData>& terrainData() const { return terrainData_; }
  void SetTerrainData(std::shared_ptr<TerrainData> data);

 private:
  std::shared_ptr<TerrainData> terrainData_;
};

}  // namespace engine
