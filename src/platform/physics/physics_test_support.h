// Small scene builders shared by the physics tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_test {

// One physics step per frame, 0.02 s each.
inline WorldOptions OneStepPerFrame() {
  // Expected values in the tests are worked out with this 0.02, such as 3 * 0.02 = 0.06 units
  // after one step at speed 3.
  WorldOptions o;
  o.fixedFrameTime = 0.02;
  o.fixedDeltaTime = 0.02f;
  return o;
}

// An empty object on `layer` at `position`.
inline GameObject* MakeObject(const std::string& name, const Vector3& position, int layer) {
  GameObject* go = GameObject::Create(name);
  go->layer = layer;
  go->transform()->SetPosition(position);
  return go;
}

// The position is the centre of the box, so a floor of height 1 at y = -0.5 has its top at y = 0.
// No Rigidbody is added here.
inline GameObject* MakeBox(const std::string& name, const Vector3& position, const Vector3& size,
                           bool trigger = false, int layer = 0) {
  GameObject* go = MakeObject(name, position, layer);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return go;
}

inline GameObject* MakeSphere(const std::string& name, const Vector3& position, float radius,
                              bool trigger = false, int layer = 0) {
  GameObject* go = MakeObject(name, position, layer);
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->SetRadius(radius);
  sphere->SetIsTrigger(trigger);
  return go;
}

// A dynamic ball without gravity unless asked.
inline Rigidbody* MakeBall(const std::string& name, const Vector3& position, float radius, bool gravity = false) {
  GameObject* go = MakeSphere(name, position, radius);
  auto* rb = go->AddComponent<Rigidbody>();
  // Written even when false, because a new Rigidbody has gravity on. Mass stays at 1, where an
  // impulse and a velocity change have the same effect.
  rb->SetUseGravity(gravity);
  return rb;
}

// Writes every contact callback it receives as "<hook> <other collider's object>".
class ContactRecorder : public Component {
 public:
  // Borrowed from the caller, and must stay alive while callbacks can arrive. When null, the text
  // is dropped but velocities and contacts are still kept.
  std::vector<std::string>* log = nullptr;
  std::vector<Vector3> relativeVelocities;
  std::vector<ContactPoint> firstContacts;

  void OnTriggerEnter(Collider& other) override { Write("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Write("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Write("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    relativeVelocities.push_back(c.relativeVelocity());
    // A collision without contact points adds a velocity but no contact, so the two lists can
    // differ in length and must not be paired by index.
    if (c.contactCount() > 0) firstContacts.push_back(c.GetContact(0));
    Write("CollisionEnter", *c.collider());
  }
  void OnCollisionStay(const Collision& c) override { Write("CollisionStay", *c.collider()); }
  void OnCollisionExit(const Collision& c) override { Write("CollisionExit", *c.collider()); }

 private:
  // The recorder's own object comes first, as in "lower CollisionEnter upper", so several
  // recorders can share one log.
  void Write(const char* hook, Collider& other) {
    if (log) log->push_back(gameObject()->name + " " + hook + " " + other.gameObject()->name);
  }
};

}  // namespace engine::physics_test
