// What a frame of the runner costs at its heaviest: the runner scene at top speed (the speed
// scale at its maximum from the start), carrying a full stack of gifts, steered by the autopilot,
// while the endless terrain builds patches ahead and drops those behind (one every 72 units, so
// every six seconds at the top speed of 12 units per second).
//
//   BM_RunnerFrame_TopSpeed: frames of 1/60 s (one or two physics steps each) for 40 game seconds,
//     about five hundred units of terrain, after a second of warm-up. Figures: per-frame CPU time
//     median and p99 (µs) over all frames; the p99 over the frames in which the terrain made no
//     patch, built no heights and placed no objects (the runner's own frame) and over those in
//     which it did; and how many patches were recycled. A run that dies is restarted by the
//     autopilot, as a player would; only the frames of play are counted.
//   BM_RunnerLookAhead_OverlapBox: one box query 80 units long and 40 wide laid over the hills
//     ahead of the runner, asking for trees, rocks and gates only (the terrain's layer is not in
//     the mask). Figure: time per query (µs); what it costs is how early the terrain's patches
//     are set aside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game_flow/game.h"
#include "level_world/autopilot/autopilot.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/terrain/infinite_terrain.h"
#include "level_world/terrain/progression_manager.h"
#include "platform/core/event_log.h"
#include "platform/host/host.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "umbrella/all_components.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_RunnerFrame_TopSpeed(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  Avalanche2::Autopilot::EnableForRun();
  std::vector<double> frameMicros, patchFrameMicros, runFrameMicros;
  int recycled = 0;
  for (auto _ : state) {
    engine::Host host;
    engine::SceneManager::Attach(host.world());
    if (!engine::SceneManager::LoadNow(host.world(), "runner")) {
      state.SkipWithError("the runner scene did not load");
      return;
    }
    int patchesThisFrame = 0, placementsThisFrame = 0, patchesLastFrame = 0;
    engine::Subscription patches = engine::EventLog::onRecord.Subscribe([&](const engine::EventRecord& r) {
      if (r.event == "terrainPatchCreated") ++patchesThisFrame;
      if (r.event == "terrainObjectsPlaced") ++placementsThisFrame;
    });
    for (int frame = 0; frame < 41 * 60; ++frame) {
      // Top speed and a full stack, whatever the run has earned so far (and again after a restart).
      if (auto* progression = Dashline2::ProgressionManager::Instance()) {
        progression->velocityScaleMin = progression->velocityScaleMax;
      }
      Dashline2::Runner* runner = Dashline2::SceneRunner();
      if (runner && !runner->IsDead() && runner->ValuePart()) {
        if (runner->Value() != 50) runner->ValuePart()->SetValue(50);
      }
      // Only frames of play count: a crash's game over, the reload and the title are no runner frames.
      const GameFramework::Game* game = GameFramework::Game::Instance();
      const bool running = runner && !runner->IsDead() && game && game->IsGamePlay();
      patchesThisFrame = placementsThisFrame = 0;
      const auto t0 = Clock::now();
      host.Step();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      if (frame < 60 || !running) continue;
      frameMicros.push_back(us);
      // A patch made in one frame builds its heights at its start, in the next one.
      const bool terrainWork = patchesThisFrame > 0 || placementsThisFrame > 0 || patchesLastFrame > 0;
      patchesLastFrame = patchesThisFrame;
      if (terrainWork) {
        patchFrameMicros.push_back(us);
        recycled += patchesThisFrame;
      } else {
        runFrameMicros.push_back(us);
      }
    }
  }
  if (frameMicros.empty()) return;
  const auto p = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(v.size() * q))];
  };
  state.counters["frame_median_us"] = p(frameMicros, 0.5);
  state.counters["frame_p99_us"] = p(frameMicros, 0.99);
  state.counters["run_frame_p99_us"] = p(runFrameMicros, 0.99);
  state.counters["patch_frame_p99_us"] = p(patchFrameMicros, 0.99);
  state.counters["patches_recycled"] = recycled;
}
BENCHMARK(BM_RunnerFrame_TopSpeed)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RunnerLookAhead_OverlapBox(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  engine::Host host;
  engine::SceneManager::Attach(host.world());
  if (!engine::SceneManager::LoadNow(host.world(), "runner")) {
    state.SkipWithError("the runner scene did not load");
    return;
  }
  host.Step(30);  // the patches around the start are built and furnished
  const Dashline2::Runner* runner = Dashline2::SceneRunner();
  if (!runner || !runner->body) {
    state.SkipWithError("the runner scene has no runner");
    return;
  }
  const engine::Vector3 at = runner->body->Position();
  const int mask = engine::LayerMask::GetMask({"Obstacle", "Door"});
  size_t found = 0;
  for (auto _ : state) {
    const auto hits = engine::Physics::OverlapBox(at + engine::Vector3(0, 0, 40), {20, 10, 40},
                                                  engine::Quaternion(1, 0, 0, 0), mask,
                                                  engine::QueryTriggerInteraction::Collide);
    found = hits.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["colliders_found"] = static_cast<double>(found);
}
BENCHMARK(BM_RunnerLookAhead_OverlapBox)->Unit(benchmark::kMicrosecond);

}  // namespace
