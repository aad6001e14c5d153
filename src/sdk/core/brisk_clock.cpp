/*
 * Turns wall-clock times into local ticks and passes on the engine's elapsed time.
 */
#include "sdk/core/brisk_clock.h"

#include <ctime>

#include "platform/core/time.h"

namespace Brisk {

int64_t BriskClock::Ticks(std::chrono::system_clock::time_point time, int64_t utcOffsetSeconds) {
  using namespace std::chrono;
  // 100-nanosecond units, floored so that times before 1970 stay correct.
  using ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
  int64_t sinceEpoch = floor<ticks>(time.time_since_epoch()).count();
  // The offset is converted to ticks too: one hour east, 3600 s, adds 36,000,000,000.
  return kUnixEpochTicks + sinceEpoch + utcOffsetSeconds * 10'000'000;
}

int64_t BriskClock::LocalNowTicks() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is the offset in force at that moment, daylight saving included.
  return Ticks(now, local.tm_gmtoff);
}

float BriskClock::ElapsedSeconds() { return engine::Time::realtimeSinceStartup(); }

}  // namespace Brisk
