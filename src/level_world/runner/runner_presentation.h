// What the player sees of the runner besides its movement: the character's animation states, the
// ragdoll fall at death, speed lines while falling and while running, the dust trail on the
// ground, the procedural spine bend into turns and the camera at death. All of it reads the
// runner and writes only presentation; nothing here changes the run.
//
// The character is ours and procedural: boxes and capsules with their joints (the physics layer's
// CharacterJoint), animated by a run cycle in the animator while alive (kinematic, colliders off)
// and handed to physics at death (the ragdoll goes limp, the character leaves the runner and the
// body parts get the runner's velocity, times the manager's multiplier).
#pragma once

#include "level_world/runner/runner.h"
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/virtual_camera.h"

namespace Dashline2 {


// Bends a chain of bones into the turn, by an angle that follows the rate of the heading's change:
// a runner leans and twists its back as it swings round. Disabled, it leaves the bones alone.
class SpineAnimator final : public engine::Component {
  SNOWROLL_COMPONENT("SpineAnimator")

 public:
  std::vector<engine::Ref<engine::Transform>> bones;  // pelvis side first
  engine::Ref<engine::Transform> headingTransform;   // whose yaw is followed
  float bendPerDegreePerSecond = 0.12f;               // degrees of bend per degree/s of turn
  float maxBendAngle = 28;
  float smoothTime = 0.12f;
  float currentBend = 0;

  // The bend a turn rate (degrees per second) asks for.
  float TargetBend(float yawRate) const;
  void Start() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(engine::Component, bones, headingTransform, bendPerDegreePerSecond, maxBendAngle, smoothTime,
                  currentBend)

 private:
  std::vector<engine::Quaternion> rest_;
  float lastYaw_ = 0;
  float bendVelocity_ = 0;
};

class Runner_Character_Animator final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Character_Animator")

 public:
  engine::Ref<engine::Animator> animator;
  std::string isRunningBoolName = "Running";
  std::string runningAnimationSpeedFloatName = "RunningAnimationSpeed";
  std::string isFallingBoolName = "Falling";

  void SetIsRunning(bool value);
  void SetRunningAnimationSpeedMultiplier(float value);
  void SetIsFalling(bool value);
  SNOWROLL_FIELDS(engine::Component, animator, isRunningBoolName, runningAnimationSpeedFloatName, isFallingBoolName)
};

// One physics part of the character: kinematic with its colliders off until death.
class BodyPart final : public engine::Component {
  SNOWROLL_COMPONENT("BodyPart")

 public:
  bool detachFromParent = false;
  engine::Ref<engine::Rigidbody> rigidbodyComponent;  // its own object's, taken at creation
  std::vector<engine::Ref<engine::Collider>> colliders;

  void SetActivateColliders(bool value);
  // Detaches when asked, turns the colliders on, makes the body dynamic and adds `velocity`.
  void TransmitVelocity(const engine::Vector3& velocity);
  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, detachFromParent, rigidbodyComponent, colliders)
};

class BodyParts final : public engine::Component {
  SNOWROLL_COMPONENT("BodyParts")

 public:
  std::vector<engine::Ref<BodyPart>> parts;
  void TransmitVelocity(const engine::Vector3& velocity);
  SNOWROLL_FIELDS(engine::Component, parts)
};

class Runner_Character final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Character")

 public:
  engine::Ref<Runner_Character_Animator> animator;
  engine::Ref<engine::Ragdoll> ragdollPuppet;
  engine::Ref<BodyParts> bodyParts;
  engine::Ref<SpineAnimator> spineAnimator;
  SNOWROLL_FIELDS(engine::Component, animator, ragdollPuppet, bodyParts, spineAnimator)
};

// At death: the puppet goes limp (its animation stops driving it) and leaves the runner where it
// stands, the spine bend stops, and the body parts fly on with the runner's velocity x multiplier.
class Runner_Animation_Death final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Animation_Death")

 public:
  engine::Ref<Runner> runner;
  void Awake() override;
  void OnDestroy() override { death_.Reset(); }
  SNOWROLL_FIELDS(engine::Component, runner)

 private:
  void OnRunnerDeath();
  engine::Subscription death_;
};

// At death the view stops chasing the runner and rises above the crash. The running camera's
// follow stops where it stands: it would creep on after the runner's last spot and end inside the
// tree the runner ran into. The death camera (higher priority, waiting disabled) frames the same
// spot from higher and steeper, above the trees, and becomes live, so the real camera blends over.
class Runner_Camera_Death final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Camera_Death")

 public:
  engine::Ref<Runner> runner;
  engine::Ref<engine::FramingFollowBody> runningCameraBody;
  engine::Ref<engine::VirtualCamera> deathCamera;
  void Awake() override;
  void OnDestroy() override { death_.Reset(); }
  SNOWROLL_FIELDS(engine::Component, runner, runningCameraBody, deathCamera)

 private:
  void OnRunnerDeath();
  engine::Subscription death_;
};

class Runner_Animation_Falling final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Animation_Falling")

 public:
  engine::Ref<Runner> runner;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

class Runner_Animation_Running final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Animation_Running")

 public:
  engine::Ref<Runner> runner;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner)
};

// Speed lines while falling: their strength follows the fall speed between the manager's limits.
class Runner_SpeedLines_Falling final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_SpeedLines_Falling")

 public:
  engine::Ref<Runner> runner;
  float initialRateOverTime = 0;
  float initialRateOverDistance = 0;
  float initialStartSpeed = 0;

  bool AreSpeedLinesActive() const;
  float ComputeSpeedLineActivationPercent() const;
  // inverse-lerp(min, max, fall speed), clamped.
  static float ActivationForFallSpeed(float fallSpeed, float fallSpeedMin, float fallSpeedMax);
  void Start() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, initialRateOverTime, initialRateOverDistance, initialStartSpeed)
};

// Speed lines while running: they build up over the manager's duration of unbroken running and
// start from nothing again after every moment off the ground.
class Runner_SpeedLines_Running final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_SpeedLines_Running")

 public:
  engine::Ref<Runner> runner;
  float initialRateOverTime = 0;
  float initialRateOverDistance = 0;
  float initialStartSpeed = 0;
  float activationElapsedTime = 0;

  bool AreSpeedLinesActive() const;
  float ComputeSpeedLineActivationPercent() const;
  void Start() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, initialRateOverTime, initialRateOverDistance, initialStartSpeed,
                  activationElapsedTime)
};

// Dust kicked up while the runner is on the ground.
class Runner_GroundTrail final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_GroundTrail")

 public:
  engine::Ref<Runner> runner;
  std::vector<engine::Ref<engine::ParticleSystem>> groundTrailParticleSystems;
  bool particleSystemsActivated = false;

  bool IsTrailActive() const;
  void SetActivateParticleSystems(bool value);
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  SNOWROLL_FIELDS(engine::Component, runner, groundTrailParticleSystems, particleSystemsActivated)
};

}  // namespace Dashline2
