// Frame statistics: what a frame, and each phase of it, costs over a whole run.
//
// Hooked to a world's phase observer, it times every phase with a steady clock. A frame runs
// from the start of its Input phase to the end of its Render phase (what the window does after,
// presenting and waiting for the display, is not in it); a phase that runs more than once in a
// frame (FixedUpdate and Physics, once per fixed step) counts the sum, and a phase that did not
// run counts zero. Times go into histograms of fixed size, so a run of any length costs the same
// memory; the median and 99th percentile are read to within about 1 %, the worst is exact.
//
//   engine::FrameStats stats;
//   world.SetPhaseObserver(stats.Observer());
//   ...                                       // frames
//   std::cout << stats.Text();                // or stats.Json(), or stats.OverlayText()
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace engine {

// The process's memory as the system counts it (resident set and its peak, VmRSS and VmHWM in
// /proc/self/status); -1 where the system does not tell.
struct MemoryUse {
  int64_t residentBytes = -1;
  int64_t peakBytes = -1;
};
MemoryUse ReadMemoryUse();

class FrameStats {
 public:
  // Nanoseconds from any fixed start; tests step their own clock.
  using Clock = std::function<int64_t()>;
  static int64_t SteadyNanoseconds();

  explicit FrameStats(Clock clock = SteadyNanoseconds);

  // For World::SetPhaseObserver; the stats must outlive the world's use of it.
  std::function<void(EFramePhase, bool)> Observer();
  void BeginPhase(EFramePhase phase);
  void EndPhase(EFramePhase phase);

  struct Figures {
    double medianMs = 0, p99Ms = 0, worstMs = 0;  // all zero before the first frame
  };
  int64_t frames() const { return frames_; }
  Figures Frame() const;
  Figures Phase(EFramePhase phase) const;
  // The last finished frame's time.
  double lastFrameMs() const { return lastFrameMs_; }

  // A table for the console: a line per phase and one for the frame, then the peak memory.
  std::string Text() const;
  // {"frames": n, "frame": {"medianMs", "p99Ms", "worstMs"}, "phases": {"input": {...}, ...},
  //  "peakMemoryBytes": n}  (the memory is -1 where the system does not tell)
  std::string Json() const;
  // A few short lines for the window's corner.
  std::string OverlayText() const;

  // The phase's name in the text and the JSON ("input", "fixedUpdate", ...).
  static const char* PhaseName(EFramePhase phase);

 private:
  static constexpr int kPhases = static_cast<int>(EFramePhase::Render) + 1;

  // Times in buckets 2^(1/32) wide from 1 microsecond to about 4.7 hours.
  class Histogram {
   public:
    void Add(int64_t nanoseconds);
    Figures Read() const;

   private:
    static constexpr int kPerOctave = 32;
    static constexpr int kOctaves = 34;
    std::array<uint32_t, kPerOctave * kOctaves + 1> buckets_{};
    int64_t count_ = 0;
    int64_t worst_ = 0;
    double Quantile(double q) const;
  };

  Clock clock_;
  std::array<Histogram, kPhases> phases_;
  Histogram frame_;
  std::array<int64_t, kPhases> started_{};   // when each open phase began
  std::array<int64_t, kPhases> thisFrame_{};  // each phase's time so far in the open frame
  int64_t frameStart_ = 0;
  bool frameOpen_ = false;
  int64_t frames_ = 0;
  double lastFrameMs_ = 0;
};

}  // namespace engine
