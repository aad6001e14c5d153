// What a rendered frame costs, part by part, and how long the game takes to show its first frame.
// The frame: 2,000 lit boxes in view, one shared material, each with its own colour override, in
// a 540 x 960 offscreen window (the game's). Here the GPU is Mesa's software driver: besides the
// rasterising, which runs on its own threads, it shades vertices and sorts triangles into tiles
// on the thread that issues the draws, so that work is in every submission figure below.
//   BM_LitMeshes_RendererPrepare: the renderer's own work for the frame, no GL at all: collecting
//     the 2,000 draws, culling and sorting them (Renderer::PrepareDraws).
//   BM_LitMeshes_RendererFrame: frames drawn by Renderer::Render, each finished (glFinish) before
//     the next. The time is the whole frame; `submit_ms` is the Render call (the renderer's work
//     and the driver's for every GL call it makes), `finish_ms` what the rasteriser still had to
//     do after it: the rasteriser's share.
//   BM_LitMeshes_RawGlFrame: the anchor: the same 2,000 draws with plain GL calls and no renderer
//     (the renderer's own compiled program, the same mesh, the same uniforms per draw, matrices
//     worked out beforehand), timed the same way. Renderer `submit_ms` / RawGl `submit_ms` is what
//     the renderer adds to what any submission of these draws costs.
//   BM_ColdStart_RealProgram: the snowroll program started afresh, offscreen, from the spawn to
//     its first presented and finished frame of its default scene with every system registered:
//     run as `snowroll --frames 1 --stats`, which prints its frame statistics the moment that
//     frame is done, so the clock stops at the first byte it writes.
// The software driver's threads make these figures noisy on a shared machine: fix their number
// (LP_NUM_THREADS=2) and compare medians of interleaved repetitions
// (--benchmark_repetitions=10 --benchmark_enable_random_interleaving=true).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_component.h"
#include "platform/render/window.h"

extern char** environ;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// 2,000 boxes in view, one shared lit material, each with its own colour override.
struct LitMeshScene {
  explicit LitMeshScene(int count) {
    using namespace engine;
    auto* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -90});
    camera = cameraObject->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    for (int i = 0; i < count; ++i) {
      auto* go = GameObject::Create("Box");
      go->transform()->SetPosition({(i % 50) * 0.5f - 12.5f, (i / 50) - 20.0f, static_cast<float>(i % 7)});
      go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
      auto* r = go->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(shared);
      MaterialPropertyBlock block;
      block.SetColor("_Color", Color((i % 10) / 10.0f, (i % 7) / 7.0f, 0.5f, 1));
      block.SetColor("_EmissionColor", Color(0.05f, 0, 0, 1));
      r->SetPropertyBlock(block);
      renderers.push_back(r);
    }
  }
  engine::Camera* camera = nullptr;
  std::vector<engine::MeshRenderer*> renderers;
};

// The game's window, offscreen; null (and the benchmark skipped) when none can be opened.
std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state) {
  engine::WindowOptions options;
  options.offscreen = true;
  options.width = kWidth;
  options.height = kHeight;
  auto window = engine::Window::Open(options);
  if (!window) state.SkipWithError("no offscreen GL");
  return window;
}

// A world with a renderer drawing the scene, its first frame (the uploads) done.
struct RenderedScene {
  explicit RenderedScene(engine::Window& window, int count) : renderer(window), scene(count) {
    world.AddSystem(&renderer);
    renderer.Render();
    renderer.Finish();
  }
  ~RenderedScene() { world.RemoveSystem(&renderer); }
  engine::World world;
  engine::Renderer renderer;
  LitMeshScene scene;
};

void BM_LitMeshes_RendererPrepare(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  RenderedScene s(*window, static_cast<int>(state.range(0)));
  int draws = 0;
  for (auto _ : state) {
    draws = s.renderer.PrepareDraws(*s.scene.camera);
    benchmark::DoNotOptimize(draws);
  }
  state.counters["draws"] = draws;
}

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Frames of `submit` then glFinish: the time is the whole frame, `submit_ms` the submission
// alone and `finish_ms` what was left to draw after it, measured in the same frames.
template <class Submit>
void TimeFrames(benchmark::State& state, Submit&& submit) {
  double submitted = 0, finished = 0;
  for (auto _ : state) {
    const int64_t start = MonotonicNanoseconds();
    submit();
    const int64_t sent = MonotonicNanoseconds();
    glFinish();
    const int64_t done = MonotonicNanoseconds();
    state.SetIterationTime(static_cast<double>(done - start) / 1e9);
    submitted += static_cast<double>(sent - start) / 1e6;
    finished += static_cast<double>(done - sent) / 1e6;
  }
  state.counters["submit_ms"] = benchmark::Counter(submitted, benchmark::Counter::kAvgIterations);
  state.counters["finish_ms"] = benchmark::Counter(finished, benchmark::Counter::kAvgIterations);
}

void BM_LitMeshes_RendererFrame(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  RenderedScene s(*window, static_cast<int>(state.range(0)));
  TimeFrames(state, [&] { s.renderer.Render(); });
  state.counters["draws"] = s.renderer.stats().drawCalls;
}

// The raw-GL anchor draws what the renderer drew, with the renderer's own program.
void BM_LitMeshes_RawGlFrame(benchmark::State& state) {
  using namespace engine;
  auto window = OpenWindow(state);
  if (!window) return;
  RenderedScene s(*window, static_cast<int>(state.range(0)));
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);  // the scene's: nothing else drew after it
  auto at = [&](const char* name) { return glGetUniformLocation(static_cast<GLuint>(program), name); };
  const GLint model = at("u_model"), normalMatrix = at("u_normalMatrix"), viewProjection = at("u_viewProjection");
  const GLint color = at("_Color"), emission = at("_EmissionColor"), offset = at("_Offset"), lit = at("u_lit");

  std::shared_ptr<const Mesh> box = Mesh::Box();
  GLuint vao = 0, buffers[2] = {};
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(box->vertices.size() * sizeof(Vertex)), box->vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(box->indices.size() * sizeof(uint32_t)),
               box->indices.data(), GL_STATIC_DRAW);
  const struct {
    GLint size;
    size_t offset;
  } attributes[] = {{3, offsetof(Vertex, position)}, {3, offsetof(Vertex, normal)}, {2, offsetof(Vertex, uv)},
                    {4, offsetof(Vertex, color)}};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(attributes[i].offset));
  }
  struct Draw {
    Matrix4x4 model;
    glm::mat3 normal;
    Color color;
  };
  std::vector<Draw> draws;
  for (size_t i = 0; i < s.scene.renderers.size(); ++i) {
    const Matrix4x4 m = s.scene.renderers[i]->transform()->localToWorldMatrix();
    draws.push_back({m, glm::transpose(glm::inverse(glm::mat3(m))),
                     Color((i % 10) / 10.0f, (i % 7) / 7.0f, 0.5f, 1)});
  }
  const Camera& camera = *s.scene.camera;
  const Matrix4x4 vp = camera.ProjectionMatrix(static_cast<float>(kWidth) / kHeight) * camera.worldToCameraMatrix();
  const GLsizei indexCount = static_cast<GLsizei>(box->indices.size());
  TimeFrames(state, [&] {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(static_cast<GLuint>(program));
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(vao);
    for (const Draw& d : draws) {
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
      glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(d.normal));
      glUniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
      glUniform4f(emission, 0.05f, 0, 0, 1);
      glUniform1f(offset, 0);
      glUniform1f(lit, 1);
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
  });
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao);
  state.counters["draws"] = static_cast<double>(draws.size());
}

BENCHMARK(BM_LitMeshes_RendererPrepare)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitMeshes_RendererFrame)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitMeshes_RawGlFrame)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);


void BM_ColdStart_RealProgram(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path saves = fs::temp_directory_path() / ("snowroll_cold_start_" + std::to_string(getpid()));
  fs::create_directories(saves);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::getenv("SNOWROLL_DATA_DIR")) setenv("SNOWROLL_DATA_DIR", SNOWROLL_SOURCE_DATA_DIR, 1);
  std::string program = SNOWROLL_PROGRAM, frames = "--frames", one = "1", stats = "--stats", saveFlag = "--save-dir";
  std::string saveDir = saves.string();
  char* argv[] = {program.data(), frames.data(), one.data(), stats.data(), saveFlag.data(), saveDir.data(), nullptr};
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
    pid_t child = 0;
    const int64_t start = MonotonicNanoseconds();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      state.SkipWithError("cannot start the program");
      break;
    }
    char buffer[4096];
    ssize_t got = read(out[0], buffer, sizeof(buffer));
    const int64_t shown = MonotonicNanoseconds();
    while (got > 0) got = read(out[0], buffer, sizeof(buffer));  // the rest of the statistics
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed (does it take --stats?)");
      break;
    }
    state.SetIterationTime(static_cast<double>(shown - start) / 1e9);
  }
  fs::remove_all(saves);
}
BENCHMARK(BM_ColdStart_RealProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
