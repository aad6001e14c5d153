#include "snowball/ball/snow_ball_movement.h"

#include <algorithm>

#include "game_flow/game.h"
#include "platform/core/time.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"

namespace Avalanche2 {

using engine::Vector2;

void SnowBall_MovementInput::SetPressed(bool value) {
  const bool down = value && !pressed;
  pressed = value;
  if (down) onDown();
}

void SnowBall_MovementInput::MoveStickCenter(Vector2 movement) {
  Stick -= movement.x;
  onMoveStickCenter(movement);
}

// ---- the player's controller -----------------------------------------------------------------

SnowBall_MovementInput* SnowBall_Human_Movement::Input() const {
  return snowBall ? snowBall->movementInput.get() : nullptr;
}

void SnowBall_Human_Movement::ReadFinger() {
  SnowBall_MovementInput* input = Input();
  if (!input || !stick) return;
  input->Stick = inverseControl ? -stick->Stick.x : stick->Stick.x;
  input->SetPressed(button && button->Pressed());
}

void SnowBall_Human_Movement::Awake() {
  if (stick && stick->touchButtonController) button = stick->touchButtonController->controlledButton;
  SnowBall_MovementInput* input = Input();
  if (!input) return;
  // With inverseControl the input's Stick is the stick's x negated, so a shift of the input's
  // centre is the opposite shift of the stick's: forwarded as it stands it would push the stick
  // further the wrong way at every correction.
  moveCenter_ = input->onMoveStickCenter.Subscribe([this](Vector2 movement) {
    if (stick) stick->MoveStickCenter(inverseControl ? Vector2(-movement.x, movement.y) : movement);
  });
  reset_ = input->onResetInput.Subscribe([this] {
    if (stick) stick->ResetStick();
    if (SnowBall_MovementInput* in = Input()) in->pressed = false;  // silently: no onDown
    ReadFinger();
  });
}

void SnowBall_Human_Movement::OnDestroy() {
  moveCenter_.Reset();
  reset_.Reset();
}

void SnowBall_Human_Movement::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, stick, inverseControl, button)
}

// ---- the movement ----------------------------------------------------------------------------

SnowBall_MovementInput* SnowBall_Movement::Input() const {
  return snowBall ? snowBall->movementInput.get() : nullptr;
}

float SnowBall_Movement::PositionX() const {
  return snowBall && snowBall->body ? snowBall->body->PositionX() : 0.0f;
}

float SnowBall_Movement::ForwardSpeed() const {
  if (OverrideSpeed) return SpeedOverride;
  const SnowBallManager* m = SnowBallManager::Instance();
  return (m ? m->forwardSpeed : 0.0f) * SpeedScale;
}

void SnowBall_Movement::Awake() {
  if (SnowBall_MovementInput* input = Input()) down_ = input->onDown.Subscribe([this] { OnDown(); });
}

void SnowBall_Movement::OnDown() { positionXOnDown = PositionX(); }

float SnowBall_Movement::ComputeLateralVelocity(float deltaTime) {
  SnowBall_MovementInput* input = Input();
  const SnowBallManager* m = SnowBallManager::Instance();
  if (deltaTime <= 0 || !input || !m || !input->Pressed()) return 0;
  const float speed = m->leftRightSpeed_WorldUnitByTouchCentimeter;
  const float a = positionXOnDown + input->Stick * speed;
  const float amplitude = m->leftRightMaxAmplitude;
  float target = a;
  // Past the corridor's edge the stick's centre moves with the finger, so nothing is stored up
  // and the ball leaves the edge as soon as the finger turns back.
  if (a < -amplitude) {
    input->MoveStickCenter(Vector2((a + amplitude) / speed, 0));
    target = -amplitude;
  } else if (a > amplitude) {
    input->MoveStickCenter(Vector2((a - amplitude) / speed, 0));
    target = amplitude;
  }
  const float v = (target - PositionX()) / deltaTime;
  lastFrameHasADesiredPositionX = true;
  lastFrameDesiredPositionX = target;
  // Only the rightward velocity is capped, as the tuning was made with: a leftward jump of the
  // target is followed at any speed.
  return std::min(v, m->leftRightVelocityMax);
}

void SnowBall_Movement::FixedUpdate() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  SnowBall_Body* body = snowBall ? snowBall->body.get() : nullptr;
  if (!game || !game->IsGameStarted() || !body) return;
  body->ForwardVelocity = ForwardSpeed();
  // Whatever the last step's target left unreached (a wall, the cap) comes off the stick.
  if (lastFrameHasADesiredPositionX) {
    lastFrameHasADesiredPositionX = false;
    const SnowBallManager* m = SnowBallManager::Instance();
    SnowBall_MovementInput* input = Input();
    if (m && input) {
      const float r = lastFrameDesiredPositionX - PositionX();
      input->MoveStickCenter(Vector2(r / m->leftRightSpeed_WorldUnitByTouchCentimeter, 0));
    }
  }
  body->LateralVelocity = ComputeLateralVelocity(engine::Time::deltaTime());
}

void SnowBall_Movement::Teleport(const engine::Vector3& position) {
  if (snowBall && snowBall->body) snowBall->body->Teleport(position);
  lastFrameHasADesiredPositionX = false;
  if (SnowBall_MovementInput* input = Input()) input->ResetInput();
  onTeleport();
  afterTeleport();
}

void SnowBall_Movement::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, positionXOnDown, SpeedScale, OverrideSpeed, SpeedOverride, lastFrameHasADesiredPositionX,
                 lastFrameDesiredPositionX)
}

void SnowBall_UpdateConstraintOnTeleport::Awake() {
  SnowBall_Movement* movement = snowBall ? snowBall->movement.get() : nullptr;
  if (!movement) return;
  teleport_ = movement->onTeleport.Subscribe([this] {
    if (positionConstraint) positionConstraint->ForceUpdate();
  });
}

void SnowBall_UpdateConstraintOnTeleport::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, positionConstraint)
}

}  // namespace Avalanche2
