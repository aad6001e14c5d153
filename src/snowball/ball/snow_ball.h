// SnowBall: the player's actor, the root that ties the ball's parts together and owns its life and
// death. Death of the main ball is how a level ends: before the finish line a game over (or a
// respawn at the last checkpoint when that mode is on), after it a completed level.
//
// Also here: the marker that lets the level's colliders find the ball (SnowBall_Collider), the
// death rule on the ball's value (SnowBall_ValueFeature_DieWhenLessThanZero) and the activator
// that switches the ball's look once it is destroyed (SnowBall_IsDestroyedActivator).
//
// The ball's parts for snow items, obstacles, doors and the finish live with those actors
// (src/snowball/items, obstacles, doors, finish); SnowBall only names them. Two parts live in
// libraries built on top of the ball and are reached through a base declared here, so the ball
// never depends on them: the respawn (Snowball_Respawn, src/snowball/checkpoints) and the snow
// puff emitter (SnowLossFx, src/snowball/snow_loss_fx). With respawnOnDeath set but no respawn
// part, Kill falls back to the game over (with a log line) because nothing could put the ball back.
//
// A dead ball can come back: Revive (a continue after a game over) clears the death and raises
// onSnowBallRevive, so whatever reacted to the death (the destroyed look, the camera follow, the
// orphaned puff emitter) can undo it.
#pragma once

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Avalanche2 {

class Absorber;
class SnowBall_AbsorbSnowItem;
class SnowBall_Body;
class SnowBall_CrossDoor;
class SnowBall_Gravity;
class SnowBall_HitObstacle;
class SnowBall_HitSnowItem;
class SnowBall_LevelFinish;
class SnowBall_Movement;
class SnowBall_MovementInput;
class SnowBall_Shape;

// The ball's respawn part (Snowball_Respawn): puts the ball back at the last checkpoint with the
// value it had before `valueLost` (0 or negative) took it away.
class Snowball_Respawn_Base : public engine::Component {
 public:
  virtual void Respawn(int valueLost) = 0;
};

// The ball's puff emitter (SnowLossFx): bursts snow particles for `snowValue` of snow lost.
class SnowLossFx_Base : public engine::Component {
 public:
  virtual void EmitSnow(int snowValue) = 0;
};

class SnowBall final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall")

 public:
  engine::Event<> onSnowBallDeath;
  engine::Event<> onSnowBallRevive;
  engine::Ref<SnowBall_Gravity> gravity;
  engine::Ref<SnowBall_Body> body;
  engine::Ref<SnowBall_MovementInput> movementInput;
  engine::Ref<SnowBall_Movement> movement;
  engine::Ref<SnowBall_HitObstacle> hitObstacle;
  engine::Ref<SnowBall_HitSnowItem> hitSnowItem;
  engine::Ref<SnowBall_Shape> shape;
  engine::Ref<ValueCounter> valueCounter;
  engine::Ref<SnowBall_CrossDoor> crossDoor;
  engine::Ref<Absorber> absorber;
  engine::Ref<SnowBall_AbsorbSnowItem> absorbSnowItem;
  engine::Ref<SnowBall_LevelFinish> levelFinish;
  engine::Ref<SnowLossFx_Base> snowLossFx;
  engine::Ref<Snowball_Respawn_Base> respawn;

  // Out of line: the parts' types are complete only there.
  SnowBall();
  ~SnowBall() override;

  // The run is over / the ball should look burst into snow. Only Death sets them in play.
  bool IsDead() const { return isDead_; }
  void SetIsDead(bool value) { isDead_ = value; }
  bool IsDestroyed() const { return isDestroyed_; }
  void SetIsDestroyed(bool value) { isDestroyed_ = value; }

  // The ball's value, or 0 without a counter.
  int Value() const;

  // Ends the ball's run, at most once: the hub hears of it first (a completed level after the
  // finish line, else a game over), then the ball is marked dead, then onSnowBallDeath is raised.
  void Kill(bool destroy, int valueLost);
  // Marks the ball dead (and destroyed when `destroy`), then raises onSnowBallDeath.
  void Death(bool destroy);
  // Brings a dead ball back to life (a continue): no longer dead nor destroyed, then
  // onSnowBallRevive. Where the ball goes and with what value is the respawn part's business.
  void Revive();
  // The valueLost of the last Kill that reached this ball (0 before any): what a revive gives back.
  int LastKillValueLost() const { return lastKillValueLost_; }

  void VisitFields(engine::FieldVisitor& v) override;

 private:
  bool isDead_ = false;
  bool isDestroyed_ = false;
  int lastKillValueLost_ = 0;
};

// On each collider object of the ball: how the level's triggers and sweeps recognise it.
class SnowBall_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_Collider")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(engine::Component, snowBall)

  // The ball behind a collider's object, or null when it carries no marker.
  static SnowBall* Of(const engine::Component& collider);
};

// A value feature on the ball's own counter: a value of 0 or less kills the ball, destroyed, with
// the change that brought it there as the value lost.
class SnowBall_ValueFeature_DieWhenLessThanZero final : public ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("SnowBall_ValueFeature_DieWhenLessThanZero")

 public:
  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(ValueCounter_ValueFeature_Base, snowBall)

  void OnValueChange(int changeAmount) override;
};

// Index 0 for an intact ball, 1 for a destroyed one (re-selected at each death and revive).
class SnowBall_IsDestroyedActivator final : public engine::Component {
  SNOWROLL_COMPONENT("SnowBall_IsDestroyedActivator")

 public:
  engine::Ref<SnowBall> snowBall;
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, snowBall, activator)

  int ActivationIndex() const { return snowBall && snowBall->IsDestroyed() ? 1 : 0; }
  void Awake() override;
  void OnDestroy() override {
    subscription_.Reset();
    revive_.Reset();
  }

 private:
  engine::Subscription subscription_;
  engine::Subscription revive_;
};

}  // namespace Avalanche2
