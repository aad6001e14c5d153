/*
 * Times the phases of a frame from begin and end signals and reports the figures as a console
 * table, JSON or overlay text. BeginPhase stamps a start and EndPhase adds the elapsed time to the
 * open frame; the sums move into the histograms when Render ends, one entry per histogram and
 * counted frame. The reports read those histograms back through Frame and Phase. Input must begin
 * first, since it is what opens a frame.
 */
#include "platform/core/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

constexpr double kNanosecondsPerMs = 1e6;

// "VmHWM:    123456 kB" -> bytes, or -1.
int64_t StatusKilobytes(const std::string& line, const char* key) {
  // Searching backwards from position 0 can match only at the line's start, which makes this a
  // prefix test. A value of 123456 kB then returns 126418944 bytes.
  if (line.rfind(key, 0) != 0) return -1;
  long long kb = -1;
  if (std::sscanf(line.c_str() + std::char_traits<char>::length(key), " %lld", &kb) != 1 || kb < 0) return -1;
  return static_cast<int64_t>(kb) * 1024;
}

std::string Megabytes(int64_t bytes) {
  if (bytes < 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Milliseconds to two decimals, so the JSON reads as the text does.
double Rounded(double ms) { return std::round(ms * 100.0) / 100.0; }

}  // namespace

MemoryUse ReadMemoryUse() {
  MemoryUse use;
  std::ifstream status("/proc/self/status");
  // If the file cannot be opened, the loop body never runs and both fields keep their -1.
  for (std::string line; std::getline(status, line);) {
    if (int64_t v = StatusKilobytes(line, "VmRSS:"); v >= 0) use.residentBytes = v;
    if (int64_t v = StatusKilobytes(line, "VmHWM:"); v >= 0) use.peakBytes = v;
  }
  return use;
}

int64_t FrameStats::SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

FrameStats::FrameStats(Clock clock) : clock_(std::move(clock)) {}

// The closure holds a plain pointer to this object, so its signals do not follow a copied or moved
// FrameStats.
std::function<void(EFramePhase, bool)> FrameStats::Observer() {
  return [this](EFramePhase phase, bool begin) {
    if (begin) {
      BeginPhase(phase);
    } else {
      EndPhase(phase);
    }
  };
}

void FrameStats::BeginPhase(EFramePhase phase) {
  const int64_t now = clock_();
  // Input opens the frame and clears the sums, which also discards whatever an unfinished frame
  // had gathered.
  if (phase == EFramePhase::Input) {
    // A frame that never reached the end of its Render phase is not counted.
    frameOpen_ = true;
    frameStart_ = now;
    thisFrame_.fill(0);
  }
  started_[static_cast<size_t>(phase)] = now;
}

void FrameStats::EndPhase(EFramePhase phase) {
  // With no frame open, as when observing starts midway through one, ends are ignored until the
  // next Input.
  if (!frameOpen_) return;
  const int64_t now = clock_();
  const auto i = static_cast<size_t>(phase);
  // Adding lets a phase run repeatedly: two Physics steps of 3 ms give 6 ms. Each phase has one
  // start slot, so its runs must not overlap.
  thisFrame_[i] += std::max<int64_t>(now - started_[i], 0);
  if (phase != EFramePhase::Render) return;
  frameOpen_ = false;
  const int64_t frame = std::max<int64_t>(now - frameStart_, 0);
  frame_.Add(frame);
  // Phases that did not run add their zero as well, so every phase's median and p99 are taken over
  // the same number of frames.
  for (size_t p = 0; p < phases_.size(); ++p) phases_[p].Add(thisFrame_[p]);
  ++frames_;
  lastFrameMs_ = static_cast<double>(frame) / kNanosecondsPerMs;
}

FrameStats::Figures FrameStats::Frame() const { return frame_.Read(); }
FrameStats::Figures FrameStats::Phase(EFramePhase phase) const { return phases_[static_cast<size_t>(phase)].Read(); }

const char* FrameStats::PhaseName(EFramePhase phase) {
  switch (phase) {
    case EFramePhase::Input: return "input";
    case EFramePhase::FixedUpdate: return "fixedUpdate";
    case EFramePhase::Physics: return "physics";
    case EFramePhase::Update: return "update";
    case EFramePhase::Routines: return "routines";
    case EFramePhase::Animation: return "animation";
    case EFramePhase::LateUpdate: return "lateUpdate";
    case EFramePhase::Destruction: return "destruction";
    case EFramePhase::SceneLoad: return "sceneLoad";
    case EFramePhase::EndFrame: return "endFrame";
    case EFramePhase::Render: return "render";
  }
  return "?";
}

std::string FrameStats::Text() const {
  std::ostringstream out;
  char line[128];
  out << "frame statistics: " << frames_ << " frames, CPU milliseconds\n";
  std::snprintf(line, sizeof(line), "%-12s %9s %9s %9s\n", "phase", "median", "p99", "worst");
  out << line;
  auto row = [&](const char* name, const Figures& f) {
    std::snprintf(line, sizeof(line), "%-12s %9.2f %9.2f %9.2f\n", name, f.medianMs, f.p99Ms, f.worstMs);
    out << line;
  };
  row("frame", Frame());
  for (int p = 0; p < kPhases; ++p) row(PhaseName(static_cast<EFramePhase>(p)), Phase(static_cast<EFramePhase>(p)));
  out << "peak memory " << Megabytes(ReadMemoryUse().peakBytes) << '\n';
  return out.str();
}

std::string FrameStats::Json() const {
  // In the order of the text: the phases as the frame runs them.
  using Json = nlohmann::ordered_json;
  auto figures = [](const Figures& f) {
    return Json{{"medianMs", Rounded(f.medianMs)}, {"p99Ms", Rounded(f.p99Ms)}, {"worstMs", Rounded(f.worstMs)}};
  };
  Json phases = Json::object();
  for (int p = 0; p < kPhases; ++p) phases[PhaseName(static_cast<EFramePhase>(p))] = figures(Phase(static_cast<EFramePhase>(p)));
  Json doc{{"frames", frames_},
                     {"frame", figures(Frame())},
                     {"phases", phases},
                     {"peakMemoryBytes", ReadMemoryUse().peakBytes}};
  return doc.dump(2) + "\n";
}

std::string FrameStats::OverlayText() const {
  std::ostringstream out;
  char line[96];
  std::snprintf(line, sizeof(line), "frame %.1f ms   (median / p99 / worst)\n", lastFrameMs_);
  out << line;
  auto row = [&](const char* name, const Figures& f) {
    std::snprintf(line, sizeof(line), "%-11s %5.1f %5.1f %5.1f\n", name, f.medianMs, f.p99Ms, f.worstMs);
    out << line;
  };
  row("all", Frame());
  for (int p = 0; p < kPhases; ++p) row(PhaseName(static_cast<EFramePhase>(p)), Phase(static_cast<EFramePhase>(p)));
  out << "peak memory " << Megabytes(ReadMemoryUse().peakBytes);
  return out.str();
}

// ---- histogram ------------------------------------------------------------------------------

void FrameStats::Histogram::Add(int64_t nanoseconds) {
  size_t bucket = 0;
  // Bucket 0 takes everything under 1000 ns; above that, each doubling spans 32 buckets. For 2 ms,
  // log2(2000) * 32 is about 350.9, so it lands in bucket 351. Times beyond the range go into the
  // last bucket, while worst_ keeps them exactly.
  if (nanoseconds >= 1000) {
    const double octaves = std::log2(static_cast<double>(nanoseconds) / 1000.0);
    bucket = std::min(buckets_.size() - 1, static_cast<size_t>(1 + octaves * kPerOctave));
  }
  ++buckets_[bucket];
  ++count_;
  worst_ = std::max(worst_, nanoseconds);
}

// The smallest bucketed time with at least q of the times at or below it (nearest rank), never
// above the worst time seen.
double FrameStats::Histogram::Quantile(double q) const {
  const auto rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(q * static_cast<double>(count_))));
  int64_t seen = 0;
  size_t bucket = 0;
  // Stopping one short leaves the last valid index when no earlier bucket reaches the rank. With
  // 100 frames, p99 looks for rank 99.
  for (; bucket + 1 < buckets_.size(); ++bucket) {
    seen += buckets_[bucket];
    if (seen >= rank) break;
  }
  // A bucket's middle (geometrically); times under a microsecond read as half of one.
  const double middle = bucket == 0 ? 500.0 : 1000.0 * std::exp2((static_cast<double>(bucket) - 0.5) / kPerOctave);
  // A bucket's middle can lie above every recorded time, hence the cap: when all times are zero,
  // bucket 0 reads as 0, not 500 ns. Bucket 351 reads as about 1.98 ms.
  return std::min(middle, static_cast<double>(worst_));
}

FrameStats::Figures FrameStats::Histogram::Read() const {
  if (count_ == 0) return {};
  return {Quantile(0.5) / kNanosecondsPerMs, Quantile(0.99) / kNanosecondsPerMs,
          static_cast<double>(worst_) / kNanosecondsPerMs};
}

}  // namespace engine
