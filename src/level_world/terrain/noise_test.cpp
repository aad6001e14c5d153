/*
 * Checks the noise from the bottom up: the permutation table, the two noise kinds, a layer's
 * shaping of them, and the height grids that patches are built from. Reference values and ranges
 * are compared with a tolerance or bounds, while the grid form and the edges of neighbouring
 * patches must match exactly, because a difference in the last bit would open a seam. The layers
 * are made by testing::Layer and then changed field by field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "level_world/terrain/height_patch.h"
#include "level_world/terrain/perlin_noise.h"
#include "level_world/terrain/terrain_test_support.h"

namespace Dashline2 {
namespace {

using engine::AnimationCurve;
using engine::Vector2;

TEST(PerlinNoise, PermutationIsTheReferenceTableWithItsFirstEntryRepeated) {
  EXPECT_EQ(PerlinNoise::perm[0], 151);
  EXPECT_EQ(PerlinNoise::perm[1], 160);
  EXPECT_EQ(PerlinNoise::perm[255], 180);
  EXPECT_EQ(PerlinNoise::perm[256], 151);
  // The repeated last entry is left out. 256 distinct values of a byte mean that each of 0 to 255
  // occurs once.
  std::set<int> distinct(PerlinNoise::perm.begin(), PerlinNoise::perm.end() - 1);
  EXPECT_EQ(distinct.size(), 256u);
}

TEST(PerlinNoise, ImprovedNoiseMatchesAnIndependentReference) {
  // Values from a separate implementation of the same formula, in double precision.
  struct Case {
    float x, y, linear, flatHalf;
  };
  const Case cases[] = {
      {6.42f, -8.23f, 0.6265502f, 0.115f}, {1.61f, -17.46f, -0.6015990f, -0.425f}, {3.25f, -1.75f, -0.0464001f, 0}};
  // With both weights fixed at 0.5 the noise is the plain mean of the four corner contributions,
  // which makes it easy to check by hand.
  const AnimationCurve flat = AnimationCurve::Constant(0, 1, 0.5f);
  for (const Case& c : cases) {
    EXPECT_NEAR(PerlinNoise::Noise(c.x, c.y, AnimationCurve()), c.linear, 2e-5f) << c.x << ", " << c.y;
    // A flatHalf of 0 marks a case that is checked with the straight line alone.
    if (c.flatHalf != 0) {
      EXPECT_NEAR(PerlinNoise::Noise(c.x, c.y, flat), c.flatHalf, 2e-5f) << c.x << ", " << c.y;
    }
  }
  // Zero on the lattice with the straight line; a curve flat at 0.5 reads every cell at its
  // midpoint, so it no longer vanishes there.
  EXPECT_EQ(PerlinNoise::Noise(4, -3, AnimationCurve()), 0.0f);
  // On a lattice point the near corner gives 0 but the other three need not. Their values can
  // cancel at some points, so the choice of point matters here.
  EXPECT_NE(PerlinNoise::Noise(6, -8, flat), 0.0f);
}

TEST(PerlinNoise, BothKindsStayInTheirRanges) {
  // Each pair starts at the wrong end of its range, so the first sample already replaces both.
  float lo0 = 1, hi0 = 0, lo1 = 1, hi1 = -1;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      // x runs from -13 to about 21.4 and y from 250 to about 293.6. This covers negative cells as
      // well as the wrap of the table at 256.
      const float x = i * 0.173f - 13, y = j * 0.219f + 250;
      const float n0 = PerlinNoise::Noise01(x, y), n1 = PerlinNoise::Noise(x, y, AnimationCurve());
      lo0 = std::min(lo0, n0), hi0 = std::max(hi0, n0), lo1 = std::min(lo1, n1), hi1 = std::max(hi1, n1);
    }
  }
  EXPECT_GE(lo0, 0.0f);
  EXPECT_LE(hi0, 1.0f);
  EXPECT_LT(lo0, 0.25f);  // and actually uses the range
  EXPECT_GT(hi0, 0.75f);
  EXPECT_GE(lo1, -1.0f);
  EXPECT_LE(hi1, 1.0f);
  EXPECT_EQ(PerlinNoise::Noise01(3, -7), 0.5f);
}

TEST(PerlinNoiseLayer, AppliesMuteTypeFrequencyPhaseProfileAndAmplitude) {
  const Vector2 c(0.3f, 1.7f);
  PerlinNoiseLayer type0 = testing::Layer(0, 1, 2);
  EXPECT_FLOAT_EQ(type0.Evaluate(c), 2 * PerlinNoise::Noise01(0.3f, 1.7f));

  PerlinNoiseLayer type1 = testing::Layer(1, 1, 3);
  type1.frequencyX = 2;
  type1.frequencyY = 4;
  type1.phaseX = 0.25f;
  type1.phaseY = -1;
  // Different factors and shifts per axis would expose a mix-up of x and y: the noise is read at
  // (0.85, 5.8).
  const float n = PerlinNoise::Noise(0.3f * 2 + 0.25f, 1.7f * 4 - 1, AnimationCurve());
  // (n + 1) / 2 maps -1..1 onto 0..1 before the amplitude of 3 is applied.
  EXPECT_FLOAT_EQ(type1.Evaluate(c), 3 * (n + 1) / 2);

  PerlinNoiseLayer muted = type1;
  muted.mute = true;
  EXPECT_EQ(muted.Evaluate(c), 0.0f);

  // Another type reads a noise of 0 through the profile: the constant profile(0) x amplitude.
  PerlinNoiseLayer other = testing::Layer(7, 1, 2);
  other.profilCurve = AnimationCurve::Linear(0, 0.3f, 1, 0.9f);
  // 0.3 x 2 = 0.6, whatever the coordinates.
  EXPECT_FLOAT_EQ(other.Evaluate(c), 0.6f);

  // A profile with no keys reads as the straight line instead of flattening the layer to 0.
  PerlinNoiseLayer noKeys = type0;
  noKeys.profilCurve = AnimationCurve(std::vector<engine::Keyframe>{});
  EXPECT_FLOAT_EQ(noKeys.Evaluate(c), type0.Evaluate(c));

  EXPECT_EQ(PerlinNoiseLayer::CombineLayers({}, c), 0.0f);
  EXPECT_FLOAT_EQ(PerlinNoiseLayer::CombineLayers({type0, type1, muted}, c), type0.Evaluate(c) + type1.Evaluate(c));
}

TEST(PerlinNoiseLayer, TheGridFormGivesTheSameBitsAsTheSinglePointForm) {
  // The layers reach each branch of the grid form: both noise kinds, the constant fill for another
  // type, and a profile and weight curve that are not the straight line.
  std::vector<PerlinNoiseLayer> layers = {testing::Layer(0, 3.1f, 0.7f, 1.5f), testing::Layer(1, 5.3f, 0.4f, -2),
                                          testing::Layer(4, 1, 0.5f)};
  PerlinNoiseLayer shaped = testing::Layer(1, 2, 1);
  shaped.profilCurve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.8f, 0, 0}, {1, 1, 0, 0}});
  shaped.noiseInterpolationCurve = AnimationCurve::Constant(0, 1, 0.5f);
  layers.push_back(shaped);
  // Five columns against four rows, so swapped indices would not go unnoticed.
  const std::vector<float> xs = {-1.3f, 0, 0.015625f, 7.77f, 138.9f}, ys = {-250.5f, -0.2f, 3, 99.125f};
  for (const PerlinNoiseLayer& l : layers) {
    std::vector<float> grid;
    l.EvaluateGrid(xs, ys, 12, grid);
    for (size_t j = 0; j < ys.size(); ++j) {
      for (size_t i = 0; i < xs.size(); ++i) {
        // The factor 12 comes last, as in the grid form. Multiplying in another order could round
        // differently and fail this exact comparison.
        ASSERT_EQ(grid[j * xs.size() + i], l.Evaluate({xs[i], ys[j]}) * 12) << l.noiseType << " " << i << "," << j;
      }
    }
  }
}

TEST(HeightPatch, FillsTheGridWithAMarginAndSumsLayers) {
  const PerlinNoiseLayer a = testing::Layer(0, 1.3f, 0.6f), b = testing::Layer(1, 3, 0.3f, 2);
  const engine::Vector3 offset(10, 144, 0);
  // 8 cells need 9 samples, plus one margin sample on each side: 11. Sample (x, z) therefore sits
  // at (z + 1) * 11 + x + 1, and -1 and 9 are valid indices.
  const int res = 8, side = res + 3;
  HeightPatch pa(a, 72, 12, res, {1, 1}, offset), pb(b, 72, 12, res, {1, 1}, offset);
  for (int z : {-1, 0, 3, res, res + 1}) {
    for (int x : {-1, 0, 5, res + 1}) {
      // One patch spans one noise unit: index (x, z) sits at offset / size + index / resolution.
      const Vector2 c(10 / 72.0f + x / float(res), 2 + z / float(res));
      EXPECT_NEAR(pa.HeightsWithMargin()[(z + 1) * side + x + 1], a.Evaluate(c) * 12, 1e-4f) << x << "," << z;
    }
  }
  EXPECT_EQ(pa.Heights().size(), size_t((res + 1) * (res + 1)));
  // The same sample (3, 2) in both layouts: 2 * 9 + 3 = 21 without the margin, 3 * 11 + 4 = 37
  // with it.
  EXPECT_EQ(pa.Heights()[2 * (res + 1) + 3], pa.HeightsWithMargin()[3 * side + 4]);
  EXPECT_FLOAT_EQ(pa.NormalizedHeights()[7], pa.Heights()[7] / 12);

  HeightPatch sum(std::vector<HeightPatch>{pa, pb}, 72, 12, res, {1, 1}, offset);
  for (size_t i = 0; i < sum.HeightsWithMargin().size(); ++i) {
    EXPECT_EQ(sum.HeightsWithMargin()[i], pa.HeightsWithMargin()[i] + pb.HeightsWithMargin()[i]);
  }
  HeightPatch empty(std::vector<HeightPatch>{}, 72, 12, res, {1, 1}, offset);
  EXPECT_EQ(*std::max_element(empty.Heights().begin(), empty.Heights().end()), 0.0f);
}

TEST(HeightPatch, NeighbouringPatchesShareTheirEdgeRowBitForBit) {
  // Offsets as the strip makes them: a random start on the 1/256 grid plus whole patches.
  const auto layers = testing::HillLayers();
  // Each start is a multiple of 1/256; -9999.99609375 is -(9999 + 255/256), near the largest start
  // that the strip uses.
  const float starts[] = {0, -9999.99609375f, 4321.5f, 7777.25390625f};
  for (float start : starts) {
    for (int k : {-3, 0, 1, 40}) {
      // The sum is made in double and then narrowed. On the 1/256 grid the narrowing loses nothing
      // at these sizes, so o1 is exactly one patch beyond o0.
      const engine::Vector3 o0(start, static_cast<float>(double(start) + 72.0 * k), 0),
          o1(start, static_cast<float>(double(start) + 72.0 * (k + 1)), 0);
      std::vector<HeightPatch> a, b;
      for (const auto& l : layers)
        a.emplace_back(l, 72, 12, 64, Vector2(1, 1), o0), b.emplace_back(l, 72, 12, 64, Vector2(1, 1), o1);
      HeightPatch ca(a, 72, 12, 64, {1, 1}, o0), cb(b, 72, 12, 64, {1, 1}, o1);
      for (int x = 0; x <= 64; ++x) {
        // Compares the summed grids, so an error in any one layer or in the summing would show.
        ASSERT_EQ(ca.HeightAt(x, 64), cb.HeightAt(x, 0)) << "start " << start << " k " << k << " x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace Dashline2
