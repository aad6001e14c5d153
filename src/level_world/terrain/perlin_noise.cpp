/*
 * Computes two kinds of 2D gradient noise and shapes them into layers of height. A lookup first
 * reduces each coordinate to an Axis (cell, fraction, weight), then hashes the four cell corners
 * through the shared table and blends their gradients. Evaluate does this for one point, while
 * EvaluateGrid prepares the axes once and reuses them for a whole grid. Both forms must keep the
 * same arithmetic in the same order, since callers rely on equal bits.
 */
#include "level_world/terrain/perlin_noise.h"

#include <algorithm>
#include <cmath>

namespace Dashline2 {

// The 257th entry equals the first, so a lookup at index + 1 stays inside the table and wraps
// correctly when the index is 255.
const std::array<uint8_t, 257> PerlinNoise::perm = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180, 151};

namespace {

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float LerpUnclamped(float t, float a, float b) { return a + t * (b - a); }
// The two lowest bits choose the signs, giving four diagonal gradients: a hash ending in binary 01
// yields -x + y.
float Grad(int hash, float x, float y) { return ((hash & 1) == 0 ? x : -x) + ((hash & 2) == 0 ? y : -y); }

// Looks at the two tangents that face the segment between the keys. The comparisons are exact, so
// a line that is slightly off takes the slower path through Evaluate.
bool IsDefaultLine(const engine::AnimationCurve& curve) {
  const auto& k = curve.keys;
  return k.size() == 2 && k[0].time == 0 && k[0].value == 0 && k[0].outTangent == 1 && k[1].time == 1 &&
         k[1].value == 1 && k[1].inTangent == 1;
}

// A second hash for the classic noise, so its lattice differs from the improved noise's.
int Hash(int x, int y) { return PerlinNoise::perm[(PerlinNoise::perm[x & 255] + y) & 255]; }

// Eight gradient directions of unit length, as classic 2D gradient noise uses.
constexpr float kDiag = 0.70710678f;
constexpr float kGradX[8] = {1, -1, 0, 0, kDiag, -kDiag, kDiag, -kDiag};
constexpr float kGradY[8] = {0, 0, 1, -1, kDiag, kDiag, -kDiag, -kDiag};

float ClassicGrad(int hash, float x, float y) { return kGradX[hash & 7] * x + kGradY[hash & 7] * y; }

}  // namespace

float EvaluateCurveOrLinear(const engine::AnimationCurve& curve, float t) {
  // The straight line is held at 0 and 1 outside its range. Another curve decides for itself what
  // it returns there.
  if (curve.keys.empty() || IsDefaultLine(curve)) return t <= 0 ? 0 : (t >= 1 ? 1 : t);
  return curve.Evaluate(t);
}

namespace {

// The part of a noise lookup that depends on one coordinate only.
struct Axis {
  int cell;      // floor of the coordinate
  float f;       // the coordinate's fraction in its cell
  float weight;  // the interpolation weight across the cell
};

Axis ImprovedAxis(float t, const engine::AnimationCurve& curve) {
  // floor, not a cast, keeps the fraction in 0..1 for negative coordinates: -1.75 gives cell -2
  // and fraction 0.25, where a cast would give cell -1.
  const float floorT = std::floor(t);
  const float f = t - floorT;
  // The curve reshapes the faded weight, not the raw fraction, so the straight line leaves plain
  // improved noise.
  return {static_cast<int>(floorT), f, EvaluateCurveOrLinear(curve, Fade(f))};
}

// The classic kind takes no curve, so a layer's noiseInterpolationCurve has no effect on type 0.
Axis ClassicAxis(float t) {
  const float floorT = std::floor(t);
  const float f = t - floorT;
  return {static_cast<int>(floorT), f, Fade(f)};
}

float Improved(const Axis& ax, const Axis& ay) {
  const auto& perm = PerlinNoise::perm;
  // X is masked because it indexes the table directly, and the mask also wraps negative cells: -1
  // becomes 255. Y is merely added and gets its mask in A and B.
  const int X = ax.cell & 255, Y = ay.cell;
  const float fx = ax.f, fy = ay.f;
  const int A = (perm[X] + Y) & 255;
  const int B = (perm[X + 1] + Y) & 255;
  return LerpUnclamped(ay.weight, LerpUnclamped(ax.weight, Grad(perm[A], fx, fy), Grad(perm[B], fx - 1, fy)),
                       LerpUnclamped(ax.weight, Grad(perm[A + 1], fx, fy - 1), Grad(perm[B + 1], fx - 1, fy - 1)));
}

float Classic(const Axis& ax, const Axis& ay) {
  const int X = ax.cell, Y = ay.cell;
  const float fx = ax.f, fy = ay.f;
  const float n00 = ClassicGrad(Hash(X, Y), fx, fy);
  const float n10 = ClassicGrad(Hash(X + 1, Y), fx - 1, fy);
  const float n01 = ClassicGrad(Hash(X, Y + 1), fx, fy - 1);
  const float n11 = ClassicGrad(Hash(X + 1, Y + 1), fx - 1, fy - 1);
  // Unit gradients keep the raw value within about [-0.71, 0.71]; scaled onto [0, 1].
  const float n = LerpUnclamped(ay.weight, LerpUnclamped(ax.weight, n00, n10), LerpUnclamped(ax.weight, n01, n11));
  // A raw value of -0.7071 maps to about 0 and +0.7071 to about 1; on a lattice point all four
  // blends come to 0 and the result is 0.5.
  return 0.5f + n * 0.70710678f;
}

}  // namespace

float PerlinNoise::Noise(float x, float y, const engine::AnimationCurve& interpolationCurve) {
  return Improved(ImprovedAxis(x, interpolationCurve), ImprovedAxis(y, interpolationCurve));
}

float PerlinNoise::Noise01(float x, float y) { return Classic(ClassicAxis(x), ClassicAxis(y)); }

float PerlinNoiseLayer::Evaluate(const engine::Vector2& coordinates) const {
  // Leaves before the profile is read, since a profile that starts above 0 would otherwise still
  // lift the ground.
  if (mute) return 0;
  const float u = coordinates.x * frequencyX + phaseX;
  const float v = coordinates.y * frequencyY + phaseY;
  float t = 0;
  if (noiseType == 0) {
    t = PerlinNoise::Noise01(u, v);
  } else if (noiseType == 1) {
    // Maps -1..1 onto the profile's 0..1, so a noise of 0 reads the profile at 0.5. For a type
    // other than 0 and 1, t stays 0.
    t = engine::Mathf::InverseLerp(-1, 1, PerlinNoise::Noise(u, v, noiseInterpolationCurve));
  }
  return EvaluateCurveOrLinear(profilCurve, t) * amplitude;
}

void PerlinNoiseLayer::EvaluateGrid(const std::vector<float>& xs, const std::vector<float>& ys, float scale,
                                    std::vector<float>& out) const {
  const size_t nx = xs.size(), ny = ys.size();
  out.resize(nx * ny);
  if (mute || (noiseType != 0 && noiseType != 1)) {
    // Nothing here depends on the coordinates, so one value fills the grid: 0 when muted, else the
    // profile at 0 times amplitude and scale.
    std::fill(out.begin(), out.end(), mute ? 0.0f : EvaluateCurveOrLinear(profilCurve, 0) * amplitude * scale);
    return;
  }
  // For 67 columns and 67 rows this takes 134 axis computations, where single lookups would need
  // two for each of the 4489 samples.
  std::vector<Axis> ax(nx), ay(ny);
  for (size_t i = 0; i < nx; ++i) {
    const float u = xs[i] * frequencyX + phaseX;
    ax[i] = noiseType == 0 ? ClassicAxis(u) : ImprovedAxis(u, noiseInterpolationCurve);
  }
  for (size_t j = 0; j < ny; ++j) {
    const float v = ys[j] * frequencyY + phaseY;
    ay[j] = noiseType == 0 ? ClassicAxis(v) : ImprovedAxis(v, noiseInterpolationCurve);
  }
  // Decided once per grid instead of once per sample. The test and the clamp below repeat
  // EvaluateCurveOrLinear, so a change there has to be made here too or the two forms drift apart.
  const bool linearProfile = profilCurve.keys.empty() || IsDefaultLine(profilCurve);
  for (size_t j = 0; j < ny; ++j) {
    float* row = &out[j * nx];
    for (size_t i = 0; i < nx; ++i) {
      const float t =
          noiseType == 0 ? Classic(ax[i], ay[j]) : engine::Mathf::InverseLerp(-1, 1, Improved(ax[i], ay[j]));
      const float shaped = linearProfile ? (t <= 0 ? 0 : (t >= 1 ? 1 : t)) : profilCurve.Evaluate(t);
      // Amplitude first, then scale: this is the order of Evaluate(...) * scale, and another
      // grouping could round differently.
      row[i] = shaped * amplitude * scale;
    }
  }
}

float PerlinNoiseLayer::CombineLayers(const std::vector<PerlinNoiseLayer>& noiseLayers,
                                      const engine::Vector2& coordinates) {
  float sum = 0;
  for (const PerlinNoiseLayer& layer : noiseLayers) sum += layer.Evaluate(coordinates);
  return sum;
}

}  // namespace Dashline2
