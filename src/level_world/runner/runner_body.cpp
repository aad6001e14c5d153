/*
 * Turns stick input, ground contact and jump requests into the velocity of the runner's rigidbody.
 * Steering writes a yaw and an input speed onto the body; the body casts a ray for the ground,
 * picks its gravity from the result and overwrites the velocity from that yaw, that speed and
 * velocityScale. Leaving the ground sets a jump request, which is cleared before the jump is made.
 * The parts meet through the runner's references, so their stepping order decides whether a value
 * is used in the same step or the next.
 */
#include "level_world/runner/runner_body.h"

#include <cmath>

#include "game_flow/game.h"
#include "level_world/cameras/constraint_utility.h"
#include "level_world/runner/runner.h"
#include "platform/core/event_log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace Dashline2 {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The shortest rotation taking `from` onto `to` (both unit length).
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float d = glm::dot(from, to);
  if (d >= 1 - 1e-6f) return Quaternion(1, 0, 0, 0);
  // Opposite vectors have a zero cross product and 1 + d is 0, so the general formula would
  // normalise a zero quaternion. A half turn about right works because the one caller passes up as
  // `from`, and right is perpendicular to it.
  if (d <= -1 + 1e-6f) return engine::AngleAxis(180, engine::kRight);
  const Vector3 axis = glm::cross(from, to);
  // The unnormalised (1 + dot, cross) already stands for the right rotation, so no trigonometry is
  // needed. At 90 degrees d is 0 and the axis has length 1, which normalises to 0.707 and 0.707,
  // the cosine and sine of the half angle.
  return glm::normalize(Quaternion(1 + d, axis.x, axis.y, axis.z));
}

bool GameInPlay() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  return game && game->IsGamePlay();
}

}  // namespace

// --- Runner_Body ---------------------------------------------------------------------------

Vector3 Runner_Body::Position() const {
  return rigidbodyComponent ? rigidbodyComponent->transform()->position() : Vector3(0);
}

void Runner_Body::SetPosition(const Vector3& value) {
  if (rigidbodyComponent) rigidbodyComponent->transform()->SetPosition(value);
}

float Runner_Body::HeightWithSkin() const { return sphereCollider ? 2 * sphereCollider->radius() : 0; }

Vector3 Runner_Body::Bottom() const { return Position() - engine::kUp * (HeightWithSkin() / 2); }

void Runner_Body::SetBottom(const Vector3& value) { SetPosition(value + engine::kUp * (HeightWithSkin() / 2)); }

Vector3 Runner_Body::Velocity() const { return rigidbodyComponent ? rigidbodyComponent->velocity() : Vector3(0); }

float Runner_Body::OrientationY() const {
  return orientationTransformY ? orientationTransformY->localEulerAngles().y : 0;
}

void Runner_Body::SetOrientationY(float degrees) {
  if (!orientationTransformY) return;
  Vector3 e = orientationTransformY->localEulerAngles();
  e.y = degrees;
  orientationTransformY->SetLocalEulerAngles(e);
}

float Runner_Body::Gravity() const {
  const RunnerManager* m = RunnerManager::Instance();
  return m ? m->GetGravity(!isGrounded) : 0;
}

Vector3 Runner_Body::StepVelocity(Vector3 forward, float forwardSpeed, float scale, float verticalVelocity,
                                  float gravity, float dt, float gravityPower) {
  // Flattening before normalising gives a climb its full horizontal speed: (0, 0.6, 0.8) becomes
  // (0, 0, 1). A forward pointing straight up flattens to length 0 and yields no forward motion
  // rather than a division by zero.
  if (forward.y > 0) forward.y = 0;
  const float length = glm::length(forward);
  forward = length > 0 ? forward / length : Vector3(0);
  return forward * forwardSpeed * scale +
         engine::kUp * (verticalVelocity - gravity * dt * std::pow(scale, gravityPower));
}

void Runner_Body::Jump() {
  const RunnerManager* m = RunnerManager::Instance();
  if (!m || !rigidbodyComponent) return;
  const engine::Transform* t = rigidbodyComponent->transform();
  const Vector3 d = engine::AngleAxis(-m->jumpImpulsionAdditionalAngle, t->right()) * t->forward();
  const Vector3 v = rigidbodyComponent->velocity();
  // Only the part of v along d is exchanged. With v (3, -2, 6), d (0, 0.71, 0.71) and speed 10,
  // the dot product is 2.83, so 7.17 d is added and v becomes (3, 3.07, 11.07). While the runner
  // lives and the game is in play, the next FixedUpdate resets the horizontal part, so the lift is
  // what lasts.
  rigidbodyComponent->SetVelocity(v + d * m->jumpSpeed - glm::dot(v, d) * d);
  engine::EventLog::Record("runnerJump", {{"z", Position().z}, {"speed", glm::length(v)}});
  onJump();
  // The ground ray can still hit just after take-off. inAir therefore waits for the first miss,
  // since setting it here would let the next hit raise onLand at once.
  hasJustJumped = true;
}

void Runner_Body::SetStartPosition(const Vector3& feetPosition, bool grounded) {
  SetBottom(feetPosition);
  isGrounded = grounded;
}

void Runner_Body::OnEnable() {
  if (!runner) return;
  // Dead, the body falls freely under its own gravity.
  Listen(runner->onDeath, [this] {
    if (rigidbodyComponent) rigidbodyComponent->SetUseGravity(true);
  });
}

void Runner_Body::FixedUpdate() {
  RunnerManager* m = RunnerManager::Instance();
  if (m) m->debugVelocityScale = velocityScale;
  if (!m || !runner || runner->IsDead() || !rigidbodyComponent || !GameInPlay()) return;
  const float dt = engine::Time::deltaTime();

  engine::RaycastHit hit;
  // The ray starts at the sphere's centre, so the radius takes it to the bottom and
  // slopeDetectionDistance reaches beyond. Ground within that extra distance counts as contact
  // even when the sphere does not touch it.
  if (engine::Physics::Raycast(Position(), -engine::kUp, hit, HeightWithSkin() / 2 + m->slopeDetectionDistance,
                               m->groundLayer, engine::QueryTriggerInteraction::Ignore)) {
    isGrounded = true;
    groundNormal = hit.normal;
    groundContact = hit.point;
    if (inAir) {
      inAir = false;
      onLand();
    }
  } else {
    if (hasJustJumped) {
      inAir = true;
      hasJustJumped = false;
    }
    groundNormal = engine::kUp;
    isGrounded = false;
  }

  if (orientationTransformNormal) {
    const Quaternion target = FromToRotation(engine::kUp, glm::normalize(groundNormal));
    orientationTransformNormal->SetRotation(UniCamera::ConstraintUtility::SmoothDamp(
        orientationTransformNormal->rotation(), target, slopeOrientationVelocity, m->slopeOrientationSmoothTime, dt));
  }

  m->debug_currentGravity = Gravity();
  const Vector3 forward = orientationTransformY ? orientationTransformY->forward() : engine::kForward;
  // Only the old y is carried over, so sideways velocity gained from collisions is discarded.
  // Gravity() has to be read after the ray, which has just updated isGrounded.
  rigidbodyComponent->SetVelocity(StepVelocity(forward, inputForwardVelocity, velocityScale,
                                               rigidbodyComponent->velocity().y, Gravity(), dt,
                                               m->velocityScaleGravityPower));
}

// --- Steering --------------------------------------------------------------------------------

void Runner_Movement::Awake() {
  Runner_MovementInput* input = runner ? runner->movementInput.get() : nullptr;
  if (!input) return;
  startInput_ = input->onStartMovementInput.Subscribe([this] {
    if (runner && runner->body) startOrientationY = runner->body->OrientationY();
  });
}

void Runner_Movement::FixedUpdate() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  const RunnerManager* m = RunnerManager::Instance();
  Runner_Body* body = runner ? runner->body.get() : nullptr;
  if (!game || !game->gameStarted || !m || !body) return;
  if (runner->IsDead()) {
    body->SetInputForwardVelocity(0);
    return;
  }
  const Runner_MovementInput* input = runner->movementInput.get();
  const float stickX = input ? input->Stick.x : 0;
  // The yaw is set from the touch-down heading, not added to the current one, so a held stick
  // holds a heading instead of spinning the runner.
  body->SetOrientationY(startOrientationY + stickX * m->movementRotationAngleByStickPercent);
  body->SetInputForwardVelocity(m->movementSpeed * (input ? input->MovementSpeedScale : 1));
}

void Runner_Human_MovementController::OnEnable() {
  if (!touchStick) return;
  UniButton::Button* button = touchStick->button.get();
  if (!button && touchStick->touchButtonController) button = touchStick->touchButtonController->controlledButton.get();
  if (!button) return;
  Listen(button->onDown, [this] {
    if (runner && runner->movementInput) runner->movementInput->NotifyStartMovementInput();
  });
}

void Runner_Human_MovementController::LateUpdate() {
  if (!touchStick || !runner || !runner->movementInput) return;
  if (touchStick->Pressed()) runner->movementInput->Stick = touchStick->Stick;
}

// --- Jumps -----------------------------------------------------------------------------------

void Runner_AutoJump::FixedUpdate() {
  if (!runner || runner->IsDead() || !runner->body) return;
  if (runner->body->IsGrounded()) {
    wasGrounded = true;
  } else if (wasGrounded) {
    // Clearing the flag limits a flight to one request; the next needs a grounded step first. It
    // starts false, so a runner that begins in the air asks for nothing.
    wasGrounded = false;
    if (runner->jumpInput) runner->jumpInput->AskToJump = true;
  }
}

void Runner_Jump::FixedUpdate() {
  Runner_JumpInput* input = runner ? runner->jumpInput.get() : nullptr;
  if (!input || !input->AskToJump) return;
  input->AskToJump = false;
  if (runner->body) runner->body->Jump();
}

// --- Speed scale -----------------------------------------------------------------------------

float Runner_VelocityScaleProgressionWithGroundTime::AdvanceCredit(float credit, bool grounded, float dt,
                                                                   float airShare) {
  return grounded ? credit + dt : std::max(0.0f, credit - airShare * dt);
}

float Runner_VelocityScaleProgressionWithGroundTime::ScaleForCredit(float credit, float scaleMin, float scaleMax,
                                                                    float duration) {
  // With 0.5 to 2 over 60 s, a credit of 15 s is a quarter of the way and gives 0.875.
  return engine::Mathf::Lerp(scaleMin, scaleMax, engine::Mathf::InverseLerp(0, duration, credit));
}

void Runner_ValueFeature_SpeedScale::OnValueChange(int) {
  const RunnerManager* m = RunnerManager::Instance();
  if (!m || !runner || !runner->body || !Value()) return;
  runner->body->velocityScale = m->ComputeSpeedScaleFromValue(Value()->Value());
}

}  // namespace Dashline2
