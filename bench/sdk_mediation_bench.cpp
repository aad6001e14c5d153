// Mediation: a callback of the mediation stand-in, raised on its worker thread, to its handler on
// the main thread (through the SDK's main-thread dispatcher). Frames are stepped back to back at
// 1/60 s, as in a headless run; the figures are the frames the answer waited and the real time
// from the event to its handling, median and 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/world.h"
#include "platform/services/local_services.h"
#include "sdk/core/main_thread_executer.h"

namespace {

void BM_MediationCallbackToMainThread(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  engine::World world;
  engine::LocalServicesOptions options;
  options.mediation.initDelaySeconds = 0;
  options.mediation.loadDelayMinSeconds = options.mediation.loadDelayMaxSeconds = 0;
  options.mediation.deliveryJitterSeconds = 0;
  // 1: each frame ends once the worker has handed its events over (headless runs); 0: frames run
  // back to back without waiting, so the count is how many frames went by while the event crossed.
  options.mediation.settleEachFrame = state.range(0) == 1;
  engine::LocalServices services(options);
  Brisk::MainThreadExecuter::Initialize();
  bool handled = false;
  Clock::time_point handledAt;
  services.mediation.SetEventHandler([&](const engine::MediationEvent&) {
    // The worker thread: hand over, as the mediation adapter does.
    Brisk::MainThreadExecuter::executeInUpdate([&] {
      handled = true;
      handledAt = Clock::now();
    });
  });
  services.mediation.Initialize();
  while (!services.mediation.IsInitialized()) world.Frame(1.0 / 60);
  services.mediation.LoadRewarded("r");
  while (!services.mediation.IsRewardedReady("r")) world.Frame(1.0 / 60);
  services.mediation.WaitForDeliveries();
  world.Frame(1.0 / 60);

  std::vector<double> micros, frames;
  for (auto _ : state) {
    handled = false;
    const Clock::time_point raised = Clock::now();
    services.mediation.LoadRewarded("r");  // a ready unit reports "loaded" again, from the worker
    int waited = 0;
    while (!handled) {
      world.Frame(1.0 / 60);
      ++waited;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(handledAt - raised).count());
    frames.push_back(waited);
  }
  auto percentile = [](std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
  };
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["median_frames"] = percentile(frames, 0.5);
  state.counters["p99_frames"] = percentile(frames, 0.99);
}

}  // namespace

BENCHMARK(BM_MediationCallbackToMainThread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
