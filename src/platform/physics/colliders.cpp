/*
 * Ties colliders to the PhysicsSystem of their world and guards their size fields. Enabling
 * registers a collider, and disabling or destroying it takes it out again. In between, the setters
 * store a value and raise dirty flags instead of rebuilding anything themselves. Bounds and ray
 * tests are passed to the system, with a fixed answer while the collider is disabled. The
 * accessors of Collision live here too and cope with a missing collider or a bad index.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using physics_detail::Finite;

// OnDisable clears system_, so a collider that was disabled first is not removed twice; one
// destroyed while still registered is removed here.
Collider::~Collider() {
  if (system_) system_->impl().RemoveCollider(*this);
}

void Collider::OnEnable() {
  system_ = PhysicsSystem::For(*world());
  system_->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (!system_) return;
  system_->impl().RemoveCollider(*this);
  system_ = nullptr;
}

// The early return keeps a visit that changes nothing from marking the topology dirty.
void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (system_) system_->impl().topologyDirty = true;
}

// Without a proxy the field just keeps its new value. Otherwise two flags are needed: the proxy's
// says which shape changed, the system's that some shape did.
void Collider::ShapeChanged() {
  if (!proxy_) return;
  proxy_->shapeDirty = true;
  system_->impl().shapesDirty = true;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!system_) return nullptr;
  // Refresh must come before proxy_ and its body are read, so that the answer reflects the state
  // it leaves.
  system_->impl().Refresh();
  return proxy_ && proxy_->body ? proxy_->body->rigidbody : nullptr;
}

Bounds Collider::bounds() const {
  if (!system_) return Bounds{transform()->position(), Vector3(0)};
  return system_->impl().ColliderBounds(*this);
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance) const {
  return system_ && system_->impl().RaycastOne(*this, origin, direction, maxDistance, hitInfo);
}

// The visitor works on a copy and the result goes through the setter, so a changed value also
// raises the dirty flag. Box, sphere and capsule treat their sizes alike, and there a non-finite
// value is dropped and the old one kept.
void Collider::VisitFields(FieldVisitor& v) {
  bool trigger = isTrigger_;
  v("isTrigger", trigger);
  SetIsTrigger(trigger);
}

void BoxCollider::SetCenter(const Vector3& value) {
  if (!Finite(value)) return;
  center_ = value;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& value) {
  if (!Finite(value)) return;
  size_ = value;
  ShapeChanged();
}
void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  Vector3 c = center_, s = size_;
  v("center", c);
  v("size", s);
  SetCenter(c);
  SetSize(s);
}

void SphereCollider::SetCenter(const Vector3& value) {
  if (!Finite(value)) return;
  center_ = value;
  ShapeChanged();
}
void SphereCollider::SetRadius(float value) {
  if (!std::isfinite(value)) return;
  radius_ = value;
  ShapeChanged();
}
void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  Vector3 c = center_;
  float r = radius_;
  v("center", c);
  v("radius", r);
  SetCenter(c);
  SetRadius(r);
}

void CapsuleCollider::SetCenter(const Vector3& value) {
  if (!Finite(value)) return;
  center_ = value;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float value) {
  if (!std::isfinite(value)) return;
  radius_ = value;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float value) {
  if (!std::isfinite(value)) return;
  height_ = value;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int value) {
  // Out-of-range values go to the nearest axis: -1 becomes 0 and 5 becomes 2.
  direction_ = std::clamp(value, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  Vector3 c = center_;
  float r = radius_, h = height_;
  int d = direction_;
  v("center", c);
  v("radius", r);
  v("height", h);
  v("direction", d);
  SetCenter(c);
  SetRadius(r);
  SetHeight(h);
  SetDirection(d);
}

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  // With 4 vertices, index 3 passes and index 4 refuses the whole mesh. Two empty lists pass. The
  // checks must come before the moves below, which empty the arguments.
  bool valid = triangles.size() % 3 == 0 &&
               std::all_of(triangles.begin(), triangles.end(),
                           [&](int i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); }) &&
               std::all_of(vertices.begin(), vertices.end(), Finite);
  if (!valid) {
    Debug::LogWarning("MeshCollider : SetMesh : invalid triangle list on " + name());
    return false;
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ++meshVersion_;
  ShapeChanged();
  return true;
}

void MeshCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v("vertices", vertices_);
  v("triangles", triangles_);  // scene data is checked when physics builds the mesh
}

void TerrainCollider::SetTerrainData(std::shared_ptr<TerrainData> data) {
  terrainData_ = std::move(data);
  ShapeChanged();
}

GameObject* Collision::gameObject() const { return collider_ ? collider_->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider_ ? collider_->transform() : nullptr; }
ContactPoint Collision::GetContact(int index) const {
  // With 2 contacts, indices 0 and 1 are valid; others give a default ContactPoint with null
  // colliders.
  if (index < 0 || index >= contactCount()) return {};
  return contacts_[index];
}

}  // namespace engine
