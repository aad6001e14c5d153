/*
 * Decides how the end of a ball's run is reported and keeps its dead and destroyed flags. A value
 * of 0 or less leads through the death rule to Kill, which picks a completed level, a respawn or a
 * game over, and then to Death, which raises the event. Revive is the reverse step. Listeners such
 * as the destroyed-look activator read the flags from the ball, so flags are changed before each
 * event.
 */
#include "snowball/ball/snow_ball.h"

#include "game_flow/game.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "snowball/ball/snow_ball_body.h"
#include "snowball/ball/snow_ball_manager.h"
#include "snowball/ball/snow_ball_movement.h"
#include "snowball/ball/snow_ball_shape.h"
#include "snowball/doors/snow_ball_cross_door.h"
#include "snowball/finish/level_finish.h"
#include "snowball/items/absorption.h"
#include "snowball/items/snow_ball_snow_item.h"
#include "snowball/obstacles/snow_ball_hit_obstacle.h"

namespace Avalanche2 {

SnowBall::SnowBall() = default;
SnowBall::~SnowBall() = default;

int SnowBall::Value() const { return valueCounter && valueCounter->value ? valueCounter->value->Value() : 0; }

void SnowBall::Kill(bool destroy, int valueLost) {
  if (isDead_) return;
  // Stored before the outcome is chosen, so a kill that ends in a respawn updates it too.
  lastKillValueLost_ = valueLost;
  GameFramework::Game* game = GameFramework::Game::Instance();
  // Checked before the respawn mode: past the finish line the level completes even with
  // respawnOnDeath on.
  if (levelFinish && levelFinish->Crossed()) {
    if (game) game->LevelCompleted(true);
  } else {
    const SnowBallManager* manager = SnowBallManager::Instance();
    if (manager && manager->respawnOnDeath) {
      if (respawn) {
        engine::EventLog::Record("ballKill", {{"destroy", destroy}, {"valueLost", valueLost}, {"respawn", true}});
        respawn->Respawn(valueLost);
        // Returns before Death: the ball stays alive, onSnowBallDeath is not raised, and a later
        // Kill works again.
        return;
      }
      engine::Debug::LogWarning("SnowBall : Kill : respawnOnDeath is set but " + name() +
                                " has no respawn part; the run ends");
    }
    if (game) game->GameOver();
  }
  engine::EventLog::Record("ballKill", {{"destroy", destroy}, {"valueLost", valueLost}});
  Death(destroy);
}

void SnowBall::Death(bool destroy) {
  isDead_ = true;
  isDestroyed_ = destroy;
  onSnowBallDeath();
}

void SnowBall::Revive() {
  // Reviving a living ball raises no event.
  if (!isDead_) return;
  isDead_ = false;
  isDestroyed_ = false;
  onSnowBallRevive();
}

void SnowBall::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, gravity, body, movementInput, movement, hitObstacle, hitSnowItem, shape, valueCounter, crossDoor,
                 absorber, absorbSnowItem, levelFinish, snowLossFx, respawn)
  v.Property("IsDead", *this, &SnowBall::IsDead, &SnowBall::SetIsDead);
  v.Property("IsDestroyed", *this, &SnowBall::IsDestroyed, &SnowBall::SetIsDestroyed);
}

SnowBall* SnowBall_Collider::Of(const engine::Component& collider) {
  // Looks on the collider's own object, so each collider object of a ball needs its own marker.
  const auto* marker = collider.GetComponent<SnowBall_Collider>();
  return marker ? marker->snowBall.get() : nullptr;
}

void SnowBall_ValueFeature_DieWhenLessThanZero::OnValueChange(int changeAmount) {
  if (!snowBall || !Value()) return;
  // A change of -5 that takes a value of 3 to 0 or below calls Kill(true, -5): the loss is passed
  // on as the negative change.
  if (Value()->Value() <= 0) snowBall->Kill(true, changeAmount);
}

void SnowBall_IsDestroyedActivator::Awake() {
  if (!snowBall) return;
  // One handler serves both events because it reads the ball's current flag.
  auto reselect = [this] {
    if (activator) activator->SetSelectedIndex(ActivationIndex());
  };
  subscription_ = snowBall->onSnowBallDeath.Subscribe(reselect);
  revive_ = snowBall->onSnowBallRevive.Subscribe(reselect);
  if (activator) activator->SetFirstActiveState(ActivationIndex());
}

}  // namespace Avalanche2
