/*
 * Checks RunnerAutopilot::Judge by comparing pairs of scores, where the higher one marks the
 * better heading; the tests fix the order of the scores, not their values. Score holds the
 * position and the plain numbers constant, so only sightings, heading and ground flags vary.
 */
#include "level_world/runner_autopilot/runner_autopilot.h"

#include <gtest/gtest.h>

#include <vector>

namespace Dashline2 {
namespace {

using S = RunnerAutopilot::Sighting;

float Score(const std::vector<S>& seen, float heading, std::vector<bool> ground = std::vector<bool>(5, true)) {
  return RunnerAutopilot::Judge(seen, {0, 0, 0}, heading, 10, 50, 40, ground);
}

TEST(RunnerAutopilotJudge, AnObstacleStraightAheadMakesItTurn) {
  const std::vector<S> rock{{S::EKind::Obstacle, 15, 16, -1, 1}};
  EXPECT_LT(Score(rock, 0), Score(rock, 20));
  EXPECT_LT(Score(rock, 0), Score(rock, -20));
  EXPECT_GT(Score({}, 0), Score({}, 20)) << "with nothing in the way it runs straight";
}

TEST(RunnerAutopilotJudge, TheNearerObstacleIsTheWorse) {
  EXPECT_LT(Score({{S::EKind::Obstacle, 5, 6, -1, 1}}, 0), Score({{S::EKind::Obstacle, 30, 31, -1, 1}}, 0));
}

TEST(RunnerAutopilotJudge, ItTakesTheGateThatLeavesItMore) {
  // Two gates side by side 20 units ahead: "x2" on the left, "-5" on the right.
  const std::vector<S> door{{S::EKind::Gate, 20, 20.3f, -5.2f, -0.2f, 'x', 2}, {S::EKind::Gate, 20, 20.3f, 0.2f, 5.2f, '-', 5}};
  // Read as degrees, 8 drifts about 2.8 sideways over 20 units (20 * tan 8), well inside a gate;
  // 30 drifts about 11.5, past both.
  EXPECT_GT(Score(door, -8), Score(door, 8));
  EXPECT_GT(Score(door, -8), Score(door, 30)) << "and prefers it to missing both";
}

TEST(RunnerAutopilotJudge, WhereTheGroundEndsIsAvoided) {
  std::vector<bool> edge(5, true);
  edge[2] = false;
  // Only the left side has the gap; the right one keeps the default all-true ground.
  EXPECT_LT(Score({}, 0, edge), Score({}, 45));
}

}  // namespace
}  // namespace Dashline2
