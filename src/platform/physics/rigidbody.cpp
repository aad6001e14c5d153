/*
 * Keeps a body's settings in the component and passes changes on to its Bullet body while it has
 * one. Enabling registers the component with its world's physics system and disabling takes it out
 * again; a non-null proxy_ means there is a Bullet body to talk to, and system_ must then be set
 * too. Without a proxy, velocities collect in the pending fields, while poses go through the
 * transform in either case.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

// Covers a component destroyed while still registered. OnDisable clears system_, so a body that
// was disabled first is not removed twice.
Rigidbody::~Rigidbody() {
  if (system_) system_->impl().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  system_ = PhysicsSystem::For(*world());
  system_->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (!system_) return;
  system_->impl().RemoveBody(*this);
  system_ = nullptr;
}

void Rigidbody::SetMass(float value) {
  if (!std::isfinite(value)) return;
  // The floor keeps mass above zero, because AddForce divides by it; 0 or a negative value becomes
  // 1e-7.
  mass_ = std::max(value, 1e-7f);
  if (proxy_) system_->impl().BodySettingsChanged(*proxy_);
}

void Rigidbody::SetDrag(float value) {
  if (std::isfinite(value)) drag_ = std::max(value, 0.0f);
}

void Rigidbody::SetAngularDrag(float value) {
  if (std::isfinite(value)) angularDrag_ = std::max(value, 0.0f);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  // Bullet does not integrate a sleeping body, so without the wake a resting body would ignore
  // gravity being turned on.
  if (proxy_) system_->impl().Wake(*proxy_);
}

void Rigidbody::SetIsKinematic(bool value) {
  if (value == isKinematic_) return;
  isKinematic_ = value;
  if (proxy_) system_->impl().BodySettingsChanged(*proxy_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  constraints_ = value;
  if (proxy_) system_->impl().BodySettingsChanged(*proxy_);
}

void Rigidbody::SetSleepThreshold(float value) {
  if (!std::isfinite(value)) return;
  sleepThreshold_ = std::max(value, 0.0f);
  if (proxy_) system_->impl().BodySettingsChanged(*proxy_);
}

Vector3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::SetPosition(const Vector3& value) {
  if (!Finite(value)) return;
  transform()->SetPosition(value);
  if (proxy_) system_->impl().SyncBodyPose(*proxy_);
}

Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::SetRotation(const Quaternion& value) {
  // Callers may pass a quaternion of any non-zero length; only its direction counts.
  transform()->SetRotation(glm::normalize(value));
  if (proxy_) system_->impl().SyncBodyPose(*proxy_);
}

void Rigidbody::MovePosition(const Vector3& value) {
  if (!Finite(value)) return;
  transform()->SetPosition(value);
  if (!proxy_) return;
  // This mark is what sets a move apart from the teleport in SetPosition. It is taken after the
  // transform write, so that it names the version this move produced.
  proxy_->movedVersion = transform()->version();
  system_->impl().SyncBodyPose(*proxy_);
}

void Rigidbody::MoveRotation(const Quaternion& value) {
  transform()->SetRotation(glm::normalize(value));
  if (!proxy_) return;
  proxy_->movedVersion = transform()->version();
  system_->impl().SyncBodyPose(*proxy_);
}

Vector3 Rigidbody::velocity() const { return proxy_ ? FromBt(proxy_->body->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(const Vector3& value) {
  if (!Finite(value)) return;
  if (!proxy_) {
    pendingVelocity_ = value;
    return;
  }
  if (isKinematic_) return;
  btRigidBody& body = *proxy_->body;
  // Frozen axes stay frozen whatever the game writes.
  body.setLinearVelocity(ToBt(value) * body.getLinearFactor());
  body.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return proxy_ ? FromBt(proxy_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (!Finite(value)) return;
  if (!proxy_) {
    pendingAngularVelocity_ = value;
    return;
  }
  if (isKinematic_) return;
  btRigidBody& body = *proxy_->body;
  body.setAngularVelocity(ToBt(value) * body.getAngularFactor());
  body.activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic_ || !Finite(force)) return;
  // The mass at the time of the call counts: an impulse of 6 on 2 kg is stored as a velocity of 3,
  // and a later SetMass does not rescale it.
  if (!proxy_) {
    // A blow given before the body joins (a sibling's OnEnable may run first) is kept like a
    // velocity write; a continuous force has no step to act over and is dropped.
    if (mode == ForceMode::Impulse) pendingVelocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) pendingVelocity_ += force;
    return;
  }
  btRigidBody& body = *proxy_->body;
  btVector3 f = ToBt(force);
  // The first two modes add to Bullet's force total and act over the next step; the last two
  // change the velocity at once. Only VelocityChange applies the linear factor by hand, because
  // Bullet's own apply calls already do.
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    case ForceMode::Acceleration: body.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor()); break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic_ || !Finite(torque)) return;
  if (!proxy_) {
    // Without a shape there is no inertia yet: only a direct change of spin can be kept.
    if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += torque;
    return;
  }
  btRigidBody& body = *proxy_->body;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: body.applyTorque(t); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration whatever the inertia.
      btMatrix3x3 inverse = body.getInvInertiaTensorWorld();
      // A zero determinant means the inverse inertia cannot be inverted, and the torque is
      // dropped. For an inertia of 0.2, an acceleration of 1 becomes a torque of 0.2.
      if (inverse.determinant() != 0) body.applyTorque(inverse.inverse() * t);
      break;
    }
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
      !Finite(explosionPosition)) {
    return;
  }
  Vector3 p = position();
  float falloff = 1.0f;
  // A zero or negative radius skips the falloff. Otherwise a body 2 units away with radius 10 gets
  // 1 - 0.2 = 0.8 of the force.
  if (explosionRadius > 0) {
    float distance = glm::length(p - explosionPosition);
    if (distance >= explosionRadius) return;
    falloff = 1.0f - distance / explosionRadius;
  }
  // Lowering the centre tilts the push upwards: a body at (5, 0, 0) with a modifier of 5 and a
  // blast at the origin is pushed along (5, 5, 0).
  Vector3 away = p - (explosionPosition - Vector3(0, upwardsModifier, 0));
  float length = glm::length(away);
  Vector3 direction = length > 1e-6f ? away / length : kUp;
  AddForce(direction * (explosionForce * falloff), mode);
}

bool Rigidbody::IsSleeping() const { return proxy_ && proxy_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
  if (!proxy_ || isKinematic_) return;
  btRigidBody& body = *proxy_->body;
  // Cleared first, so that a later wake starts from rest instead of resuming the old motion.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (proxy_) system_->impl().Wake(*proxy_);
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  // The visitor works on copies, so whatever it writes still passes through the clamping setters
  // below. The comparisons avoid notifying the simulation when nothing changed.
  float mass = mass_, drag = drag_, angularDrag = angularDrag_, sleep = sleepThreshold_;
  bool gravity = useGravity_, kinematic = isKinematic_;
  RigidbodyConstraints constraints = constraints_;
  v("mass", mass);
  v("drag", drag);
  v("angularDrag", angularDrag);
  v("useGravity", gravity);
  v("isKinematic", kinematic);
  v("constraints", constraints);
  v("sleepThreshold", sleep);
  if (mass != mass_) SetMass(mass);
  SetDrag(drag);
  SetAngularDrag(angularDrag);
  // Written directly because SetUseGravity wakes the body even for an unchanged value, and a
  // visitor that only reads must not disturb a sleeping one.
  useGravity_ = gravity;
  SetIsKinematic(kinematic);
  if (constraints != constraints_) SetConstraints(constraints);
  if (sleep != sleepThreshold_) SetSleepThreshold(sleep);
}

}  // namespace engine
