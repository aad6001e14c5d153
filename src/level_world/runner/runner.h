// The runner: the second game's actor, a character that runs by itself over the endless hills,
// turns by the stick, jumps at once over every crest, carries a stack of gifts whose number is its
// value, crosses value doors and dies on obstacles or by falling below the kill height. The
// distance run is the score.
//
// Runner is the root that names its parts and owns its life and death; RunnerManager is the
// scene's one holder of the runner's tuning. The parts live beside this header:
//   runner_body.h          the physics body and its movement: ground ray, tilt, velocity, jumps,
//                          steering, the speed-up
//   runner_contacts.h      swept door detection, obstacle contacts, kill height, value at death
//   runner_run.h           distance and score, the start on the terrain
//   runner_gifts.h         the gift stack that shows the value and throws gifts off
//   runner_presentation.h  animation states, ragdoll death, speed lines, ground trail, spine bend
//   speed_counter.h        the speedometer on screen
//   door_values.h          random door values relative to the runner's value
//   runner_sounds.h        jumps, gates, thrown gifts, death and screen taps heard
//   game_mode_scene.h      the game-mode switch between the two games' scenes
//
// The runner restarts by reloading its scene: nothing brings a dead runner back in place, so the
// runner's scene offers no continue.
#pragma once

#include <string_view>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/event.h"
#include "platform/fx/particle_system.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/value_counter/value_counter.h"

namespace Dashline2 {

class Runner_Body;
class Runner_MovementInput;
class Runner_JumpInput;
class Runner_Character;
class Runner_ObstacleCollider;
class Runner_RunDistance;
class Runner_CrossDoor;

class Runner final : public engine::Component {
  SNOWROLL_COMPONENT("Runner")

 public:
  engine::Event<> onDeath;  // once, when the runner dies
  engine::Ref<Runner_Body> body;
  engine::Ref<Runner_MovementInput> movementInput;
  engine::Ref<Runner_JumpInput> jumpInput;
  engine::Ref<Runner_Character> character;
  engine::Ref<Runner_ObstacleCollider> obstacleCollider;
  engine::Ref<Runner_RunDistance> runDistance;
  engine::Ref<Runner_CrossDoor> crossDoor;
  engine::Ref<Avalanche2::SnowBall> snowBall;  // its counter holds the runner's value
  bool isDead = false;

  Runner();
  ~Runner() override;

  bool IsDead() const { return isDead; }
  // The counter's value part, or null when the runner has no counter.
  Avalanche2::ValueCounter_Value* ValuePart() const;
  // The runner's value, 0 without a counter.
  int Value() const;

  // Once: marks the runner dead, ends the game, then raises onDeath. `cause` names what killed
  // it in the event log ("obstacle", "fall").
  void Kill(std::string_view cause = "");
  // Raises onDeath without killing.
  void OnDeath() { onDeath(); }

  // Out of line: the parts' types are complete only there.
  void VisitFields(engine::FieldVisitor& v) override;
};

// The scene's runner tuning. Parts read it through Instance() and skip what needs it when the
// scene has none.
class RunnerManager final : public UniSingleton::Singleton<RunnerManager> {
  SNOWROLL_COMPONENT("RunnerManager")

 public:
  engine::Ref<Runner> runner;
  float movementSpeed = 6;
  float movementRotationAngleByStickPercent = 90;
  float gravity_onGround = 3;
  float gravity_air = 9.81f;
  float slopeOrientationSmoothTime = 0.1f;
  float slopeDetectionDistance = 0.1f;
  float velocityScaleGravityPower = 1.5f;
  int groundLayer = 0;
  float jumpSpeed = 10;
  float jumpImpulsionAdditionalAngle = 45;
  engine::Ref<engine::ParticleSystem> speedLinesFallingParticleSystem;
  float speedLinesFallSpeedMin = -6;
  float speedLinesFallSpeedMax = 16;
  engine::Ref<engine::ParticleSystem> speedLinesRunningParticleSystem;
  float speedLinesRunningSpeedMaxDuration = 3;
  float deathTransmitVelocityMultplier = 3;
  int maxValue = 50;
  float fillGiftStackSmoothTime = 0.5f;
  engine::Ref<engine::Transform> thrownGiftRoot;
  float transmitRunnerVelocity = 1;
  float speedScaleMin = 1;
  float speedScaleMax = 2;
  int speedScale_valueMin = 0;
  int speedScale_valueMax = 100;
  engine::AnimationCurve speedScaleProgressionCurve;
  float debug_currentGravity = 0;
  float debug_speedLinesFallSpeed = 0;
  float debugVelocityScale = 0;

  float GetGravity(bool inAir) const { return inAir ? gravity_air : gravity_onGround; }
  float ComputeSpeedScaleFromValue(int value) const;

  SNOWROLL_FIELDS(engine::Component, runner, movementSpeed, movementRotationAngleByStickPercent, gravity_onGround,
                  gravity_air, slopeOrientationSmoothTime, slopeDetectionDistance, velocityScaleGravityPower,
                  groundLayer, jumpSpeed, jumpImpulsionAdditionalAngle, speedLinesFallingParticleSystem,
                  speedLinesFallSpeedMin, speedLinesFallSpeedMax, speedLinesRunningParticleSystem,
                  speedLinesRunningSpeedMaxDuration, deathTransmitVelocityMultplier, maxValue,
                  fillGiftStackSmoothTime, thrownGiftRoot, transmitRunnerVelocity, speedScaleMin, speedScaleMax,
                  speedScale_valueMin, speedScale_valueMax, speedScaleProgressionCurve, debug_currentGravity,
                  debug_speedLinesFallSpeed, debugVelocityScale)
};

// On each collider of the runner: how other things recognise it.
class Runner_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Runner_Collider")

 public:
  engine::Ref<Runner> runner;
  SNOWROLL_FIELDS(engine::Component, runner)
  // The runner behind a collider's object, or null without a marker.
  static Runner* Of(const engine::Component& collider);
};

// The scene's runner, or null.
Runner* SceneRunner();

}  // namespace Dashline2
