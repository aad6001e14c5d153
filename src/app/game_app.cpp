#include "app/game_app.h"

#include <SDL2/SDL.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "demo/demo_components.h"
#include "app/event_log.h"
#include "game_flow/game_flow_components.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fx/fx_system.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_component.h"
#include "demo/showroom_director.h"
#include "platform/render/window.h"
#include "platform/scene/resources.h"
#include "platform/services/local_services.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "sdk/core/sdk_core_components.h"

namespace snowroll {

void RegisterAllComponents() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterFxComponents();
  engine::RegisterShowroomComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  GameFramework::RegisterGameFlowComponents();
  Brisk::RegisterSdkCoreComponents();
  RegisterDemoComponents();
}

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

void UpdateScreen(const engine::Window& window, engine::InputSystem& input, const AppOptions& o) {
  engine::Screen::SetSize(window.drawableWidth(), window.drawableHeight());
  input.SetPixelsPerPoint(window.pixelsPerPoint());
  if (o.dpi) return;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) engine::Screen::SetDpi(ddpi * window.pixelsPerPoint());
}

}  // namespace

int RunGame(const AppOptions& o) {
  if (!o.dataDir.empty()) engine::Resources::SetDataDirectory(o.dataDir);
  RegisterAllComponents();

  const std::string saveDir = o.saveDir.empty() ? engine::DefaultSaveDirectory() : o.saveDir;
  auto store = engine::KeyValueStore::Open(saveDir + "/snowroll.db");
  engine::PlayerPrefs::SetStore(store.get());

  // What a phone's outside services would receive goes to an outbox file in the save folder.
  engine::LocalServicesOptions serviceOptions;
  serviceOptions.saveFolder = saveDir;
  engine::LocalServices services(serviceOptions);
  services.Install();

  std::unique_ptr<engine::Window> window = OpenWindow(o);
  const bool realTime = window && !window->offscreen() && !o.frameDt;

  engine::WorldOptions worldOptions;
  // Headless (and screenshots) step a fixed frame time; a window follows the real clock.
  worldOptions.fixedFrameTime = realTime ? 0.0 : o.frameDt.value_or(1.0 / 60.0);
  engine::World world(worldOptions);

  engine::InputSystem input;
  world.AddSystem(&input);
  input.LoadAxesFile();
  if (window) {
    input.SetTouchScreen(SDL_GetNumTouchDevices() > 0);
    UpdateScreen(*window, input, o);
  }
  if (o.dpi) engine::Screen::SetDpi(*o.dpi);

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

  // The interface reads this frame's pointers, so it comes after the input system.
  engine::UiSystem ui(world);
  world.AddSystem(&ui);
  engine::HapticsSystem haptics;
  world.AddSystem(&haptics);
  engine::FxSystem fx;
  world.AddSystem(&fx);
  engine::AudioOptions audioOptions;
  audioOptions.useDevice = window && !window->offscreen();
  engine::AudioSystem audio(audioOptions);
  world.AddSystem(&audio);
  engine::StoreCommitSystem commit(*store);
  world.AddSystem(&commit);
  std::unique_ptr<engine::Renderer> renderer;
  if (window) {
    renderer = std::make_unique<engine::Renderer>(*window);
    renderer->SetUiSource([&ui](engine::UiDrawList& list) { ui.Build(list); });
    world.AddSystem(renderer.get());
  }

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
    engine::PlayerPrefs::SetStore(nullptr);
    return 1;
  }

  if (o.frames) stopAt = -1;
  if (o.seconds) stopAt = *o.seconds;
  int exitCode = 0;
  while (!world.quitRequested()) {
    if (o.frames && engine::Time::frameCount() >= *o.frames) break;
    if (stopAt >= 0 && (o.seconds ? engine::Time::time() : engine::Time::unscaledTime()) >= stopAt) break;
    if (window) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        window->HandleEvent(e);
        input.HandleEvent(e);
        haptics.HandleEvent(e);
        if (e.type == SDL_QUIT) world.RequestQuit();
        if (e.type == SDL_APP_WILLENTERBACKGROUND) world.SetApplicationPaused(true);
        if (e.type == SDL_APP_DIDENTERFOREGROUND) world.SetApplicationPaused(false);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SetApplicationPaused(true);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) world.SetApplicationPaused(false);
      }
      if (window->closeRequested()) world.RequestQuit();
      UpdateScreen(*window, input, o);
      if (world.quitRequested()) break;
    }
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
  engine::PlayerPrefs::SetStore(nullptr);
  return exitCode;
}

}  // namespace snowroll
