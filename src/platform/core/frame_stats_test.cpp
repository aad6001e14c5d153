#include "platform/core/frame_stats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// A world whose phases take the times a test gives them, on a clock the test steps.
class FrameStatsTest : public ::testing::Test {
 protected:
  int64_t now = 0;
  FrameStats stats{[this] { return now; }};

  // One frame: each phase in `ms` takes that long (FixedUpdate and Physics once per step).
  void Frame(double inputMs, double physicsMs, double renderMs, int fixedSteps = 1, double gapMs = 0) {
    Run(EFramePhase::Input, inputMs);
    for (int i = 0; i < fixedSteps; ++i) {
      Run(EFramePhase::FixedUpdate, 0);
      Run(EFramePhase::Physics, physicsMs);
    }
    Run(EFramePhase::Update, 0);
    now += Ns(gapMs);  // time inside the frame but in no phase
    Run(EFramePhase::Render, renderMs);
    now += Ns(5);  // presenting: after the frame, not in it
  }
  void Run(EFramePhase phase, double ms) {
    stats.BeginPhase(phase);
    now += Ns(ms);
    stats.EndPhase(phase);
  }
  static int64_t Ns(double ms) { return static_cast<int64_t>(ms * 1e6); }
};

// Percentiles come from histogram buckets about 2 % wide.
constexpr double kWithin = 0.012;

TEST_F(FrameStatsTest, MedianP99AndWorstPerPhaseAndFrame) {
  for (int i = 0; i < 97; ++i) Frame(0.1, 2, 4);
  Frame(0.1, 20, 4);  // the 99th of the 100 sorted times is the second of these
  Frame(0.1, 20, 4);
  Frame(0.1, 30, 4);
  ASSERT_EQ(stats.frames(), 100);
  FrameStats::Figures physics = stats.Phase(EFramePhase::Physics);
  EXPECT_NEAR(physics.medianMs, 2, 2 * kWithin);
  EXPECT_NEAR(physics.p99Ms, 20, 20 * kWithin);
  EXPECT_DOUBLE_EQ(physics.worstMs, 30);
  FrameStats::Figures frame = stats.Frame();
  EXPECT_NEAR(frame.medianMs, 6.1, 6.1 * kWithin);
  EXPECT_DOUBLE_EQ(frame.worstMs, 34.1);
  EXPECT_NEAR(stats.Phase(EFramePhase::Render).medianMs, 4, 4 * kWithin);
  EXPECT_NEAR(stats.lastFrameMs(), 34.1, 1e-9);
}

TEST_F(FrameStatsTest, RepeatedPhasesAddUpAndPhasesThatDidNotRunCountZero) {
  Frame(0, 3, 1, /*fixedSteps=*/2);
  Frame(0, 3, 1, /*fixedSteps=*/2);
  Frame(0, 3, 1, /*fixedSteps=*/0);
  EXPECT_NEAR(stats.Phase(EFramePhase::Physics).medianMs, 6, 6 * kWithin);
  EXPECT_DOUBLE_EQ(stats.Phase(EFramePhase::Physics).worstMs, 6);
  EXPECT_EQ(stats.Phase(EFramePhase::Animation).worstMs, 0);  // never ran
  // Time between phases is in the frame; what follows Render is not.
  Frame(0, 0, 1, 0, /*gapMs=*/2);
  EXPECT_DOUBLE_EQ(stats.Frame().worstMs, 7);
  EXPECT_NEAR(stats.lastFrameMs(), 3, 1e-9);
}

TEST_F(FrameStatsTest, AFrameCutShortIsNotCounted) {
  EXPECT_EQ(stats.Frame().worstMs, 0);  // nothing yet
  Frame(1, 1, 1);
  stats.BeginPhase(EFramePhase::Input);  // quit before this frame rendered
  now += Ns(500);
  stats.EndPhase(EFramePhase::Input);
  EXPECT_EQ(stats.frames(), 1);
  EXPECT_DOUBLE_EQ(stats.Frame().worstMs, 3);
}

TEST_F(FrameStatsTest, JsonHasEveryPhaseAndThePeakMemory) {
  Frame(0.5, 2, 4);
  auto doc = nlohmann::json::parse(stats.Json());
  EXPECT_EQ(doc["frames"], 1);
  EXPECT_DOUBLE_EQ(doc["frame"]["worstMs"].get<double>(), 6.5);
  for (const char* phase : {"input", "fixedUpdate", "physics", "update", "routines", "animation", "lateUpdate",
                            "destruction", "sceneLoad", "endFrame", "render"}) {
    ASSERT_TRUE(doc["phases"].contains(phase)) << phase;
    EXPECT_TRUE(doc["phases"][phase].contains("p99Ms")) << phase;
  }
  EXPECT_DOUBLE_EQ(doc["phases"]["render"]["worstMs"].get<double>(), 4);
  EXPECT_GT(doc["peakMemoryBytes"].get<int64_t>(), 0);
  EXPECT_NE(stats.Text().find("physics"), std::string::npos);
  EXPECT_NE(stats.OverlayText().find("peak memory"), std::string::npos);
}

TEST(FrameStatsWorld, TimesTheFramesOfARealWorld) {
  World world;
  FrameStats stats;
  world.SetPhaseObserver(stats.Observer());
  world.Step(3);
  EXPECT_EQ(stats.frames(), 3);
  EXPECT_GE(stats.Frame().worstMs, stats.Phase(EFramePhase::Update).worstMs);
}

TEST(MemoryUseTest, ReadsResidentAndPeakFromTheSystem) {
  MemoryUse use = ReadMemoryUse();
  ASSERT_GT(use.residentBytes, 0);
  EXPECT_GE(use.peakBytes, use.residentBytes);
}

}  // namespace
}  // namespace engine
