/*
 * Drives the ball's rigid body in the axes of its gravity referential. Each physics step adds
 * gravity, fades the bounce and jump pushes, then replaces the sideways and forward velocity with
 * the sum of its sources, while the vertical part carries over. Other code therefore moves the
 * ball by setting those sources, not the rigid body's horizontal velocity, which the next step
 * overwrites. Gravity volumes rotate the referential, and jump pads go through Jump.
 */
#include "snowball/ball/snow_ball_body.h"

#include <algorithm>

#include "platform/core/event_log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/ball/snow_ball_manager.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace Avalanche2 {

using engine::Quaternion;
using engine::Vector3;

Quaternion SnowBall_Body::Referential() const {
  const SnowBall_Gravity* g = snowBall ? snowBall->gravity.get() : nullptr;
  return g && g->gravityReferential ? g->gravityReferential->rotation() : Quaternion(1, 0, 0, 0);
}

Vector3 SnowBall_Body::Position() const {
  return rigidbodyComponent ? rigidbodyComponent->position() : transform()->position();
}

void SnowBall_Body::Teleport(const Vector3& position) {
  if (rigidbodyComponent) rigidbodyComponent->SetPosition(position);
}

void SnowBall_Body::HorizontalPlaneBounce(const Vector3& velocity, float drag) {
  // Dropping y keeps a bounce out of the vertical motion. The vector is read in the referential's
  // axes and replaces a bounce still fading.
  bounceVelocity = Vector3(velocity.x, 0, velocity.z);
  bounceDrag = drag;
}

void SnowBall_Body::Jump(float velocityY, float velocityZ, float dragZ) {
  if (rigidbodyComponent) {
    Vector3 v = rigidbodyComponent->velocity();
    // Set, not added, so a falling ball launches as fast as a resting one. The forward push goes
    // into its own field below because FixedUpdate would overwrite it here.
    v.y = velocityY;
    rigidbodyComponent->SetVelocity(v);
  }
  jumpHorizontalVelocity = Vector3(0, 0, velocityZ);
  jumpHorizontalDrag = dragZ;
  UniHaptics::HapticFeedbackManager::TriggerHapticFeedback(UniHaptics::EHapticFeedbackType::Medium);
  engine::EventLog::Record("ballJump", {{"velocityY", velocityY}, {"velocityZ", velocityZ}});
  onJump();
}

void SnowBall_Body::FixedUpdate() {
  engine::Rigidbody* rb = rigidbodyComponent.get();
  if (!rb) return;
  // Gravity in the referential (its rotation and scale), as a plain force: divided by the mass.
  const SnowBall_Gravity* g = snowBall ? snowBall->gravity.get() : nullptr;
  const Vector3 gravity = engine::Physics::gravity();
  rb->AddForce(g && g->gravityReferential ? g->gravityReferential->TransformVector(gravity) : gravity,
               engine::ForceMode::Force);
  // A dead ball keeps falling but is no longer driven.
  if (snowBall && snowBall->IsDead()) return;
  const float dt = engine::Time::deltaTime();
  // With drag 5 and a 0.02 s step the factor is 0.9, so 10 becomes 9. The floor at 0 stops a large
  // drag from reversing the push: drag 60 would give -0.2.
  bounceVelocity *= std::max(0.0f, 1 - bounceDrag * dt);
  jumpHorizontalVelocity *= std::max(0.0f, 1 - jumpHorizontalDrag * dt);
  const Quaternion r = Referential();
  // Into the referential's axes, where y is the ball's own up. Only x and z are replaced, so fall
  // speed and launch speed build up across steps; forward 10 with a jump push of 4 gives a local z
  // of 14.
  Vector3 local = glm::inverse(r) * rb->velocity();
  local.x = LateralVelocity + bounceVelocity.x + jumpHorizontalVelocity.x;
  local.z = ForwardVelocity + bounceVelocity.z + jumpHorizontalVelocity.z;
  rb->SetVelocity(r * local);
}

void SnowBall_Body::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, snowBall, rigidbodyComponent, ForwardVelocity, LateralVelocity, bounceVelocity, bounceDrag,
                 jumpHorizontalVelocity, jumpHorizontalDrag)
}

namespace {

void RecordGravity(const engine::Transform* referential) {
  // The down direction as the ball feels it: a referential turned 90 degrees about x logs (0, 0,
  // -1).
  const Vector3 down = referential ? referential->rotation() * Vector3(0, -1, 0) : Vector3(0, -1, 0);
  engine::EventLog::Record("gravityChange", {{"downX", down.x}, {"downY", down.y}, {"downZ", down.z}});
}

}  // namespace

void SnowBall_Gravity::SetGravityReferential(engine::Transform* t) {
  if (!gravityReferential || !t) return;
  // Only the rotation is copied, at this moment: later turns of `t` are not followed, and the
  // referential keeps its own scale, which FixedUpdate applies to gravity.
  gravityReferential->SetRotation(t->rotation());
  RecordGravity(gravityReferential.get());
}

void SnowBall_Gravity::ResetGravityReferential() {
  if (!gravityReferential) return;
  gravityReferential->SetRotation(Quaternion(1, 0, 0, 0));
  RecordGravity(gravityReferential.get());
}

void Gravity_SetGravityTrigger::OnTriggerEnter(engine::Collider& other) {
  SnowBall* ball = SnowBall_Collider::Of(other);
  if (ball && ball->gravity) ball->gravity->SetGravityReferential(newGravityReferential.get());
}

void Gravity_SetGravityTrigger::OnTriggerExit(engine::Collider& other) {
  SnowBall* ball = SnowBall_Collider::Of(other);
  if (ball && ball->gravity) ball->gravity->ResetGravityReferential();
}

void JumpPad_JumpTrigger::OnTriggerEnter(engine::Collider& other) {
  SnowBall* ball = SnowBall_Collider::Of(other);
  const SnowBallManager* m = SnowBallManager::Instance();
  if (!ball || !ball->body || !m) return;
  // Uses the driving speed set on the body, not the rigid body's measured velocity, so a bounce
  // under way does not alter the launch.
  const float v = m->ComputeJumpPadJumpVelocity(ball->body->ForwardVelocity);
  ball->body->Jump(v, v, m->jumpPadForwardDrag);
}

}  // namespace Avalanche2
