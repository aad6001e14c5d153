// Levels: what a whole level costs headless, and what laying one out costs.
//
//   BM_AutopilotLevel: the snowball scene at its heaviest authored level (the one with the most
//     track objects), played by the autopilot from the title to the level's end (at most 120 game
//     seconds). Figures: per-frame CPU time median and p99 (µs), and the level's game time over its
//     wall time (the multiple of real time).
//   BM_LevelSpawn/cold and /warm: the level spawner loading and laying out level 12's patterns with
//     an empty template cache, and with the cache filled by the level before. Figure: median ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game_flow/game.h"
#include "game_flow/level_manager.h"
#include "level_world/autopilot/autopilot.h"
#include "level_world/levels/level_spawner.h"
#include "platform/core/game_object.h"
#include "platform/host/host.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/key_value_store.h"
#include "umbrella/all_components.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHeaviestLevel = 12;

void BM_AutopilotLevel(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  Avalanche2::RegisterLevelComponents();
  Avalanche2::RegisterAutopilotComponents();
  Avalanche2::Autopilot::EnableForRun();
  std::vector<double> frameMicros;
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    engine::Host host;
    engine::PlayerPrefs::SetInt("SimpleGame_Level", kHeaviestLevel);
    engine::SceneManager::Attach(host.world());
    if (!engine::SceneManager::LoadNow(host.world(), "snowball")) {
      state.SkipWithError("the snowball scene did not load");
      return;
    }
    const auto start = Clock::now();
    int frames = 0;
    for (; frames < 120 * 60; ++frames) {
      const auto t0 = Clock::now();
      host.Step();
      frameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      const auto* game = GameFramework::Game::Instance();
      if (game && (game->IsLevelCompleted() || game->IsGameOver())) break;
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    gameSeconds += frames / 60.0;
  }
  std::sort(frameMicros.begin(), frameMicros.end());
  if (frameMicros.empty()) return;
  state.counters["frame_median_us"] = frameMicros[frameMicros.size() / 2];
  state.counters["frame_p99_us"] = frameMicros[frameMicros.size() * 99 / 100];
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_AutopilotLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelSpawn(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  Avalanche2::RegisterLevelComponents();
  const bool warm = state.range(0) == 1;
  std::vector<double> ms;
  engine::Host host;
  for (auto _ : state) {
    Avalanche2::LevelSpawner::ClearTemplateCache();
    if (warm) {
      engine::PlayerPrefs::SetInt("SimpleGame_Level", kHeaviestLevel - 1);
      auto* before = engine::Instantiate("levels/level_list.json");
      host.Step();
      engine::Object::Destroy(before);
      host.Step();
    }
    engine::PlayerPrefs::SetInt("SimpleGame_Level", kHeaviestLevel);
    const auto t0 = Clock::now();
    auto* level = engine::Instantiate("levels/level_list.json");
    host.Step();  // the spawner lays the level out at its start
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    engine::Object::Destroy(level);
    host.Step();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["spawn_median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_LevelSpawn)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
