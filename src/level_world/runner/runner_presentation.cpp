/*
 * Turns the runner's state into what is seen: animator flags, spine bend, speed lines, ground
 * dust, and the ragdoll and camera change at death. Most components poll the runner in
 * FixedUpdate, the spine follows the heading in LateUpdate, and the two death components wait for
 * onDeath, which they subscribe to in Awake. The speed lines drive particle systems owned by the
 * manager, so their Start must note the original rates before the first FixedUpdate scales them.
 */
#include "level_world/runner/runner_presentation.h"

#include <cmath>

#include "game_flow/game.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"

namespace Dashline2 {

using engine::Mathf;
using engine::Vector3;

namespace {

// Can be null, so callers test it before use or fall back to a neutral value.
const RunnerManager* Manager() { return RunnerManager::Instance(); }

// Null when the runner, its character or the animator is missing. A result that isn't null
// therefore proves that the runner exists, and the callers rely on this when they read
// runner->body.
Runner_Character_Animator* AnimatorOf(const Runner* runner) {
  return runner && runner->character ? runner->character->animator.get() : nullptr;
}

// Emission on exactly when active; while active the three values are the initial ones x p.
void DriveEmission(engine::ParticleSystem* ps, bool active, float p, float rateOverTime, float rateOverDistance,
                   float startSpeed) {
  if (!ps) return;
  ps->emissionEnabled = active;
  // The rates may keep their last values here, since nothing is emitted and the next active call
  // writes all three again.
  if (!active) return;
  // Scaled from the initial rate and not from the current one, so repeated calls don't compound:
  // at p = 0.5 a rate of 40 stays at 20.
  ps->rateOverTime = p * rateOverTime;
  ps->rateOverDistance = p * rateOverDistance;
  ps->startSpeed = p * startSpeed;
}

}  // namespace

// --- Spine bend ------------------------------------------------------------------------------

float SpineAnimator::TargetBend(float yawRate) const {
  // With the default settings, a turn of 100 degrees per second gives -12, and 300 would give -36
  // but is held at -28.
  return Mathf::Clamp(-yawRate * bendPerDegreePerSecond, -maxBendAngle, maxBendAngle);
}

void SpineAnimator::Start() {
  rest_.clear();
  // A missing bone still gets an entry, the identity rotation, so that rest_ and bones keep the
  // same indices.
  for (const auto& bone : bones) rest_.push_back(bone ? bone->localRotation() : engine::Quaternion(1, 0, 0, 0));
  // Starting from the present yaw keeps the first frame from seeing a turn that never happened.
  lastYaw_ = headingTransform ? headingTransform->eulerAngles().y : 0;
}

void SpineAnimator::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  // A frame without elapsed time is skipped, as the turn rate below divides by dt.
  if (!headingTransform || dt <= 0) return;
  const float yaw = headingTransform->eulerAngles().y;
  // DeltaAngle takes the short way round: from 350 to 10 degrees is a turn of 20, not of -340.
  const float rate = Mathf::DeltaAngle(lastYaw_, yaw) / dt;
  lastYaw_ = yaw;
  currentBend = Mathf::SmoothDamp(currentBend, TargetBend(rate), bendVelocity_, smoothTime, Mathf::Infinity, dt);
  // Spread over the chain: each bone rolls into the turn and twists its share.
  const float share = bones.empty() ? 0 : currentBend / static_cast<float>(bones.size());
  // Both sizes are checked because bones is public and may have changed since Start filled rest_.
  for (size_t i = 0; i < bones.size() && i < rest_.size(); ++i) {
    if (!bones[i]) continue;
    // Built from the rest pose every time; starting from the bone's present rotation would add the
    // bend again each frame.
    bones[i]->SetLocalRotation(rest_[i] * engine::Euler(0, -share * 0.5f, share));
  }
}

// --- Animator parameters ---------------------------------------------------------------------

void Runner_Character_Animator::SetIsRunning(bool value) {
  if (animator) animator->SetBool(isRunningBoolName, value);
}
void Runner_Character_Animator::SetRunningAnimationSpeedMultiplier(float value) {
  if (animator) animator->SetFloat(runningAnimationSpeedFloatName, value);
}
void Runner_Character_Animator::SetIsFalling(bool value) {
  if (animator) animator->SetBool(isFallingBoolName, value);
}

void Runner_Animation_Falling::FixedUpdate() {
  Runner_Character_Animator* a = AnimatorOf(runner.get());
  if (a && runner->body) a->SetIsFalling(!runner->body->IsGrounded());
}

void Runner_Animation_Running::FixedUpdate() {
  Runner_Character_Animator* a = AnimatorOf(runner.get());
  if (!a || !runner->body) return;
  // Running means only being on the ground, the exact opposite of the flag
  // Runner_Animation_Falling sets, so with both components present one of the two is on.
  a->SetIsRunning(runner->body->IsGrounded());
  a->SetRunningAnimationSpeedMultiplier(runner->body->velocityScale);
}

// --- Body parts and death --------------------------------------------------------------------

void BodyPart::Awake() {
  rigidbodyComponent = GetComponent<engine::Rigidbody>();
  if (rigidbodyComponent) rigidbodyComponent->SetIsKinematic(true);
  // The list is rebuilt from the part's own object, so entries set beforehand are dropped.
  colliders.clear();
  for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) colliders.emplace_back(c);
  // Must follow the loop above, since it switches off only the colliders already in the list.
  SetActivateColliders(false);
}

void BodyPart::SetActivateColliders(bool value) {
  for (const auto& c : colliders) {
    if (c) c->SetEnabled(value);
  }
}

void BodyPart::TransmitVelocity(const Vector3& velocity) {
  // Detaching keeps the world pose, so the part doesn't jump as it leaves its parent.
  if (detachFromParent) transform()->SetParent(nullptr, true);
  SetActivateColliders(true);
  if (!rigidbodyComponent) return;
  // Has to come before the push, because a kinematic body doesn't respond to forces.
  rigidbodyComponent->SetIsKinematic(false);
  // VelocityChange ignores mass, so heavy and light parts gain the same speed.
  rigidbodyComponent->AddForce(velocity, engine::ForceMode::VelocityChange);
}

void BodyParts::TransmitVelocity(const Vector3& velocity) {
  for (const auto& part : parts) {
    if (part) part->TransmitVelocity(velocity);
  }
}

void Runner_Animation_Death::Awake() {
  // The callback holds a bare this, which is why OnDestroy resets the subscription.
  if (runner) death_ = runner->onDeath.Subscribe([this] { OnRunnerDeath(); });
}

void Runner_Animation_Death::OnRunnerDeath() {
  Runner_Character* character = runner ? runner->character.get() : nullptr;
  if (!character) return;
  // The puppet goes limp: its animation lets go of it and physics takes every limb.
  if (character->animator && character->animator->animator) character->animator->animator->SetEnabled(false);
  if (character->ragdollPuppet) {
    character->ragdollPuppet->GoLimp();
    // Unparented with its world pose kept, so the limp figure stays where it died and no longer
    // follows the runner.
    character->ragdollPuppet->transform()->SetParent(nullptr, true);
  }
  // Left enabled, the spine would write its bones again in every LateUpdate, against the physics
  // that now moves them.
  if (character->spineAnimator) character->spineAnimator->SetEnabled(false);
  const RunnerManager* m = Manager();
  if (character->bodyParts && runner->body) {
    // Without a manager the runner's velocity is passed on unscaled.
    character->bodyParts->TransmitVelocity(runner->body->Velocity() * (m ? m->deathTransmitVelocityMultplier : 1.0f));
  }
}

void Runner_Camera_Death::Awake() {
  if (runner) death_ = runner->onDeath.Subscribe([this] { OnRunnerDeath(); });
}

void Runner_Camera_Death::OnRunnerDeath() {
  if (runningCameraBody) runningCameraBody->SetEnabled(false);
  if (deathCamera) deathCamera->SetEnabled(true);
}

// --- Speed lines -----------------------------------------------------------------------------

float Runner_SpeedLines_Falling::ActivationForFallSpeed(float fallSpeed, float fallSpeedMin, float fallSpeedMax) {
  // With limits of 5 and 25, a fall speed of 15 gives 0.5; speeds up to 5 give 0 and from 25 on
  // give 1.
  return Mathf::Clamp01(Mathf::InverseLerp(fallSpeedMin, fallSpeedMax, fallSpeed));
}

bool Runner_SpeedLines_Falling::AreSpeedLinesActive() const {
  return runner && !runner->IsDead() && runner->body && !runner->body->IsGrounded();
}

float Runner_SpeedLines_Falling::ComputeSpeedLineActivationPercent() const {
  const RunnerManager* m = Manager();
  if (!m || !runner || !runner->body) return 0;
  return ActivationForFallSpeed(runner->body->FallSpeed(), m->speedLinesFallSpeedMin, m->speedLinesFallSpeedMax);
}

void Runner_SpeedLines_Falling::Start() {
  const RunnerManager* m = Manager();
  if (engine::ParticleSystem* ps = m ? m->speedLinesFallingParticleSystem.get() : nullptr) {
    // Read once, before FixedUpdate overwrites these fields; a later reading would take scaled
    // rates for the originals.
    initialRateOverTime = ps->rateOverTime;
    initialRateOverDistance = ps->rateOverDistance;
    initialStartSpeed = ps->startSpeed;
  }
}

void Runner_SpeedLines_Falling::FixedUpdate() {
  // Not the const Manager() used elsewhere, because the fall speed is written back to the manager
  // below.
  RunnerManager* m = RunnerManager::Instance();
  if (!m) return;
  const bool active = AreSpeedLinesActive();
  const float p = active ? ComputeSpeedLineActivationPercent() : 0;
  // An active state already implies a runner with a body, so neither is tested again.
  if (active) m->debug_speedLinesFallSpeed = runner->body->FallSpeed();
  DriveEmission(m->speedLinesFallingParticleSystem.get(), active, p, initialRateOverTime, initialRateOverDistance,
                initialStartSpeed);
}

bool Runner_SpeedLines_Running::AreSpeedLinesActive() const {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  return runner && !runner->IsDead() && game && game->gameStarted && runner->body && runner->body->IsGrounded();
}

float Runner_SpeedLines_Running::ComputeSpeedLineActivationPercent() const {
  const RunnerManager* m = Manager();
  // With a duration of 2 seconds, half a second of running gives 0.25.
  return m ? Mathf::Clamp01(Mathf::InverseLerp(0, m->speedLinesRunningSpeedMaxDuration, activationElapsedTime)) : 0;
}

void Runner_SpeedLines_Running::Start() {
  const RunnerManager* m = Manager();
  if (engine::ParticleSystem* ps = m ? m->speedLinesRunningParticleSystem.get() : nullptr) {
    initialRateOverTime = ps->rateOverTime;
    initialRateOverDistance = ps->rateOverDistance;
    initialStartSpeed = ps->startSpeed;
  }
}

void Runner_SpeedLines_Running::FixedUpdate() {
  const RunnerManager* m = Manager();
  if (!m) return;
  const bool active = AreSpeedLinesActive();
  // Updated before the call below, which works out the strength from it. A single inactive step
  // sets it back to 0.
  activationElapsedTime = active ? activationElapsedTime + engine::Time::deltaTime() : 0;
  DriveEmission(m->speedLinesRunningParticleSystem.get(), active, ComputeSpeedLineActivationPercent(),
                initialRateOverTime, initialRateOverDistance, initialStartSpeed);
}

// --- Ground trail ----------------------------------------------------------------------------

bool Runner_GroundTrail::IsTrailActive() const {
  return runner && !runner->IsDead() && runner->body && runner->body->IsGrounded();
}

void Runner_GroundTrail::SetActivateParticleSystems(bool value) {
  for (const auto& ps : groundTrailParticleSystems) {
    if (ps) ps->gameObject()->SetActive(value);
  }
}

// Switched off before Start, so that no dust appears until the delayed activation there.
void Runner_GroundTrail::Awake() { SetActivateParticleSystems(false); }

void Runner_GroundTrail::Start() {
  // One physics step later, once the runner stands on the ground: no puff at the spawn point.
  StartCoroutine([](Runner_GroundTrail* self) -> engine::Routine {
    // The component comes in as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the temporary lambda, which is gone by the time the routine
    // resumes.
    co_await engine::WaitForFixedUpdate{};
    self->SetActivateParticleSystems(true);
    self->particleSystemsActivated = true;
  }(this));
}

void Runner_GroundTrail::FixedUpdate() {
  if (!particleSystemsActivated) return;
  const bool active = IsTrailActive();
  for (const auto& ps : groundTrailParticleSystems) {
    // Only the emission is switched and the objects stay active, so dust already in the air can
    // fade out when the runner leaves the ground.
    if (ps) ps->emissionEnabled = active;
  }
}

}  // namespace Dashline2
