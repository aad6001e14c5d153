/*
 * Turns a detected collider into a paid hit. The detector's OnHit finds the obstacle and raises
 * the ball's onHitObstacle event, whose listener takes the price off the ball's value; then OnHit
 * crushes the obstacle.
 */
#include "snowball/obstacles/snow_ball_hit_obstacle.h"

#include <cstdlib>
#include <limits>

#include "platform/core/event_log.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/obstacles/obstacle.h"

namespace Avalanche2 {

void SnowBall_HitObstacle_Collider::OnHit(engine::Collider& other) {
  Obstacle* obstacle = Obstacle_Collider::Of(other);
  if (!obstacle) return;
  if (snowBall && snowBall->hitObstacle) snowBall->hitObstacle->HitObstacle(*obstacle);
  // Comes after the payment and does not depend on it: the obstacle is hit even when the ball has
  // no hitObstacle.
  if (obstacle->hit) obstacle->hit->Hit();
}

void SnowBall_SubtractObstacleValueOnHitObstacle::OnEnable() {
  if (!snowBall || !snowBall->hitObstacle) return;
  Listen(snowBall->hitObstacle->onHitObstacle, [this](Obstacle& obstacle) {
    ValueCounter_Value* value = snowBall && snowBall->valueCounter ? snowBall->valueCounter->value.get() : nullptr;
    if (!value) return;
    const int price = obstacle.Price();
    // |INT_MIN| does not fit: such a price costs everything anyway.
    const int cost = price == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(price);
    const int before = value->Value();
    // With 10 left and a price of 30 the value stops at 0.
    value->SubtractValueClamped(cost, 0);
    engine::EventLog::Record("obstaclePaid", {{"price", price}, {"before", before}, {"after", value->Value()}});
  });
}

}  // namespace Avalanche2
