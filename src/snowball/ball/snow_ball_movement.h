// The ball's steering: the finger drives a virtual stick; every physics step the ball is sent
// straight to the lateral position the stick designates (its x at touch-down plus the scaled
// stick travel), within a corridor of +-leftRightMaxAmplitude around x = 0 and under a velocity
// cap, and whatever the ball could not follow (the corridor edge, a wall, the cap) is taken out of
// the stick, so no backlog of finger travel builds up.
//
//   SnowBall_MovementInput   what the controller writes and the movement reads (pressed, Stick)
//   SnowBall_Human_Movement  the player's controller: the touch stick, read after all updates
//   SnowBall_Movement        forward speed, the lateral velocity, the rectification, Teleport
//   SnowBall_UpdateConstraintOnTeleport  makes a follower jump with a teleported ball
//
// The stick is read once per frame, but several physics steps may run between two frames. Each
// step's feedback shifts the stick's centre and is applied to the cached stick value at once as
// well, so the next step of the same frame sees the corrected value instead of piling the same
// correction up again.
#pragma once

#include "level_world/cameras/follow_constraints.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller_stick.h"

namespace Avalanche2 {

class SnowBall;

class SnowBall_MovementInput final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_MovementInput")

 public:
  engine::Event<> onDown;
  engine::Event<engine::Vector2> onMoveStickCenter;
  engine::Event<> onResetInput;
  bool pressed = false;
  float Stick = 0;  // in stick units (finger travel over the stick's amplitude)
  SNOWROLL_FIELDS(engine::Component, pressed, Stick)

  bool Pressed() const { return pressed; }
  // A change from up to down raises onDown.
  void SetPressed(bool value);
  // Asks for the stick's centre to move by `movement` stick units, and takes it off the cached
  // Stick at once (the stick's own value follows at its next update).
  void MoveStickCenter(engine::Vector2 movement);
  void ResetInput() { onResetInput(); }
};

class SnowBall_Human_Movement final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_Human_Movement")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<UniButton::TouchButtonController_Stick> stick;
  bool inverseControl = false;
  engine::Ref<UniButton::Button> button;  // the stick controller's controlled button, taken at creation

  // Copies the stick's x (negated with inverseControl) and the button's state into the input.
  void ReadFinger();

  void Awake() override;
  void LateUpdate() override { ReadFinger(); }
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  SnowBall_MovementInput* Input() const;
  engine::Subscription moveCenter_;
  engine::Subscription reset_;
};

class SnowBall_Movement final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_Movement")

 public:
  engine::Event<> onTeleport;
  engine::Event<> afterTeleport;
  engine::Ref<SnowBall> snowBall;
  float positionXOnDown = 0;
  float SpeedScale = 1;
  bool OverrideSpeed = false;
  float SpeedOverride = 0;
  bool lastFrameHasADesiredPositionX = false;
  float lastFrameDesiredPositionX = 0;

  // The body's x.
  float PositionX() const;
  // SpeedOverride when overriding, else the tuned forward speed times SpeedScale.
  float ForwardSpeed() const;
  // The lateral velocity towards the stick's target for a step of `deltaTime` (see the header).
  float ComputeLateralVelocity(float deltaTime);
  // Moves the ball at once: the stick restarts under the finger, followers snap, the swept
  // detectors restart from the new place.
  void Teleport(const engine::Vector3& position);
  void OnDown();

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override { down_.Reset(); }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  SnowBall_MovementInput* Input() const;
  engine::Subscription down_;
};

class SnowBall_UpdateConstraintOnTeleport final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_UpdateConstraintOnTeleport")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<UniCamera::PositionConstraint_Base> positionConstraint;

  void Awake() override;
  void OnDestroy() override { teleport_.Reset(); }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Subscription teleport_;
};

}  // namespace Avalanche2
