/*
 * Registers joints with the physics system while they are enabled, and switches a ragdoll's bodies
 * between animated and limp. Awake fills an empty body list, then applies the starting state
 * through the same path as later switches.
 */
#include "platform/physics/joints.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace engine {

void JointLimits::VisitFields(FieldVisitor& v) {
  v("min", min);
  v("max", max);
}

Joint::~Joint() {
  if (system_) system_->impl().RemoveJoint(*this);
}

void Joint::OnEnable() {
  system_ = PhysicsSystem::For(*world());
  system_->impl().AddJoint(*this);
}

void Joint::OnDisable() {
  if (!system_) return;
  system_->impl().RemoveJoint(*this);
  system_ = nullptr;
}

void Ragdoll::Awake() {
  if (bodies.empty()) {
    for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(rb);
  }
  Apply(startLimp);
}

void Ragdoll::GoLimp() { Apply(true); }
void Ragdoll::SetAnimated() { Apply(false); }

void Ragdoll::Apply(bool limp) {
  limp_ = limp;
  // Empty references are skipped. Only colliders on the body's own object are switched, and they
  // come on before the body turns dynamic.
  for (const Ref<Rigidbody>& body : bodies) {
    if (!body) continue;
    for (Collider* c : body->gameObject()->GetComponents<Collider>()) c->SetEnabled(limp);
    body->SetIsKinematic(!limp);
    if (limp) body->WakeUp();
  }
}

}  // namespace engine
