// The ball's respawn: putting the ball back on the track at the last checkpoint crossed (or at
// the level start when none was), with the value it had before the change that killed it, and
// never less than the checkpoint's floor.
//
//   Snowball_Respawn           the ball's respawn part (SnowBall::respawn): Respawn for a kill
//                              while respawning is on, Revive for a dead ball given another go
//   Snowball_ReviveOnContinue  a continue after a game over revives the ball, so play resumes
//
// The level start is where the ball stood when it was created (the start of the load), taken
// as the ground under its centre; a respawn there follows the same rule as at a checkpoint.
//
// A respawn teleports the ball (the stick restarts under the finger, followers snap, the swept
// detectors restart), and also stops whatever the ball was doing: its fall, its bounce and its
// jump push are dropped, its gravity is world down again and its trails start afresh, so a ball
// that fell into a pit lands softly instead of slamming into the track at its falling speed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "snowball/ball/snow_ball.h"

namespace Avalanche2 {

class Checkpoint;

class Snowball_Respawn final : public Snowball_Respawn_Base {
  SNOWROLL_COMPONENT("Snowball_Respawn")

 public:
  // The floor when no checkpoint was crossed, the same as a checkpoint's default.
  static constexpr int kLevelStartMinRespawnValue = 1;

  engine::Ref<SnowBall> snowBall;
  SNOWROLL_FIELDS(Snowball_Respawn_Base, snowBall)

  // value = max(floor, value - valueLost), at the last checkpoint's spawn point (the level start
  // without one) raised by the ball's current radius. The ball stays alive; no death event.
  void Respawn(int valueLost) override;
  // A dead ball comes back as a respawn would bring it (with the valueLost of its last kill),
  // then lives again. Nothing happens to a live ball.
  void Revive();

  // The ground under the ball's centre when it was created.
  const engine::Vector3& LevelStartSpawnPoint() const { return levelStart_; }

  void Awake() override;

 private:
  engine::Vector3 levelStart_{0, 0, 0};
};

class Snowball_ReviveOnContinue final : public engine::Component {
  SNOWROLL_COMPONENT("Snowball_ReviveOnContinue")

 public:
  engine::Ref<Snowball_Respawn> respawn;
  SNOWROLL_FIELDS(engine::Component, respawn)

  void OnEnable() override;
};

}  // namespace Avalanche2
