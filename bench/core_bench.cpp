// The engine core's costs: one frame's dispatch of hooks as the number of components grows, and
// copying a large template.
//   BM_FrameDispatch/components: one World::Step over that many components (1k, 10k, 100k), each
//     on its own object with a physics-step and a per-frame hook doing a single addition, one
//     fixed step per frame: what the world's frame costs per component. `per_component` is the
//     frame's time divided by the components; flat across the sizes means dispatch scales linearly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"

namespace {

class Spinner : public engine::Component {
  SNOWROLL_COMPONENT("BenchSpinner")
 public:
  float angle = 0, speed = 1;
  void FixedUpdate() override { speed += 0.001f; }
  void Update() override { angle += speed; }
  SNOWROLL_FIELDS(engine::Component, angle, speed)
};

void BM_FrameDispatch(benchmark::State& state) {
  const int64_t count = state.range(0);
  engine::WorldOptions options;
  options.fixedFrameTime = 0.02;  // one fixed step per frame
  engine::World world(options);
  for (int64_t i = 0; i < count; ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
  world.Step(2);
  for (auto _ : state) world.Step();
  state.counters["components"] = static_cast<double>(count);
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Copying a template of 1,000 objects (a root with 999 children, each with a component).
void BM_Instantiate1000ObjectTemplate(benchmark::State& state) {
  namespace fs = std::filesystem;
  engine::ComponentRegistry::Instance().Add<Spinner>();
  fs::path dir = fs::temp_directory_path() / "snowroll_bench_data";
  fs::create_directories(dir / "templates");
  nlohmann::json children = nlohmann::json::array();
  for (int i = 1; i < 1000; ++i) {
    children.push_back({{"name", "c" + std::to_string(i)},
                        {"position", {i * 0.1, 0, 0}},
                        {"components", {{{"type", "BenchSpinner"}, {"fields", {{"speed", i}}}}}}});
  }
  std::ofstream(dir / "templates/big.json") << nlohmann::json{{"root", {{"name", "big"}, {"children", children}}}}.dump();
  std::string previous = engine::Resources::DataDirectory();
  engine::Resources::SetDataDirectory(dir.string());
  engine::World world;
  for (auto _ : state) {
    engine::GameObject* go = engine::Instantiate("templates/big.json");
    benchmark::DoNotOptimize(go);
    state.PauseTiming();
    engine::Object::DestroyImmediate(go);
    state.ResumeTiming();
  }
  engine::Resources::SetDataDirectory(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_Instantiate1000ObjectTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
