/*
 * Checks the tick conversion against fixed values for several instants and offsets, then checks
 * that the local reading stays near the present.
 */
#include "sdk/core/brisk_clock.h"

#include <gtest/gtest.h>

namespace Brisk {
namespace {

using namespace std::chrono;

TEST(BriskClockTest, TicksCountHundredNanosecondsSinceYearOne) {
  struct Case {
    sys_time<microseconds> time;
    int64_t offsetSeconds;
    int64_t ticks;
  };
  // A second holds 10'000'000 ticks, so an offset of 3600 s adds 36'000'000'000, while 1500 ms + 3
  // us adds 15'000'000 + 30. The last row lies 1 ms before 1970 and so falls 10'000 short.
  const Case cases[] = {
      {sys_days{1970y / 1 / 1}, 0, 621355968000000000},
      {sys_days{2000y / 1 / 1}, 0, 630822816000000000},
      {sys_days{2000y / 1 / 1}, 3600, 630822816000000000 + 36'000'000'000},
      {sys_days{2000y / 1 / 1}, -5 * 3600, 630822816000000000 - 180'000'000'000},
      {sys_days{2000y / 1 / 1} + 1500ms + 3us, 0, 630822816000000000 + 15'000'030},
      {sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 999ms, 0, 621355968000000000 - 10'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BriskClock::Ticks(time_point_cast<system_clock::duration>(c.time), c.offsetSeconds), c.ticks);
  }
}

TEST(BriskClockTest, LocalNowIsNowInSomeTimeZone) {
  auto before = BriskClock::Ticks(system_clock::now(), 0);
  int64_t local = BriskClock::LocalNowTicks();
  auto after = BriskClock::Ticks(system_clock::now(), 0);
  const int64_t day = 864'000'000'000;  // time zones lie within a day of UTC
  EXPECT_GT(local, before - day);
  EXPECT_LT(local, after + day);
}

}  // namespace
}  // namespace Brisk
