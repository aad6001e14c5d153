// The engine core's costs: one frame over many components, copying a large template.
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
  void VisitFields(engine::FieldVisitor& v) override {
    v("angle", angle);
    v("speed", speed);
  }
};

// One frame of exactly one physics step, per-frame and physics-step hooks over 10,000 components.
void BM_FrameOver10000Components(benchmark::State& state) {
  engine::WorldOptions options;
  options.fixedFrameTime = 0.02;
  engine::World world(options);
  for (int i = 0; i < 10000; ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
  world.Step(2);
  for (auto _ : state) world.Step();
  state.counters["components"] = 10000;
}
BENCHMARK(BM_FrameOver10000Components)->Unit(benchmark::kMicrosecond);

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
