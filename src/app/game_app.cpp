#include "app/game_app.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/event_log.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/host/host.h"
#include "platform/input/input_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "platform/storage/key_value_store.h"
#include "umbrella/all_components.h"

namespace snowroll {

namespace {

// Without --frames or --seconds a headless run lasts until its input script has played out and
// one more second has passed (so the script's last tap has its effect), or 10 s without a script.
// Scripts run on the unscaled clock (a paused game still receives taps), so the end does too.
constexpr double kHeadlessTail = 1.0;
constexpr double kHeadlessDefault = 10.0;

double ScriptEnd(const engine::InputScript& script) {
  return script.events.empty() ? 0.0 : script.events.back().time;
}

// The window, when there is one: opened on the display, or offscreen for a headless screenshot.
std::unique_ptr<engine::Window> OpenWindow(const AppOptions& o) {
  const bool offscreen = o.headless;
  if (offscreen && o.screenshotFile.empty()) return nullptr;
  engine::WindowOptions options;
  options.offscreen = offscreen;
  auto window = engine::Window::Open(options);
  if (!window && !offscreen) std::cerr << "snowroll: no display could be opened; running headless\n";
  return window;
}

}  // namespace

int RunGame(const AppOptions& o) {
  if (!o.dataDir.empty()) engine::Resources::SetDataDirectory(o.dataDir);
  RegisterAllComponents();

  const std::string saveDir = o.saveDir.empty() ? engine::DefaultSaveDirectory() : o.saveDir;

  // What a phone's outside services would receive goes to an outbox file in the save folder.
  engine::LocalServicesOptions serviceOptions;
  serviceOptions.saveFolder = saveDir;
  engine::LocalServices services(serviceOptions);
  services.Install();

  std::unique_ptr<engine::Window> window = OpenWindow(o);
  const bool realTime = window && !window->offscreen() && !o.frameDt;

  engine::HostOptions hostOptions;
  // Headless (and screenshots) step a fixed frame time; a window follows the real clock.
  hostOptions.world.fixedFrameTime = realTime ? 0.0 : o.frameDt.value_or(1.0 / 60.0);
  hostOptions.saveDir = saveDir;
  hostOptions.seed = o.seed;
  hostOptions.window = window.get();
  hostOptions.audioDevice = window && !window->offscreen();
  hostOptions.dpi = o.dpi;
  engine::Host host(hostOptions);
  engine::World& world = host.world();
  engine::InputSystem& input = host.input();

  double stopAt = window && !window->offscreen() ? -1 : kHeadlessDefault;
  if (!o.inputFile.empty()) {
    engine::InputScript script = engine::InputScript::LoadFile(o.inputFile);  // logs its bad lines
    if (!window || window->offscreen()) stopAt = ScriptEnd(script) + kHeadlessTail;
    input.PlayScript(std::move(script));
  }
  std::unique_ptr<engine::InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder = engine::InputRecorder::OpenFile(o.recordFile);
    if (!recorder) {
      std::cerr << "snowroll: cannot write " << o.recordFile << '\n';
      return 1;
    }
    input.SetRecorder(recorder.get());
  }
  engine::Renderer* renderer = host.renderer();

  std::ofstream eventsFile;
  std::unique_ptr<GameEventLog> events;
  if (!o.eventsFile.empty()) {
    std::ostream* out = &std::cout;
    if (o.eventsFile != "-") {
      eventsFile.open(o.eventsFile, std::ios::trunc);
      if (!eventsFile) {
        std::cerr << "snowroll: cannot write " << o.eventsFile << '\n';
        return 1;
      }
      out = &eventsFile;
    }
    events = std::make_unique<GameEventLog>(*out);
  }

  engine::SceneManager::Attach(world);
  if (!engine::SceneManager::LoadNow(world, o.scene)) {
    std::cerr << "snowroll: cannot load scene '" << o.scene << "'\n";
    return 1;
  }

  if (o.frames) stopAt = -1;
  if (o.seconds) stopAt = *o.seconds;
  int exitCode = 0;
  while (!world.quitRequested()) {
    if (o.frames && engine::Time::frameCount() >= *o.frames) break;
    if (stopAt >= 0 && (o.seconds ? engine::Time::time() : engine::Time::unscaledTime()) >= stopAt) break;
    host.PumpEvents();
    if (world.quitRequested()) break;
    world.Step();
    if (renderer && !o.screenshotFile.empty() && engine::Time::time() >= o.screenshotAt) {
      if (!renderer->SaveScreenshot(o.screenshotFile)) {
        std::cerr << "snowroll: cannot write the screenshot " << o.screenshotFile << '\n';
        exitCode = 1;
      }
      break;
    }
    if (window) window->Present();
  }
  if (events) events->MarkEnd();
  world.Quit();
  if (events) events->WriteSummary();
  return exitCode;
}

}  // namespace snowroll
