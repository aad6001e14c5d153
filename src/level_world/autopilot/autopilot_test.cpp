// The autopilot's judgement of what it sees: labels read as a player reads them, and lanes
// weighed by what they would do to the ball.
#include "level_world/autopilot/autopilot.h"

#include <gtest/gtest.h>

namespace Avalanche2 {
namespace {

using S = Autopilot::Sighting;
using K = S::EKind;

TEST(AutopilotTest, ReadsLabelsLikeAPlayer) {
  struct Case {
    const char* text;
    bool readable;
    char op;
    int n;
  };
  const Case cases[] = {{"+10", true, '+', 10}, {"-5", true, '-', 5}, {"x2", true, 'x', 2}, {"/3", true, '/', 3},
                        {"25", true, '=', 25},  {"", false, 0, 0},    {"Level", false, 0, 0}, {"99999999999", true, '=', 2147483647}};
  for (const Case& c : cases) {
    char op = 0;
    int n = 0;
    EXPECT_EQ(Autopilot::ReadLabel(c.text, op, n), c.readable) << c.text;
    if (c.readable) {
      EXPECT_EQ(op, c.op) << c.text;
      EXPECT_EQ(n, c.n) << c.text;
    }
  }
}

TEST(AutopilotTest, WeighsLanesByWhatTheyDoToTheBall) {
  // A gate pair: x2 on the left, +20 on the right; then a wall of 50 on the left.
  const std::vector<S> seen = {{K::Gate, 10, -5, 0, 'x', 2}, {K::Gate, 10, 0, 5, '+', 20}, {K::Wall, 20, -5, -1, '=', 50}};
  EXPECT_EQ(Autopilot::Judge(seen, -3, 0.5f, 30), 10);   // x2 then the wall
  EXPECT_EQ(Autopilot::Judge(seen, 3, 0.5f, 30), 50);    // +20, clear of the wall
  EXPECT_EQ(Autopilot::Judge(seen, -3, 0.5f, 20), 0);    // 40 - 50: the wall kills
  // Heaps: absorbed when the ball is at least as big, else a tenth is lost.
  const std::vector<S> heap = {{K::Heap, 5, -1, 1, '=', 40}};
  EXPECT_EQ(Autopilot::Judge(heap, 0, 0.5f, 50), 90);
  EXPECT_EQ(Autopilot::Judge(heap, 0, 0.5f, 30), 27);
  // A hole is death; a division by zero leaves nothing, as the door computes it; huge products saturate.
  EXPECT_EQ(Autopilot::Judge({{K::Hole, 5, -1, 1, '+', 0}}, 0, 0.5f, 100), 0);
  EXPECT_EQ(Autopilot::Judge({{K::Gate, 5, -5, 5, '/', 0}}, 0, 0.5f, 7), 0);
  EXPECT_EQ(Autopilot::Judge({{K::Gate, 5, -5, 5, 'x', 2147483647}}, 0, 0.5f, 2147483647), 2147483647);
}

}  // namespace
}  // namespace Avalanche2
