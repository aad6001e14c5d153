/*
 * Checks the math helpers, curves, rotations and random draws against values worked out by hand or
 * properties that must hold for any draw. The random tests set the seed first, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/core/curve.h"
#include "platform/core/mathf.h"
#include "platform/core/random.h"

using namespace engine;

TEST(MathTest, LerpAndInverseLerpClamp) {
  struct Case { float a, b, t, lerp, inv; };
  // inv: InverseLerp(a, b, t)
  const Case cases[] = {
      {0, 10, 0.5f, 5, 0.05f}, {0, 10, -1, 0, 0}, {0, 10, 2, 10, 0.2f}, {5, 5, 7, 5, 0}, {10, 0, 2.5f, 0, 0.75f},
  };
  // For {10, 0, 2.5}, Lerp clamps t to 1 and gives 0, while InverseLerp gives (2.5 - 10) / (0 -
  // 10) = 0.75. Equal ends, as in {5, 5, 7}, must give 0 and not divide by zero.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp) << c.a << " " << c.b << " " << c.t;
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.inv) << c.a << " " << c.b << " " << c.t;
  }
  Color mid = Lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.25f);
  EXPECT_FLOAT_EQ(mid.g, 0.25f);
}

TEST(MathTest, RoundsHalvesToEven) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}, {-2.4f, -2}};
  for (auto [v, r] : cases) EXPECT_EQ(Mathf::RoundToInt(v), r) << v;
}

TEST(MathTest, SmoothDampFollowsTheCriticallyDampedStepAndNeverOvershoots) {
  float v = 0;
  float x = Mathf::SmoothDamp(0, 10, v, 0.5f, Mathf::Infinity, 0.1f);
  // omega 4, k 0.4, e = 1 / (1 + 0.4 + 0.0768 + 0.01504)
  float e = 1.0f / (1.0f + 0.4f + 0.48f * 0.16f + 0.235f * 0.064f);
  // Velocity plus omega times the offset from the target, over one step: -4 here. That puts x near
  // 0.616 and v near 10.73.
  float m = (0 + 4 * -10.0f) * 0.1f;
  EXPECT_NEAR(x, 10 + (-10 + m) * e, 1e-4);
  EXPECT_NEAR(v, (0 - 4 * m) * e, 1e-4);
  float pos = 0, vel = 50;  // moving fast towards the target
  // Here omega is 20, so the unclamped step would reach about 1.29, past the target of 1. The
  // result must stop at the target with its velocity cleared.
  pos = Mathf::SmoothDamp(pos, 1, vel, 0.1f, Mathf::Infinity, 0.1f);
  EXPECT_FLOAT_EQ(pos, 1.0f);
  EXPECT_FLOAT_EQ(vel, 0.0f);
}

TEST(MathTest, CurvesDefaultToTheDiagonalAndInterpolateHermite) {
  AnimationCurve line;
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6) << t;
  // Past the last key the curve holds its end value.
  EXPECT_FLOAT_EQ(line.Evaluate(2), 1);
  AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // Zero tangents at both keys reduce the Hermite form to smoothstep; at 0.25 that is 0.1875 -
  // 0.03125.
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);  // 3t^2 - 2t^3
}

TEST(MathTest, EulerRoundTripsAndAppliesZThenXThenY) {
  Quaternion q = Euler(30, 45, 60);
  Vector3 e = EulerAngles(q);
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
  Vector3 f = Euler(0, 90, 0) * kForward;
  EXPECT_NEAR(f.x, 1, 1e-6);
}

TEST(RandomTest, ShuffleIsAPermutationAndSeededDrawsRestoreTheSequence) {
  Random::InitState(42);
  std::vector<int> v(20);
  std::iota(v.begin(), v.end(), 0);
  RandomUtility::Shuffle(v);
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_NE(v, sorted);

  // The first draw after seeding with 7 is the reference; the same draw must still come next after
  // RandomValue has run in between.
  Random::InitState(7);
  float expected = Random::value();
  Random::InitState(7);
  float a = RandomUtility::RandomValue(3.5f, 1.0f, 2.0f);
  EXPECT_EQ(Random::value(), expected) << "a seeded draw leaves the game's sequence alone";
  EXPECT_EQ(RandomUtility::RandomValue(3.5f, 1.0f, 2.0f), a) << "same seed, same value";
  EXPECT_GE(a, 1.0f);
  EXPECT_LE(a, 2.0f);
}

TEST(RandomTest, RangesStayInBounds) {
  Random::InitState(1);
  for (int i = 0; i < 10000; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    // The integer upper bound is exclusive, unlike the float one, yet an empty range such as (5,
    // 5) returns its lower bound.
    int n = Random::Range(3, 7);
    ASSERT_TRUE(n >= 3 && n < 7);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
}

