/*
 * Checks the pattern tables, the record of plays, the timing of pulses and the choice of current
 * device. No controller is needed: a test motor set through SetMotor stores each pulse with the
 * real time at which it arrived. Stepping the world moves the clock and lets the system send the
 * pulses that are due.
 */
#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/time.h"

namespace engine {
namespace {

// In enum order, which the record test relies on when it compares by index.
constexpr EHapticPattern kAll[] = {EHapticPattern::Selection, EHapticPattern::Light,   EHapticPattern::Medium,
                                   EHapticPattern::Heavy,     EHapticPattern::Success, EHapticPattern::Warning,
                                   EHapticPattern::Failure};

// The peak over both motors and all pulses, or 0 for an empty list.
float Strongest(const std::vector<HapticPulse>& pulses) {
  float s = 0;
  for (const auto& p : pulses) s = std::max({s, p.low, p.high});
  return s;
}
// The time at which the last pulse ends, delay included: 0.12 + 0.08 = 0.2 s for Success.
float Longest(const std::vector<HapticPulse>& pulses) {
  float d = 0;
  for (const auto& p : pulses) d = std::max(d, p.delay + p.duration);
  return d;
}

TEST(HapticPatternsTest, SevenNamedAndDistinctPatterns) {
  std::set<std::string_view> names;
  std::set<std::string> shapes;
  for (EHapticPattern p : kAll) {
    names.insert(HapticPatternName(p));
    const auto& pulses = HapticPulses(p);
    ASSERT_FALSE(pulses.empty()) << HapticPatternName(p);
    // Pulses have equality but no ordering, so each pattern is written out as text to serve as a
    // set key. Seven keys in the set mean that no two patterns feel alike.
    std::string shape;
    for (const auto& q : pulses) {
      shape += std::to_string(q.delay) + " " + std::to_string(q.low) + " " + std::to_string(q.high) + " " +
               std::to_string(q.duration) + ";";
    }
    shapes.insert(shape);
  }
  const std::set<std::string_view> expected = {"selection", "light",   "medium", "heavy",
                                               "success",   "warning", "failure"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(shapes.size(), 7u);
  // Impacts grow in both strength and length.
  const EHapticPattern impacts[] = {EHapticPattern::Selection, EHapticPattern::Light, EHapticPattern::Medium,
                                    EHapticPattern::Heavy};
  for (int i = 1; i < 4; ++i) {
    EXPECT_GT(Strongest(HapticPulses(impacts[i])), Strongest(HapticPulses(impacts[i - 1])));
    EXPECT_GT(Longest(HapticPulses(impacts[i])), Longest(HapticPulses(impacts[i - 1])));
  }
  // 7 is one past the last enum value and must give an empty list, not a read beyond the table.
  EXPECT_TRUE(HapticPulses(static_cast<EHapticPattern>(7)).empty());
}

// haptics is destroyed before world, so it must be removed from the world first.
class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() { world.AddSystem(&haptics); }
  ~HapticsTest() override { world.RemoveSystem(&haptics); }
  World world;
  HapticsSystem haptics;
};

TEST_F(HapticsTest, WithoutAControllerPlayingIsRecordedOnly) {
  EXPECT_FALSE(haptics.IsSupported());
  EXPECT_EQ(&Haptics::Device(), &haptics);
  world.Step(3);
  for (EHapticPattern p : kAll) Haptics::Device().Play(p);
  Haptics::Device().Play(static_cast<EHapticPattern>(7));  // not a pattern: nothing happens
  ASSERT_EQ(haptics.record().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(haptics.record()[i].pattern, kAll[i]);
    // No frame passes between the plays, so all seven share the clock's present time.
    EXPECT_DOUBLE_EQ(haptics.record()[i].time, world.clock().realtime);
  }
  haptics.ClearRecord();
  EXPECT_TRUE(haptics.record().empty());
}

TEST_F(HapticsTest, PulsesRunOnRealTimeAndANewPatternCutsTheOld) {
  std::vector<std::pair<double, HapticPulse>> felt;
  // A motor of any kind makes the system report support, even without a controller.
  haptics.SetMotor([&](const HapticPulse& p) { felt.push_back({world.clock().realtime, p}); });
  EXPECT_TRUE(haptics.IsSupported());
  world.Step();
  const double start = world.clock().realtime;
  Time::SetTimeScale(0);  // a paused game still finishes its pattern
  haptics.Play(EHapticPattern::Failure);
  // Play itself sends the pulse with zero delay, before any frame is stepped.
  ASSERT_EQ(felt.size(), 1u);  // the first knock at once
  EXPECT_EQ(felt[0].first, start);
  // The last knock is due at 0.2 s, so 0.25 s covers the whole pattern.
  world.Step(15);  // 0.25 s
  ASSERT_EQ(felt.size(), 3u);
  const auto& pulses = HapticPulses(EHapticPattern::Failure);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(felt[i].second, pulses[i]);
    EXPECT_GE(felt[i].first, start + pulses[i].delay - 1e-9);
    // Pulses are sent at frame starts, so one may come up to a frame late but not early.
    EXPECT_LT(felt[i].first, start + pulses[i].delay + 1.0 / 60);  // within a frame of its time
  }

  felt.clear();
  haptics.Play(EHapticPattern::Success);
  haptics.Play(EHapticPattern::Light);  // before the success pattern's second pulse
  world.Step(30);
  // Success gives its first pulse and Light its only one. The second Success pulse, due at 0.12 s,
  // does not arrive although 0.5 s pass.
  ASSERT_EQ(felt.size(), 2u);
  EXPECT_EQ(felt[1].second, HapticPulses(EHapticPattern::Light)[0]);
  // The scale is set through a static call, so it is put back for whatever runs next.
  Time::SetTimeScale(1);
}

// Uses no fixture, because the fixture's own system would already be the current one.
TEST(HapticsDeviceTest, SilentStandInWithoutASystem) {
  ASSERT_EQ(HapticsSystem::Current(), nullptr);
  EXPECT_FALSE(Haptics::Device().IsSupported());
  Haptics::Device().Play(EHapticPattern::Heavy);  // harmless
  HapticsSystem first;
  {
    HapticsSystem second;
    EXPECT_EQ(&Haptics::Device(), &second);
  }
  // When the newer system goes, the older one that is still alive becomes current again.
  EXPECT_EQ(&Haptics::Device(), &first);
}

}  // namespace
}  // namespace engine
