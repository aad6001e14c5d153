// The ball's body and gravity, and what launches or tilts it.
//
//   SnowBall_Body           every physics step: gravity as a force in the gravity referential, then
//                           the horizontal velocity overwritten from four sources (forward speed,
//                           steering, a decaying bounce and a decaying jump push); the vertical
//                           velocity is left to the physics
//   SnowBall_Gravity        the referential whose rotation is the ball's down, forward and sideways
//   Gravity_SetGravityTrigger  a volume that tilts the ball's gravity while the ball is inside
//   JumpPad, JumpPad_JumpTrigger  a pad that launches the ball up and forward
//
// The ball's rigid body should have its own gravity off (the body adds gravity itself, in the
// referential) and its rotation frozen: the ball's children (trail, detectors) keep their heading.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Avalanche2 {

class SnowBall;

class SnowBall_Body final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_Body")

 public:
  // Registry order: after the movement (order 0) has set this step's velocities.
  static constexpr int kOrder = 10;

  engine::Ref<SnowBall> snowBall;
  engine::Ref<engine::Rigidbody> rigidbodyComponent;
  float ForwardVelocity = 0;
  float LateralVelocity = 0;
  engine::Vector3 bounceVelocity{0, 0, 0};  // y always 0
  float bounceDrag = 0;
  engine::Vector3 jumpHorizontalVelocity{0, 0, 0};
  float jumpHorizontalDrag = 0;

  engine::Vector3 Position() const;
  float PositionX() const { return Position().x; }
  // Puts the body there at once; velocities are kept.
  void Teleport(const engine::Vector3& position);
  void HorizontalPlaneBounce(const engine::Vector3& velocity, float drag);
  // Upward speed `velocityY` (world y), a forward push `velocityZ` in the referential that decays
  // at `dragZ` per second, and a Medium haptic pulse; then onJump.
  void Jump(float velocityY, float velocityZ, float dragZ);
  engine::Event<> onJump;

  void FixedUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  // The referential's rotation (identity without one).
  engine::Quaternion Referential() const;
};

class SnowBall_Gravity final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_Gravity")

 public:
  engine::Ref<engine::Transform> gravityReferential;
  SNOWROLL_FIELDS(engine::Component, gravityReferential)

  // The referential takes t's world rotation.
  void SetGravityReferential(engine::Transform* t);
  // Back to identity: world down.
  void ResetGravityReferential();
};

// While the ball is inside, its gravity referential is `newGravityReferential`'s rotation. Leaving
// the volume resets gravity to world down even when the ball is still inside another volume: the
// levels are built with volumes that do not overlap, and this is the behaviour they were tuned with.
class Gravity_SetGravityTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("Gravity_SetGravityTrigger")

 public:
  engine::Ref<engine::Transform> newGravityReferential;
  SNOWROLL_FIELDS(engine::Component, newGravityReferential)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// Marks a jump pad's root.
class JumpPad final : public engine::Component {
  SNOWROLL_COMPONENT("JumpPad")
};

// The pad's trigger: a ball touching it jumps with SnowBallManager::ComputeJumpPadJumpVelocity of
// its forward velocity, both upwards and as the extra forward push.
class JumpPad_JumpTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("JumpPad_JumpTrigger")

 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Avalanche2
