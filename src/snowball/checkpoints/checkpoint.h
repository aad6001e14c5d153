// Checkpoints: gates across the track that remember the last one the ball passed and the ball's
// value at that moment, so a respawn (Snowball_Respawn) can put the ball back there.
//
//   Checkpoint                 the gate's root: its crossing, its value and its spawn point
//   Checkpoint_Collider        marker on the gate's detectable collider (layer "Checkpoint")
//   Checkpoint_Cross           records a crossing on the gate and with the manager
//   Checkpoint_Value           the ball's value at the last crossing, and a floor under it
//   Checkpoint_SpawnPoint      where a respawned ball is put down
//   CheckpointManager          the scene's one manager: the most recently crossed checkpoint
//   SnowBall_CrossCheckpoint_Collider  the ball's swept detector that finds the gates
//
// The ball's detector reports a gate on every physics step it still overlaps it; each report
// refreshes the gate's value (the recorded value is the one at the last report), and crossing an
// older gate again makes it the last one again. Only a live ball crosses: a dead ball that rolls
// on through a gate must not move the place a continue brings it back to.
#pragma once

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "snowball/ball/snow_ball_cast_collider.h"

namespace Avalanche2 {

class Checkpoint_Cross;
class Checkpoint_Value;
class Checkpoint_SpawnPoint;

class Checkpoint final : public engine::Component {
  SNOWROLL_COMPONENT("Checkpoint")

 public:
  engine::Ref<Checkpoint_Cross> cross;
  engine::Ref<Checkpoint_Value> value;
  engine::Ref<Checkpoint_SpawnPoint> spawnPoint;

  Checkpoint();
  ~Checkpoint() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

class Checkpoint_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("Checkpoint_Collider")

 public:
  engine::Ref<Checkpoint> checkpoint;
  SNOWROLL_FIELDS(engine::Component, checkpoint)

  // The checkpoint behind a collider's object, or null when it carries no marker.
  static Checkpoint* Of(const engine::Component& collider);
};

class Checkpoint_Cross final : public engine::Component {
  SNOWROLL_COMPONENT("Checkpoint_Cross")

 public:
  engine::Ref<Checkpoint> checkpoint;
  SNOWROLL_FIELDS(engine::Component, checkpoint)

  // The gate's CrossValue = value, then it becomes the manager's last checkpoint.
  void CrossCheckPoint(int value);
};

class Checkpoint_Value final : public engine::Component {
  SNOWROLL_COMPONENT("Checkpoint_Value")

 public:
  int minRespawnValue = 1;
  int CrossValue = 0;
  SNOWROLL_FIELDS(engine::Component, minRespawnValue, CrossValue)

  // max(minRespawnValue, CrossValue): a ball respawned here never has less.
  int MinRespawnValue() const { return CrossValue > minRespawnValue ? CrossValue : minRespawnValue; }
};

class Checkpoint_SpawnPoint final : public engine::Component {
  SNOWROLL_COMPONENT("Checkpoint_SpawnPoint")

 public:
  engine::Ref<engine::Transform> spawnPointTransform;
  SNOWROLL_FIELDS(engine::Component, spawnPointTransform)

  // spawnPointTransform's world position (this object's own without one): the ground under the
  // respawned ball's centre.
  engine::Vector3 Position() const;
};

class CheckpointManager final : public UniSingleton::Singleton<CheckpointManager> {
  SNOWROLL_COMPONENT("CheckpointManager")

 public:
  // The most recently crossed checkpoint; none at the start of each load.
  Checkpoint* LastCheckpoint() const { return lastCheckpoint_.get(); }
  void SetLastCheckpoint(Checkpoint* c) { lastCheckpoint_ = c; }
  void NotifyCrossCheckPoint(Checkpoint* c) { SetLastCheckpoint(c); }

  void OnEnable() override;

 private:
  engine::Ref<Checkpoint> lastCheckpoint_;
};

class SnowBall_CrossCheckpoint_Collider final : public SnowBall_BoxCastCollider {
  SNOWROLL_COMPONENT("SnowBall_CrossCheckpoint_Collider")

 public:
  // A checkpoint's collider: the gate records the ball's current value.
  void OnHit(engine::Collider& other) override;
};

}  // namespace Avalanche2
