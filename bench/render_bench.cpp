// Rendering benchmarks.
//   BM_SubmitLitMeshes: CPU time of one Renderer::Render with 2,000 lit meshes, each with its own
//     colour override. The window is 64 x 64 and the GPU work (llvmpipe here) is finished outside
//     the timed region, so the figure is the renderer's submission cost.
//   BM_PrepareLitMeshes: the renderer's own share of that frame (collecting, sorting), no GL.
//   BM_ColdStartToFirstFrame: a fresh process (this program, re-run in its child mode) from spawn
//     to the first presented frame of the showroom scene, offscreen. Target below 250 ms.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/fx_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_component.h"
#include "demo/showroom_director.h"
#include "platform/render/window.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

extern char** environ;

namespace {

constexpr const char* kChildVariable = "SNOWROLL_COLD_START_CHILD";

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void UseSourceDataFolder() {
  if (!std::getenv("SNOWROLL_DATA_DIR")) engine::Resources::SetDataDirectory(SNOWROLL_SOURCE_DATA_DIR);
}

// The child: what the game does from process start to its first frame, then the moment it showed.
int RunColdStartChild() {
  using namespace engine;
  UseSourceDataFolder();
  WindowOptions options;
  options.offscreen = true;
  auto window = Window::Open(options);
  if (!window) return 2;
  RegisterCoreComponents();
  RegisterRenderComponents();
  RegisterFxComponents();
  RegisterUiComponents();
  RegisterShowroomComponents();
  World world;
  Renderer renderer(*window);
  UiSystem ui(world);
  FxSystem fx;
  world.AddSystem(&ui);
  world.AddSystem(&fx);
  world.AddSystem(&renderer);
  renderer.SetUiSource([&ui](UiDrawList& list) { ui.Build(list); });
  SceneManager::Attach(world);
  if (!SceneManager::LoadNow(world, "showroom")) return 3;
  world.Step();
  window->Present();
  std::printf("%lld\n", static_cast<long long>(MonotonicNanoseconds()));
  std::fflush(stdout);
  return 0;
}

// The child mode runs before main: nothing of the benchmark library is needed there.
const bool kIsChild = [] {
  if (std::getenv(kChildVariable)) std::_Exit(RunColdStartChild());
  return false;
}();

// 2,000 boxes in view, one shared lit material, each with its own colour override.
struct LitMeshScene {
  explicit LitMeshScene(int count) {
    using namespace engine;
    auto* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -60});
    camera = cameraObject->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    for (int i = 0; i < count; ++i) {
      auto* go = GameObject::Create("Box");
      go->transform()->SetPosition({(i % 50) - 25.0f, (i / 50) - 20.0f, static_cast<float>(i % 7)});
      go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
      auto* r = go->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(shared);
      MaterialPropertyBlock block;
      block.SetColor("_Color", Color((i % 10) / 10.0f, (i % 7) / 7.0f, 0.5f, 1));
      block.SetColor("_EmissionColor", Color(0.05f, 0, 0, 1));
      r->SetPropertyBlock(block);
    }
  }
  engine::Camera* camera = nullptr;
};

// A 64 x 64 offscreen window, so the GPU's share of a frame stays small; null (and the benchmark
// skipped) when none can be opened.
std::unique_ptr<engine::Window> OpenSmallWindow(benchmark::State& state) {
  engine::WindowOptions options;
  options.offscreen = true;
  options.width = options.height = 64;
  auto window = engine::Window::Open(options);
  if (!window) state.SkipWithError("no offscreen GL");
  return window;
}

void BM_SubmitLitMeshes(benchmark::State& state) {
  using namespace engine;
  auto window = OpenSmallWindow(state);
  if (!window) return;
  World world;
  Renderer renderer(*window);
  world.AddSystem(&renderer);
  LitMeshScene scene(static_cast<int>(state.range(0)));
  renderer.Render();  // first frame uploads the mesh
  glFinish();
  for (auto _ : state) {
    renderer.Render();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draws"] = renderer.stats().drawCalls;
  world.RemoveSystem(&renderer);
}
BENCHMARK(BM_SubmitLitMeshes)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PrepareLitMeshes(benchmark::State& state) {
  using namespace engine;
  auto window = OpenSmallWindow(state);
  if (!window) return;
  World world;
  Renderer renderer(*window);
  LitMeshScene scene(static_cast<int>(state.range(0)));
  int draws = 0;
  for (auto _ : state) {
    draws = renderer.PrepareDraws(*scene.camera);
    benchmark::DoNotOptimize(draws);
  }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_PrepareLitMeshes)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  std::string self(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  self.resize(static_cast<size_t>(n));
  setenv(kChildVariable, "1", 1);
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {self.data(), nullptr};
    pid_t child = 0;
    const int64_t start = MonotonicNanoseconds();
    int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      state.SkipWithError("cannot start the child");
      break;
    }
    char buffer[64] = {};
    ssize_t got = read(out[0], buffer, sizeof(buffer) - 1);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child did not show a frame");
      break;
    }
    const int64_t shown = std::strtoll(buffer, nullptr, 10);
    state.SetIterationTime(static_cast<double>(shown - start) / 1e9);
  }
  unsetenv(kChildVariable);
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
