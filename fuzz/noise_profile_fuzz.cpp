// Arbitrary bytes as a camera noise profile: refused with a log line or read, never a crash, and
// a profile that was read gives finite noise.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/vcam/noise_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  auto profile = engine::NoiseProfile::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!profile) return 0;
  for (float t : {0.0f, 0.37f, 12.5f, 1e6f}) {
    const engine::Vector3 p = profile->PositionNoise(t);
    const engine::Vector3 o = profile->OrientationNoise(t, engine::Vector3(1, 2, 3));
    if (!std::isfinite(p.x + p.y + p.z) || !std::isfinite(o.x + o.y + o.z)) __builtin_trap();
  }
  return 0;
}
