/*
 * Turns the runner's position and ground contact into distance, score and speed, and prepares the
 * start on the terrain. In each fixed step the body's z becomes the run distance, which the score
 * reads and the progression manager receives, while time on the ground sets the body's velocity
 * scale. The two Start() methods for the terrain place the runner and keep its first patches
 * empty. Missing managers or references make a step do nothing.
 */
#include "level_world/runner/runner_run.h"

#include "game_flow/game.h"
#include "game_flow/score_manager.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/progression_manager.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"

namespace Dashline2 {

namespace {

// Without a Game instance nothing counts as in play.
bool GameInPlay() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  return game && game->IsGamePlay();
}

InfiniteTerrain* SceneTerrain() {
  const InfiniteTerrainManager* manager = InfiniteTerrainManager::Instance();
  return manager ? manager->infiniteTerrain.get() : nullptr;
}

}  // namespace

// Flooring goes towards minus infinity: 12.9 gives 12 and -0.5 gives -1. Outside play the last
// distance stays, so a body sliding on after death adds nothing.
void Runner_RunDistance::FixedUpdate() {
  if (!runner || !runner->body || !GameInPlay()) return;
  currentDistance = engine::Mathf::FloorToInt(runner->body->Position().z);
  // The terrain's density rises with it.
  if (ProgressionManager* p = ProgressionManager::Instance()) p->runDistance = static_cast<float>(currentDistance);
}

int Runner_ScoreByDistance::CurrentScore() const {
  return runner && runner->runDistance ? runner->runDistance->currentDistance : 0;
}

void Runner_ScoreByDistance::FixedUpdate() {
  GameFramework::ScoreManager* score = GameFramework::ScoreManager::Instance();
  if (score && GameInPlay()) score->SetScoreIfBetterThanCurrent(CurrentScore());
}

void Runner_SnapToGroundOnStart::Start() {
  InfiniteTerrain* terrain = SceneTerrain();
  Runner_Body* body = runner ? runner->body.get() : nullptr;
  if (!terrain || !body) return;
  // The grounded flag is set together with the move, so that code reading IsGrounded(), such as
  // the ground-time credit, finds a standing runner.
  body->SetBottom(terrain->ProjectOnTerrain(body->Position()));
  body->SetIsGrounded(true);
}

void Runner_ForbidObjectGenerationOnStartPatch::Start() {
  InfiniteTerrain* terrain = SceneTerrain();
  if (!terrain || !runner || !runner->body) return;
  const engine::Vector3 at = runner->body->Position();
  // With behindDistance 0 both points coincide and the same patch is simply marked twice. A point
  // without a patch is skipped.
  for (const engine::Vector3& p : {at, at - engine::kForward * behindDistance}) {
    if (TerrainPatch* patch = terrain->GetTerrainPatch(p)) patch->generateObjects = false;
  }
}

// The ground-time speed-up reads its numbers from the terrain's progression manager. The credit
// only moves while the game is in play: a runner standing on the title screen earns nothing.
void Runner_VelocityScaleProgressionWithGroundTime::Start() { Apply(0); }

void Runner_VelocityScaleProgressionWithGroundTime::FixedUpdate() {
  Apply(GameInPlay() ? engine::Time::deltaTime() : 0);
}

// The credit is kept in onGroundElapsedTime and the scale is worked out afresh from it on each
// call, even with dt 0. A velocityScale written elsewhere is therefore replaced at the next step.
void Runner_VelocityScaleProgressionWithGroundTime::Apply(float dt) {
  ProgressionManager* p = ProgressionManager::Instance();
  if (!p || !runner || !runner->body) return;
  onGroundElapsedTime = AdvanceCredit(onGroundElapsedTime, runner->body->IsGrounded(), dt,
                                      p->velocityScaleDecreaseInAirInPercentOfIncreaseRateOnGround);
  runner->body->velocityScale = ScaleForCredit(onGroundElapsedTime, p->velocityScaleMin, p->velocityScaleMax,
                                               p->velocityScaleMinToMaxOnGroundDuration);
  p->debug_velocityScale = runner->body->velocityScale;
}

}  // namespace Dashline2
