// The runner's body and movement. The physics body has its own gravity off while the runner lives:
// every physics step the code sets the horizontal velocity outright from the heading and the
// speed, and integrates the vertical velocity by hand, with a light gravity on the ground (which
// keeps the body pressed onto the slope) and the full one in the air. The terrain's collision does
// the rest. At death the body's own gravity takes over.
//
//   Runner_Body           ground ray, tilt to the ground, velocity, the jump
//   Runner_MovementInput  the stick value steering reads, and the touch-down event
//   Runner_JumpInput      a pending jump request
//   Runner_Movement       heading = heading at touch-down + stick x x the turn angle
//   Runner_Human_MovementController  copies the touch stick into the movement input
//   Runner_AutoJump / Runner_Jump    every departure from the ground asks for one jump, at once
//   Runner_VelocityScaleProgressionWithGroundTime  speed-up with time spent on the ground
//   Runner_ValueFeature_SpeedScale   speed from the value (the other scene-chosen speed writer)
#pragma once

#include "level_world/runner/runner.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "snowball/value_counter/value_counter_features.h"
#include "toolkit/touch/touch_button_controller_stick.h"

namespace Dashline2 {


class Runner_Body final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Body")

 public:
  engine::Event<> onJump;
  engine::Event<> onLand;
  float velocityScale = 1;
  engine::Ref<Runner> runner;
  engine::Ref<engine::Rigidbody> rigidbodyComponent;
  engine::Ref<engine::SphereCollider> sphereCollider;
  engine::Ref<engine::Transform> orientationTransformY;
  engine::Ref<engine::Transform> orientationTransformNormal;
  bool inAir = false;         // set by a jump's departure, cleared by the landing
  bool hasJustJumped = false;
  engine::Vector3 groundContact{0, 0, 0};
  engine::Vector3 groundNormal{0, 1, 0};
  engine::Quaternion slopeOrientationVelocity{0, 0, 0, 0};
  bool isGrounded = false;
  float inputForwardVelocity = 0;

  bool IsGrounded() const { return isGrounded; }
  void SetIsGrounded(bool value) { isGrounded = value; }
  float InputForwardVelocity() const { return inputForwardVelocity; }
  void SetInputForwardVelocity(float value) { inputForwardVelocity = value; }

  // The physics body's world position; zero without a body (writes are then ignored).
  engine::Vector3 Position() const;
  void SetPosition(const engine::Vector3& value);
  float HeightWithSkin() const;
  engine::Vector3 Bottom() const;
  void SetBottom(const engine::Vector3& value);
  engine::Vector3 Velocity() const;
  float FallSpeed() const { return -Velocity().y; }
  // Local yaw of orientationTransformY in degrees.
  float OrientationY() const;
  void SetOrientationY(float degrees);
  // The manager's ground or air gravity as grounded says (0 without a manager).
  float Gravity() const;
  const engine::Vector3& GroundNormal() const { return groundNormal; }
  const engine::Vector3& GroundContact() const { return groundContact; }

  // Replaces the velocity's part along the jump direction (forward raised by the jump angle) by
  // the jump speed, then raises onJump.
  void Jump();
  void SetStartPosition(const engine::Vector3& feetPosition, bool grounded);

  void OnEnable() override;
  void FixedUpdate() override;
  // The last two are properties, read and written under their property names.
  void VisitFields(engine::FieldVisitor& v) override {
    Component::VisitFields(v);
    SNOWROLL_VISIT(v, velocityScale, runner, rigidbodyComponent, sphereCollider, orientationTransformY,
                   orientationTransformNormal, inAir, hasJustJumped, groundContact, groundNormal,
                   slopeOrientationVelocity)
    v.Property("IsGrounded", *this, &Runner_Body::IsGrounded, &Runner_Body::SetIsGrounded);
    v.Property("InputForwardVelocity", *this, &Runner_Body::InputForwardVelocity,
               &Runner_Body::SetInputForwardVelocity);
  }

  // One step of the scripted velocity: `forward` flattened when it climbs, times the speed, plus
  // the vertical velocity less gravity x dt x scale^power.
  static engine::Vector3 StepVelocity(engine::Vector3 forward, float forwardSpeed, float velocityScale,
                                      float verticalVelocity, float gravity, float dt, float gravityPower);
};

class Runner_MovementInput final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_MovementInput")

 public:
  engine::Ref<Runner> runner;
  engine::Event<> onStartMovementInput;
  engine::Vector2 Stick{0, 0};
  float MovementSpeedScale = 1;

  void NotifyStartMovementInput() { onStartMovementInput(); }
  SNOWROLL_FIELDS(engine::Component, runner, Stick, MovementSpeedScale)
};

class Runner_JumpInput final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_JumpInput")

 public:
  engine::Ref<Runner> runner;
  bool AskToJump = false;
  SNOWROLL_FIELDS(engine::Component, runner, AskToJump)
};

class Runner_Movement final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Movement")

 public:
  engine::Ref<Runner> runner;
  float startOrientationY = 0;

  void Awake() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, startOrientationY)

 private:
  engine::Subscription startInput_;
};

class Runner_Human_MovementController final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Human_MovementController")

 public:
  engine::Ref<Runner> runner;
  engine::Ref<UniButton::TouchButtonController_Stick> touchStick;

  void OnEnable() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, touchStick)
};

class Runner_AutoJump final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_AutoJump")

 public:
  engine::Ref<Runner> runner;
  bool wasGrounded = false;

  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, wasGrounded)
};

class Runner_Jump final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Jump")

 public:
  engine::Ref<Runner> runner;

  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

// velocityScale from the ground time credit: it grows with time on the ground and is lost, at a
// share of that rate, in the air (the scene's progression manager holds the numbers).
class Runner_VelocityScaleProgressionWithGroundTime final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_VelocityScaleProgressionWithGroundTime")

 public:
  engine::Ref<Runner> runner;
  float onGroundElapsedTime = 0;

  // The credit after `dt` seconds on the ground or in the air, never below 0.
  static float AdvanceCredit(float credit, bool grounded, float dt, float airShare);
  // lerp(min, max, credit / duration), clamped.
  static float ScaleForCredit(float credit, float scaleMin, float scaleMax, float duration);

  void Start() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, onGroundElapsedTime)

 private:
  void Apply(float dt);
};

// velocityScale = the manager's ComputeSpeedScaleFromValue(value) on every change of the value.
class Runner_ValueFeature_SpeedScale final : public Avalanche2::ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("Runner_ValueFeature_SpeedScale")

 public:
  engine::Ref<Runner> runner;
  void OnValueChange(int changeAmount) override;
  SNOWROLL_FIELDS(Avalanche2::ValueCounter_ValueFeature_Base, runner)
};

}  // namespace Dashline2
