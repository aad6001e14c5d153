// Collision: what a component's OnCollisionEnter / Stay / Exit hook is told about a contact.
//
// Seen from the receiving side: `collider` is the other collider, the contact normals point
// from the other collider towards the receiver, and relativeVelocity is the receiver's velocity
// minus the other's, as they were just before the step that found the contact. Valid only during
// the callback.
#pragma once

#include <vector>

#include "platform/core/mathf.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  Collider* collider() const { return collider_; }
  Rigidbody* rigidbody() const { return rigidbody_; }
  GameObject* gameObject() const;
  Transform* transform() const;
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  const std::vector<ContactPoint>& contacts() const { return contacts_; }
  ContactPoint GetContact(int index) const;

 private:
  friend class PhysicsSystem;
  Collider* collider_ = nullptr;
  Rigidbody* rigidbody_ = nullptr;
  Vector3 relativeVelocity_{0, 0, 0};
  std::vector<ContactPoint> contacts_;
};

}  // namespace engine
