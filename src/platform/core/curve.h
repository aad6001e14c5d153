// Keyframed curves: cubic Hermite segments between keys, clamped outside the first and last key.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  // The default curve: the straight line from (0, 0) to (1, 1).
  AnimationCurve();
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  float Evaluate(float time) const;

  std::vector<Keyframe> keys;
};

}  // namespace engine
