// Joints between bodies, and the ragdoll switch built on them.
//
// A joint sits on an object with a Rigidbody and ties it to `connectedBody` (or to its current
// place in the world when that is empty). The anchor and axes are in the object's own space;
// the connected body's side is taken from where the bodies stand when the joint is created, i.e.
// when both bodies are in physics. Fields are read at that moment: disable and re-enable the
// joint to apply new values. Bodies tied by a joint do not collide unless enableCollision.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct JointProxy;
}

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
  void VisitFields(FieldVisitor& v);
};

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0, 0, 0};
  Vector3 axis{1, 0, 0};
  bool enableCollision = false;

  // True while Bullet holds the constraint.
  bool isConnected() const { return proxy_ != nullptr && connected_; }

  SNOWROLL_FIELDS(Component, connectedBody, anchor, axis, enableCollision)
  void OnEnable() final;
  void OnDisable() final;

 protected:
  Joint() = default;

 private:
  friend class PhysicsSystem;
  physics_detail::JointProxy* proxy_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  bool connected_ = false;
};

// Turns about `axis` through `anchor`, within `limits` when useLimits.
class HingeJoint final : public Joint {
  SNOWROLL_COMPONENT("HingeJoint")

 public:
  bool useLimits = false;
  JointLimits limits;
  SNOWROLL_FIELDS(Joint, useLimits, limits)
};

// A ball joint for limbs: twists about `axis` within [lowTwistLimit, highTwistLimit] (Bullet
// keeps the twist range symmetric: the wider side is used both ways) and swings within
// swing1Limit about `swingAxis` and swing2Limit about the third axis.
class CharacterJoint final : public Joint {
  SNOWROLL_COMPONENT("CharacterJoint")

 public:
  Vector3 swingAxis{0, 1, 0};
  float lowTwistLimit = -20;
  float highTwistLimit = 70;
  float swing1Limit = 40;
  float swing2Limit = 40;
  SNOWROLL_FIELDS(Joint, swingAxis, lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit)
};

// A set of bodies that is animated (kinematic, colliders off) until GoLimp makes every one of
// them dynamic with its colliders on, all in the same call. `bodies` defaults to every
// Rigidbody under the object when left empty.
class Ragdoll final : public Component {
  SNOWROLL_COMPONENT("Ragdoll")

 public:
  std::vector<Ref<Rigidbody>> bodies;
  bool startLimp = false;

  bool isLimp() const { return limp_; }
  void GoLimp();
  void SetAnimated();

  SNOWROLL_FIELDS(Component, bodies, startLimp)
  void Awake() override;

 private:
  void Apply(bool limp);
  bool limp_ = false;
};

}  // namespace engine
