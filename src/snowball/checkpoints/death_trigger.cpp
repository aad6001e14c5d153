/*
 * Kills a live ball that enters the volume after the game has started; other colliders, earlier
 * entries and dead balls change nothing.
 */
#include "snowball/checkpoints/death_trigger.h"

#include "game_flow/game.h"
#include "snowball/ball/snow_ball.h"

namespace Avalanche2 {

void DeathTrigger_Trigger::OnTriggerEnter(engine::Collider& other) {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  if (!game || !game->IsGameStarted()) return;
  SnowBall* ball = SnowBall_Collider::Of(other);
  if (ball && !ball->IsDead()) ball->Kill(false, 0);
}

}  // namespace Avalanche2
