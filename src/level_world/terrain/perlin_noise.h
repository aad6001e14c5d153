// Gradient noise for the terrain's heights and for deciding where objects stand.
//
// Two kinds, chosen per layer by `noiseType`:
//   0: PerlinNoise::Noise01, classic 2D gradient noise with values in about [0, 1] (the kind the
//      designers tune by default);
//   1: PerlinNoise::Noise, improved gradient noise in about [-1, 1] whose interpolation weights a
//      curve may reshape (a flat curve gives terraces, a steep one sharp ridges).
// Both are pure functions of their coordinates: the same point gives the same bits on every patch,
// which is what lets two neighbouring patches share their edge samples exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/field_table.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

struct PerlinNoise {
  // The reference permutation of improved noise, followed by its first entry again.
  static const std::array<uint8_t, 257> perm;

  // Improved noise at (x, y) in about [-1, 1], with the fade weights passed through
  // `interpolationCurve` (the straight line gives plain improved noise).
  static float Noise(float x, float y, const engine::AnimationCurve& interpolationCurve);
  // Classic 2D gradient noise at (x, y) in about [0, 1]; 0.5 on every lattice point.
  static float Noise01(float x, float y);
};

// One layer of height (or placement) noise. Plain record, read from data files.
struct PerlinNoiseLayer {
  bool mute = false;
  float frequencyX = 1;
  float frequencyY = 1;
  float amplitude = 1;
  float phaseX = 0;
  float phaseY = 0;
  engine::AnimationCurve profilCurve;
  int noiseType = 0;
  engine::AnimationCurve noiseInterpolationCurve;
  SNOWROLL_RECORD_FIELDS(mute, frequencyX, frequencyY, amplitude, phaseX, phaseY, profilCurve, noiseType,
                         noiseInterpolationCurve)

  // profilCurve(noise at the scaled and shifted coordinates) x amplitude; 0 when muted.
  float Evaluate(const engine::Vector2& coordinates) const;
  // The sum of Evaluate over the list; 0 for an empty list.
  static float CombineLayers(const std::vector<PerlinNoiseLayer>& noiseLayers, const engine::Vector2& coordinates);
  // Evaluate over the grid xs x ys (out[j * xs.size() + i] = Evaluate({xs[i], ys[j]}) * scale),
  // bit for bit as the single-point form: the per-axis part of the noise (cell, fraction,
  // weight) is worked out once per column and once per row instead of once per sample.
  void EvaluateGrid(const std::vector<float>& xs, const std::vector<float>& ys, float scale,
                    std::vector<float>& out) const;
};

// A curve read where a missing curve means "unchanged": no keys reads as the straight line
// (a curve with no keys would otherwise flatten everything to 0). The default two-key line is
// answered without the Hermite evaluation, since heights read it thousands of times per patch.
float EvaluateCurveOrLinear(const engine::AnimationCurve& curve, float t);

}  // namespace Dashline2
