/*
 * Adds the physics component types to the shared component registry in a single call: the body,
 * the colliders, the joints and the ragdoll.
 */
#include "platform/core/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine {

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Add<Rigidbody>();
  r.Add<BoxCollider>();
  r.Add<SphereCollider>();
  r.Add<CapsuleCollider>();
  r.Add<MeshCollider>();
  r.Add<TerrainCollider>();
  r.Add<HingeJoint>();
  r.Add<CharacterJoint>();
  r.Add<Ragdoll>();
}

}  // namespace engine
