// The audio update of a busy frame: the game's own sound template (layers, sources, sounds), the
// music loop playing, and 40 one-shots of the game's effects started in the frame and mixed over
// it. One iteration is one frame: the 40 plays through the AudioManager, the controllers' late
// update and the audio system's end of frame, which mixes 1/60 s through the loopback device.
// The figure is the median in microseconds per frame; the one-shots are stopped between frames,
// outside the measurement, so every frame starts from the music alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/host/host.h"
#include "platform/scene/resources.h"
#include "toolkit/audio/audio_manager.h"
#include "umbrella/all_components.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_AudioFrame_40OneShotsAndMusic(benchmark::State& state) {
  if (!std::getenv("SNOWROLL_DATA_DIR")) engine::Resources::SetDataDirectory(SNOWROLL_SOURCE_DATA_DIR);
  snowroll::RegisterAllComponents();
  engine::Host host;
  engine::Instantiate("templates/audio/audio.json");
  host.Step();  // the music starts
  UniAudio::AudioManager* manager = UniAudio::AudioManager::Instance();
  if (!manager || host.audio().backend() != engine::AudioSystem::EBackend::Loopback) {
    state.SkipWithError("no audio manager or no loopback device");
    return;
  }
  engine::AudioSource* sfx = manager->MainActiveAudioSourceController()->AudioSource();
  const std::vector<std::string> effects = {"absorb", "hit", "crush", "jump", "gate_good", "gate_bad", "gem", "click"};
  std::vector<double> micros;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 40; ++i) manager->PlaySound(effects[static_cast<size_t>(i) % effects.size()], 1);
    host.Step();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    state.PauseTiming();
    sfx->Stop();
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["audio_frame_median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
  state.counters["one_shots"] = 40;
}
BENCHMARK(BM_AudioFrame_40OneShotsAndMusic)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);  // mean, median and spread over the repetitions

}  // namespace
