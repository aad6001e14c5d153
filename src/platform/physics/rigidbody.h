// Rigidbody: puts its object under the physics simulation.
//
// A dynamic body is moved by Bullet and writes its pose back to its transform after every step;
// a kinematic body is moved only by game code and pushes dynamic bodies out of its way. Its
// shape is made of the solid colliders on its object and its children (down to the next body).
// Writing its transform, SetPosition or SetRotation teleports the body at once (velocities kept);
// MovePosition / MoveRotation move a kinematic body with a velocity, so it sweeps what it meets.
// Fast bodies use continuous collision detection against solids and triggers alike, so a ball
// at 120 units/s never crosses a thin wall or gate unnoticed.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/physics/physics.h"

namespace engine {

class PhysicsSystem;
namespace physics_detail {
struct BodyProxy;
}

// Axes a body may not move along or turn about, in world space; flags combine.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

class Rigidbody final : public Component {
  SNOWROLL_COMPONENT("Rigidbody")

 public:
  ~Rigidbody() override;

  // Kilograms, at least 1e-7.
  float mass() const { return mass_; }
  void SetMass(float value);
  // Linear and angular drag in 1/s: each step the velocity is divided by (1 + drag * step).
  float drag() const { return drag_; }
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  // Mass-normalised kinetic energy below which a body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float value);

  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  void MovePosition(const Vector3& value);
  void MoveRotation(const Quaternion& value);

  // Velocities of a kinematic body are those of its last move and cannot be set.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& value);

  // Forces are ignored by kinematic bodies. A body not in physics yet (an inactive object, or one
  // whose Rigidbody is enabled after the caller) keeps impulses and velocity changes for when it
  // joins, as it keeps SetVelocity, and drops continuous forces.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `explosionPosition` lowered by `upwardsModifier`, with a strength
  // falling linearly from `explosionForce` at the centre to zero at `explosionRadius` (measured
  // from the real centre; a radius of 0 gives full strength at any distance). A body exactly at
  // the lowered centre is pushed straight up.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // A dynamic body sleeps after resting a while; a kinematic one once it has stood still for a
  // whole step. Moving it, or a push, wakes it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float sleepThreshold_ = 0.005f;
  // Velocities set while the body is not in physics, applied when it joins.
  Vector3 pendingVelocity_{0, 0, 0};
  Vector3 pendingAngularVelocity_{0, 0, 0};
  physics_detail::BodyProxy* proxy_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

}  // namespace engine
