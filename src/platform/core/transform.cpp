/*
 * Keeps a tree of local positions, rotations and scales, and derives world values from it on
 * demand. Setters store local values and call MarkDirty, which flags the whole subtree; the matrix
 * is rebuilt only when next read. World setters first convert their input into the parent's space
 * and then use the local setters. Parent and child links are plain pointers kept in step on both
 * sides, so SetParent and the destructor must always update both.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_version{1};
}

Transform::Transform() = default;

Transform::~Transform() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Transform* child : children_) child->parent_ = nullptr;
}

void Transform::MarkDirty() {
  dirty_ = true;
  version_ = ++g_version;
  // The walk does not stop at children that are already dirty, because each of them needs a new
  // version too for callers that compare versions.
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::Recompute() const {
  // Applied right to left: scale, then rotation, then translation.
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4x4(1.0f), localScale_);
  // Reading the parent's matrix first rebuilds any dirty ancestors.
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  dirty_ = false;
}

uint64_t Transform::version() const { return version_; }
uint64_t Transform::globalVersion() { return g_version.load(std::memory_order_relaxed); }

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) Recompute();
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Unit length keeps the matrix built from it free of extra scale.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }
// Under an unrotated, unscaled parent at x = 10, world x = 12 is stored as local x = 2. The
// parent's matrix must be invertible, so none of its scales may be 0.
void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
// Built from the rotations alone, so scale in the chain cannot distort it.
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * kForward; }
Vector3 Transform::right() const { return rotation() * kRight; }
Vector3 Transform::up() const { return rotation() * kUp; }
void Transform::SetForward(const Vector3& f) { SetRotation(LookRotation(f, kUp)); }

// The fourth component 1 lets translation apply. TransformVector uses 0 to drop it but keep scale,
// while TransformDirection only rotates and so keeps the length.
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so one unit stays one world unit on a scaled object.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own.
    SetRotation(Euler(eulerDegrees) * rotation());
  } else {
    SetLocalRotation(localRotation_ * Euler(eulerDegrees));
  }
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 d = target - position();
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Walks up from the new parent; meeting this object would close a loop, and the recursive walks
  // over the tree would never end.
  for (const Transform* t = newParent; t; t = t->parent_) {
    if (t == this) {
      Debug::LogError("Transform : SetParent : " + name() + " cannot become a child of itself or of its children");
      return;
    }
  }
  // The world pose must be read before the links change, as it depends on the old parent.
  Vector3 p = position();
  Quaternion q = rotation();
  Vector3 s = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
    // World scale 6 under a parent scale of 2 is stored as 3. A parent scale of 0 cannot be
    // divided out, so the world value is kept.
    localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    MarkDirty();
    SetPosition(p);
  } else {
    // The local values stay, so the object may jump in the world.
    MarkDirty();
  }
  if (gameObject()) gameObject()->RefreshActivation();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

// Follows names separated by slashes, one level of direct children at a time. The first child with
// a matching name is taken without trying later ones of the same name; an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->name() == part) {
        next = c;
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The limit is taken after removal: of three siblings two remain, so index 5 becomes 2, the last
  // place.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}
// Any index past the end works, as SetSiblingIndex clamps it.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself; a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

void Transform::VisitFields(FieldVisitor& v) {
  Vector3 p = localPosition_, s = localScale_;
  Quaternion q = localRotation_;
  v.Field("localPosition", p);
  v.Field("localRotation", q);
  v.Field("localScale", s);
  // The visitor works on copies, and only a changed value goes through its setter, so merely
  // reading the fields does not mark the subtree dirty.
  if (p != localPosition_) SetLocalPosition(p);
  if (q != localRotation_) SetLocalRotation(q);
  if (s != localScale_) SetLocalScale(s);
}

}  // namespace engine
