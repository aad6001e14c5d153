#include "app/game_app.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/event_log.h"
#include "app/output_file.h"
#include "game_flow/debug_manager.h"
#include "game_flow/level_manager.h"
#include "level_world/autopilot/autopilot.h"
#include "platform/audio/audio_system.h"
#include "platform/core/frame_stats.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/host/host.h"
#include "platform/input/input_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/local_services.h"
#include "platform/render/texture.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/save_folder_lock.h"
#include "sdk/core/sdk_startup_options.h"
#include "toolkit/audio/wav_encoding.h"
#include "toolkit/localisation/language.h"
#include "umbrella/all_components.h"

namespace snowroll {

namespace {

double ScriptEnd(const engine::InputScript& script) {
  return script.events.empty() ? 0.0 : script.events.back().time;
}

// Opens an output the run will write; false (with the message printed) when it cannot.
bool OpenOutput(const std::string& path, std::unique_ptr<OutputFile>& out) {
  if (path.empty()) return true;
  std::string error;
  out = OutputFile::Open(path, error);
  if (!out) std::cerr << "snowroll: " << error << '\n';
  return out != nullptr;
}

// Takes the save folder, waiting a little for another running copy to close; empty when this run
// goes on unsaved (the reason is printed).
std::string TakeSaveFolder(const std::string& saveDir, std::unique_ptr<engine::SaveFolderLock>& lock) {
  std::string reason;
  lock = engine::SaveFolderLock::Acquire(saveDir, 0, reason);
  if (!lock && reason.find("in use") != std::string::npos) {
    std::cerr << "snowroll: " << reason << "; waiting for it to close\n";
    lock = engine::SaveFolderLock::Acquire(saveDir, engine::SaveFolderLock::kDefaultWaitSeconds, reason);
  }
  if (lock) return saveDir;
  std::cerr << "snowroll: " << reason << "; this run will not be saved\n";
  return "";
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

  // A script that cannot be played is a bad command line, like a bad flag.
  std::optional<engine::InputScript> script;
  if (!o.inputFile.empty()) {
    std::string error;
    script = engine::InputScript::LoadFile(o.inputFile, error);
    if (!script) {
      std::cerr << "snowroll: " << error << '\n';
      return 2;
    }
  }
  std::unique_ptr<OutputFile> eventsOut, recordOut, screenshotOut, audioOut;
  if (!OpenOutput(o.eventsFile, eventsOut) || !OpenOutput(o.recordFile, recordOut) ||
      !OpenOutput(o.screenshotFile, screenshotOut) || !OpenOutput(o.audioFile, audioOut)) {
    return 1;
  }

  std::unique_ptr<engine::SaveFolderLock> saveLock;
  const std::string saveDir = TakeSaveFolder(o.saveDir.empty() ? engine::DefaultSaveDirectory() : o.saveDir, saveLock);

  std::unique_ptr<engine::Window> window = OpenWindow(o);
  const bool interactive = window && !window->offscreen();
  const bool realTime = interactive && !o.frameDt;

  // What a phone's outside services would receive goes to an outbox file in the save folder.
  // Headless, the ads and the consent pop-up answer as --ads and --consent say.
  engine::LocalServicesOptions serviceOptions;
  serviceOptions.saveFolder = saveDir;  // empty for an unsaved run: no outbox either
  Brisk::ApplySdkStartupOptions(o.sdk, serviceOptions, interactive);
  engine::LocalServices services(serviceOptions);
  services.Install();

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
  if (audioOut) host.audio().StartCapture();

  engine::FrameStats frameStats;
  world.SetPhaseObserver(frameStats.Observer());
  engine::Subscription statsKey;
  if (window && host.renderer()) {
    statsKey = window->onStatsKey.Subscribe([&frameStats, renderer = host.renderer(), shown = false]() mutable {
      shown = !shown;
      renderer->SetOverlay(shown ? std::function<std::string()>([&frameStats] { return frameStats.OverlayText(); })
                                 : nullptr);
    });
  }

  // What this run asks of the game before its first scene.
  if (!o.language.empty()) UniLocalisation::Language::OverrideLanguageForRun(o.language);
  GameFramework::DebugManager::RequestDebug(o.debug);
  if (o.level) GameFramework::LevelManager::OverrideStartLevelForRun(*o.level);
  if (o.autoplay) Avalanche2::Autopilot::EnableForRun();

  const bool headlessClock = !window || window->offscreen();
  double stopAt = headlessClock ? HeadlessStopTime(o, script ? std::optional(ScriptEnd(*script)) : std::nullopt) : -1;
  if (script) input.PlayScript(std::move(*script));
  std::unique_ptr<engine::InputRecorder> recorder;
  if (recordOut) {
    recorder = std::make_unique<engine::InputRecorder>(recordOut->stream());
    input.SetRecorder(recorder.get());
  }
  engine::Renderer* renderer = host.renderer();
  std::unique_ptr<GameEventLog> events;
  if (eventsOut) events = std::make_unique<GameEventLog>(eventsOut->stream());

  engine::SceneManager::Attach(world);
  if (!engine::SceneManager::LoadNow(world, o.scene)) {
    std::cerr << "snowroll: cannot load scene '" << o.scene << "'\n";
    return 1;
  }

  if (o.frames) stopAt = -1;
  if (o.seconds) stopAt = *o.seconds;
  int exitCode = 0;
  bool screenshotTaken = false;
  while (!world.quitRequested()) {
    if (o.frames && engine::Time::frameCount() >= *o.frames) break;
    if (stopAt >= 0 && (o.seconds ? engine::Time::time() : engine::Time::unscaledTime()) >= stopAt) break;
    host.PumpEvents();
    if (world.quitRequested()) break;
    world.Step();
    if (renderer && screenshotOut && engine::Time::time() >= o.screenshotAt) {
      const std::string png = engine::EncodePng(renderer->ReadPixels());
      screenshotOut->stream().write(png.data(), static_cast<std::streamsize>(png.size()));
      screenshotTaken = !png.empty();
      break;
    }
    if (window) window->Present();
  }
  if (renderer) renderer->Finish();
  // The statistics are the first thing printed after the last frame (the cold-start benchmark
  // waits for them).
  if (o.statsFile && o.statsFile->empty()) std::cout << frameStats.Text() << std::flush;
  if (o.statsFile && !o.statsFile->empty()) {
    std::string error;
    std::unique_ptr<OutputFile> out = OutputFile::Open(*o.statsFile, error);
    std::optional<std::string> failed = out ? std::nullopt : std::optional<std::string>(error);
    if (out) {
      out->stream() << frameStats.Json();
      failed = out->Commit();
    }
    if (failed) {
      std::cerr << "snowroll: " << *failed << '\n';
      exitCode = 1;
    }
  }
  if (audioOut) {
    const auto wav = UniAudio::EncodeWav(UniAudio::ToPcm16(host.audio().TakeCapture()), 2, host.audio().frequency());
    audioOut->stream().write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  if (events) events->MarkEnd();
  world.Quit();
  if (events) events->WriteSummary();
  input.SetRecorder(nullptr);
  if (screenshotOut && !screenshotTaken) {
    std::cerr << "snowroll: no screenshot was taken ("
              << (renderer ? "the run ended before --at" : "nothing to draw with: no OpenGL ES context") << ")\n";
    screenshotOut.reset();  // leaves no file
    exitCode = 1;
  }
  for (OutputFile* out : {eventsOut.get(), recordOut.get(), screenshotOut.get(), audioOut.get()}) {
    if (!out) continue;
    if (auto failed = out->Commit()) {
      std::cerr << "snowroll: " << *failed << '\n';
      exitCode = 1;
    }
  }
  return exitCode;
}

}  // namespace snowroll
