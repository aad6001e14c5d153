/*
 * Implements the runner's value lookup, its death, and the speed scale that its value earns. The
 * value is not stored here but read through the snowball's counter on each call, and a missing
 * link counts as 0. Kill is the one-way step from alive to dead, and other code reaches the runner
 * through SceneRunner or a collider's marker.
 */
#include "level_world/runner/runner.h"

#include <string>

#include "game_flow/game.h"
#include "game_flow/score_manager.h"
#include "level_world/runner/runner_body.h"
#include "level_world/runner/runner_contacts.h"
#include "level_world/runner/runner_presentation.h"
#include "level_world/runner/runner_run.h"
#include "platform/core/event_log.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

Runner::Runner() = default;
Runner::~Runner() = default;

Avalanche2::ValueCounter_Value* Runner::ValuePart() const {
  return snowBall && snowBall->valueCounter ? snowBall->valueCounter->value.get() : nullptr;
}

int Runner::Value() const {
  const Avalanche2::ValueCounter_Value* v = ValuePart();
  return v ? v->Value() : 0;
}

void Runner::Kill(std::string_view cause) {
  if (isDead) return;
  // Set before GameOver and onDeath run, so a further Kill from either returns at once and the
  // death is recorded only once.
  isDead = true;
  if (GameFramework::Game* game = GameFramework::Game::Instance()) game->GameOver();
  const GameFramework::ScoreManager* score = GameFramework::ScoreManager::Instance();
  engine::EventLog::Record("runnerDeath", {{"cause", std::string(cause)},
                                           {"distance", runDistance ? runDistance->currentDistance : 0},
                                           {"score", score ? score->Score() : 0},
                                           {"bestScore", score ? score->BestScore() : 0},
                                           {"value", Value()}});
  OnDeath();
}

void Runner::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, body, movementInput, jumpInput, character, obstacleCollider, runDistance, crossDoor, snowBall,
                 isDead)
}

float RunnerManager::ComputeSpeedScaleFromValue(int value) const {
  // With the default limits 0 and 100, a value of 50 gives t = 0.5; if the curve returns 0.5
  // there, the scale is 1.5. A value of 250 is held at t = 1.
  const float t = engine::Mathf::Clamp01(engine::Mathf::InverseLerp(
      static_cast<float>(speedScale_valueMin), static_cast<float>(speedScale_valueMax), static_cast<float>(value)));
  return engine::Mathf::Lerp(speedScaleMin, speedScaleMax, speedScaleProgressionCurve.Evaluate(t));
}

Runner* Runner_Collider::Of(const engine::Component& collider) {
  const auto* marker = collider.GetComponent<Runner_Collider>();
  return marker ? marker->runner.get() : nullptr;
}

Runner* SceneRunner() {
  const RunnerManager* manager = RunnerManager::Instance();
  return manager ? manager->runner.get() : nullptr;
}

}  // namespace Dashline2
