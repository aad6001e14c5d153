// Noise profiles: the slow sway of a hand-held camera, as a few sine waves per axis.
//
// A profile has three position channels (x, y, z, in the camera's own axes, world units) and three
// orientation channels (pitch, yaw, roll, degrees). A channel is the sum of its waves; a wave of
// amplitude A swings between -A/2 and +A/2 (amplitudes are peak to peak), so a channel whose
// amplitudes add up to A never leaves [-A/2, A/2]. Sums of waves whose frequencies are not
// multiples of each other never repeat visibly, which is all a camera sway needs; unlike random
// noise they are exact functions of time, so a replay shows the same picture.
//
// Profile files (data/vcam/*.json), every key optional:
//   {"position":    {"x": [{"frequency": 0.35, "amplitude": 0.2, "phase": 0.1}], "y": [...], "z": [...]},
//    "orientation": {"x": [...], "y": [...], "z": [...]}}
// frequency in cycles per second, phase in cycles. A file that is not such an object, a wave
// with a value that is not a finite number, or more than kMaxWaves waves on one channel is
// refused with a log line: the camera then has no noise.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_visitor.h"
#include "platform/core/mathf.h"

namespace engine {

struct NoiseWave {
  float frequency = 1;  // cycles per second
  float amplitude = 0;  // peak to peak
  float phase = 0;      // cycles

  float Evaluate(float time) const;
};

class NoiseProfile {
 public:
  static constexpr size_t kMaxWaves = 16;

  std::array<std::vector<NoiseWave>, 3> position;     // x, y, z
  std::array<std::vector<NoiseWave>, 3> orientation;  // pitch, yaw, roll

  // Each channel at `time` plus its axis's offset.
  Vector3 PositionNoise(float time, const Vector3& timeOffset = Vector3(0)) const;
  Vector3 OrientationNoise(float time, const Vector3& timeOffset = Vector3(0)) const;

  // A profile file of the data folder, read once and shared; null (logged once) when the file is
  // missing or refused.
  static std::shared_ptr<const NoiseProfile> Load(std::string_view path);
  // A profile from a file's text; null with a log line naming `source` when it is refused.
  static std::shared_ptr<const NoiseProfile> FromJson(std::string_view text, std::string_view source);
};

// A component field that names a noise file: visitors see the path (a property, so copies and
// scene files set it by name); a new path loads the profile, an empty one clears it.
void VisitNoiseProfileField(FieldVisitor& v, std::string_view name, std::string& path,
                            std::shared_ptr<const NoiseProfile>& profile);

}  // namespace engine
