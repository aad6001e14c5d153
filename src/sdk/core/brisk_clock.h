// Clocks used by the SDK.
//
// Stored dates are local date-times written as a count of 100-nanosecond ticks since
// 0001-01-01 00:00 (the install date, the cohort draw's seed). Elapsed times (game duration,
// pacing) never use that clock: it jumps when the player changes the time or time zone. They
// use the engine's real time since start-up, which only moves forward.
#pragma once

#include <chrono>
#include <cstdint>

namespace Brisk {

struct BriskClock {
  // Ticks between 0001-01-01 and 1970-01-01.
  static constexpr int64_t kUnixEpochTicks = 621355968000000000;

  // The local date-time now, in ticks.
  static int64_t LocalNowTicks();
  // A wall-clock date-time (seconds east of UTC given) in ticks.
  static int64_t Ticks(std::chrono::system_clock::time_point time, int64_t utcOffsetSeconds);
  // Monotonic seconds since start-up (engine real time).
  static float ElapsedSeconds();
};

}  // namespace Brisk
