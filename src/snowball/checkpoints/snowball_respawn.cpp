/*
 * Works out the value and the ground point the ball restarts from, writes the value, then stops
 * the ball's motion, teleports it and clears its trails. Respawn is the shared path: Revive runs
 * it on a dead ball with the loss of its last kill, and a continue reaches it through Revive.
 * Awake has to run before a respawn without a checkpoint, because it records the level start used
 * there.
 */
#include "snowball/checkpoints/snowball_respawn.h"

#include <algorithm>

#include "game_flow/continue/continue_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/fx/trail_renderer.h"
#include "platform/physics/rigidbody.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_movement.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/checkpoints/checkpoint.h"
#include "snowball/value_counter/value_counter.h"

namespace Avalanche2 {

namespace {

// A ball without a shape counts as radius 0, so its centre lands on the ground point itself.
float Radius(const SnowBall& ball) { return ball.shape ? ball.shape->Radius() : 0.0f; }

// Stops the ball's motion in place: no fall, no bounce, no jump push, world down.
void Settle(SnowBall& ball) {
  if (SnowBall_Body* body = ball.body.get()) {
    if (body->rigidbodyComponent) body->rigidbodyComponent->SetVelocity(engine::Vector3(0));
    body->bounceVelocity = engine::Vector3(0);
    body->jumpHorizontalVelocity = engine::Vector3(0);
  }
  if (ball.gravity) ball.gravity->ResetGravityReferential();
}

}  // namespace

void Snowball_Respawn::Awake() {
  // Stored as ground, not centre: Respawn adds the radius of that moment, so a ball of another
  // size still rests on the track.
  if (snowBall) levelStart_ = snowBall->transform()->position() - engine::Vector3(0, Radius(*snowBall), 0);
}

void Snowball_Respawn::Respawn(int valueLost) {
  ValueCounter_Value* value = snowBall && snowBall->valueCounter ? snowBall->valueCounter->value.get() : nullptr;
  if (!value) return;
  const CheckpointManager* manager = CheckpointManager::Instance();
  const Checkpoint* checkpoint = manager ? manager->LastCheckpoint() : nullptr;
  const int floor =
      checkpoint && checkpoint->value ? checkpoint->value->MinRespawnValue() : kLevelStartMinRespawnValue;
  // valueLost is a signed change, negative for a drop: a ball that went from 40 to -10 passes -50,
  // and -10 + 50 restores 40. With 0 passed, -10 would be lifted to the floor.
  const int restored = std::max(floor, value->Value() - valueLost);
  value->SetValue(restored);

  const engine::Vector3 ground =
      checkpoint && checkpoint->spawnPoint ? checkpoint->spawnPoint->Position() : levelStart_;
  // The radius is read after the value is written, so a size change made by that write is counted.
  const engine::Vector3 position = ground + engine::Vector3(0, Radius(*snowBall), 0);
  Settle(*snowBall);
  if (snowBall->movement) {
    snowBall->movement->Teleport(position);
  } else if (snowBall->body) {
    snowBall->body->Teleport(position);
  }
  // Cleared after the move, so no streak joins the old place to the new one.
  for (engine::TrailRenderer* trail : snowBall->gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true))
    trail->Clear();
  engine::EventLog::Record("respawn", {{"x", position.x},
                                       {"y", position.y},
                                       {"z", position.z},
                                       {"value", restored},
                                       {"checkpoint", checkpoint ? checkpoint->name() : std::string("level start")}});
}

void Snowball_Respawn::Revive() {
  if (!snowBall || !snowBall->IsDead()) return;
  // Back in place first, alive second: the camera follow switched on by the revive then starts
  // from where the ball now is.
  Respawn(snowBall->LastKillValueLost());
  snowBall->Revive();
}

void Snowball_ReviveOnContinue::OnEnable() {
  Listen(GameFramework::ContinueManager::onContinue, [this] {
    if (respawn) respawn->Revive();
  });
}

}  // namespace Avalanche2
