// Endless terrain: what a patch costs and whether recycling ever stalls a frame.
//
//   BM_PatchHeights/layers:N/kind:K: one 65 x 65 patch's heights (67 x 67 samples with the margin)
//     from N layers of noise kind K (0 classic, 1 improved), each layer an octave (frequency x2,
//     amplitude x0.5) like an fbm, plus their sum. Beside it, in the same benchmark, stb_perlin's
//     fbm with N octaves over the same 4,489 samples. Figures: heights_median_ms, stb_median_ms,
//     ratio (ours / stb; the target is 1.0 or less), and patch_median_ms for the whole build a patch
//     does at its start (heights, terrain data, collider data, lit mesh).
//   BM_RecyclingFrames: the terrain scene headless for 60 game seconds at 60 frames per second, the
//     camera flying at the runner's top speed (12 units/s) so patches are made, furnished and
//     destroyed all along. Figures: frame median, p99 and worst (ms), on this one thread, over the
//     frames after the first second (the scene's load and its first four patches come before), and
//     the worst of the first second on its own (load_worst_ms).
#include <benchmark/benchmark.h>

// The reference fbm, compiled here once.
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "level_world/terrain/height_patch.h"
#include "level_world/terrain/heightmap_terrain.h"
#include "level_world/terrain/perlin_noise.h"
#include "level_world/terrain/terrain_patch.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "umbrella/all_components.h"

namespace {

using Clock = std::chrono::steady_clock;
using Dashline2::PerlinNoiseLayer;

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<PerlinNoiseLayer> Octaves(int count, int kind) {
  std::vector<PerlinNoiseLayer> layers;
  float frequency = 1.3f, amplitude = 0.5f;
  for (int i = 0; i < count; ++i) {
    PerlinNoiseLayer l;
    l.noiseType = kind;
    l.frequencyX = l.frequencyY = frequency;
    l.amplitude = amplitude;
    l.phaseX = 17.0f * i;
    layers.push_back(l);
    frequency *= 2;
    amplitude *= 0.5f;
  }
  return layers;
}

void BM_PatchHeights(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0)), kind = static_cast<int>(state.range(1));
  const std::vector<PerlinNoiseLayer> layers = Octaves(count, kind);
  const engine::Vector3 offset(123.5f, 4567.25f, 0);
  std::vector<double> ours, stb, whole;
  engine::World world;
  engine::GameObject* go = engine::GameObject::Create("patch");
  auto* patch = go->AddComponent<Dashline2::TerrainPatch>([&](Dashline2::TerrainPatch& p) {
    p.noiseLayers = layers;
    p.offset = {offset.x, offset.y};
  });
  engine::GameObject* t = engine::GameObject::Create("terrain");
  t->transform()->SetParent(go->transform(), false);
  patch->terrain = t->AddComponent<Dashline2::HeightmapTerrain>();
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::vector<Dashline2::HeightPatch> perLayer;
    for (const auto& l : layers) perLayer.emplace_back(l, 72, 12, 64, engine::Vector2(1, 1), offset);
    Dashline2::HeightPatch combined(perLayer, 72, 12, 64, {1, 1}, offset);
    benchmark::DoNotOptimize(combined.Heights().data());
    ours.push_back(Ms(t0));

    t0 = Clock::now();
    float sum = 0;
    for (int z = -1; z <= 65; ++z) {
      for (int x = -1; x <= 65; ++x) {
        sum += stb_perlin_fbm_noise3(1.3f * (offset.x / 72 + x / 64.0f), 1.3f * (offset.y / 72 + z / 64.0f), 0, 2.0f,
                                     0.5f, count);
      }
    }
    benchmark::DoNotOptimize(sum);
    stb.push_back(Ms(t0));

    t0 = Clock::now();
    patch->UpdateTerrain();
    benchmark::DoNotOptimize(patch->terrain->mesh());
    whole.push_back(Ms(t0));
  }
  state.counters["heights_median_ms"] = Median(ours);
  state.counters["stb_median_ms"] = Median(stb);
  state.counters["ratio"] = Median(stb) > 0 ? Median(ours) / Median(stb) : 0;
  state.counters["patch_median_ms"] = Median(whole);
}
BENCHMARK(BM_PatchHeights)
    ->ArgsProduct({{1, 3, 5}, {0, 1}})
    ->ArgNames({"layers", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_RecyclingFrames(benchmark::State& state) {
  snowroll::RegisterAllComponents();
  std::vector<double> frames;
  double loadWorst = 0;
  for (auto _ : state) {
    engine::WorldOptions options;
    options.fixedFrameTime = 1.0 / 60;
    engine::HostOptions hostOptions;
    hostOptions.world = options;
    engine::Host host(hostOptions);
    engine::SceneManager::Attach(host.world());
    if (!engine::SceneManager::LoadNow(host.world(), "terrain_test")) {
      state.SkipWithError("the terrain scene did not load");
      return;
    }
    for (int f = 0; f < 60 * 60; ++f) {
      const auto t0 = Clock::now();
      host.Step();
      if (f < 60)
        loadWorst = std::max(loadWorst, Ms(t0));
      else
        frames.push_back(Ms(t0));
    }
  }
  std::sort(frames.begin(), frames.end());
  if (frames.empty()) return;
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["frame_p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["frame_worst_ms"] = frames.back();
  state.counters["load_worst_ms"] = loadWorst;
}
BENCHMARK(BM_RecyclingFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
