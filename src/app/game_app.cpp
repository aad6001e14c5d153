#include "app/game_app.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/demo_components.h"
#include "app/event_log.h"
#include "game_flow/game_flow_components.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

namespace snowroll {

void RegisterAllComponents() {
  engine::RegisterCoreComponents();
  engine::RegisterUiComponents();
  GameFramework::RegisterGameFlowComponents();
  RegisterDemoComponents();
}

namespace {

// Without --frames or --seconds a headless run lasts until its input script has played out and
// one more second has passed (so the script's last tap has its effect), or 10 s without a script.
constexpr double kHeadlessTail = 1.0;
constexpr double kHeadlessDefault = 10.0;

double ScriptEnd(const engine::InputScript& script) {
  return script.events.empty() ? 0.0 : script.events.back().time;
}

}  // namespace

int RunGame(const AppOptions& o) {
  if (!o.dataDir.empty()) engine::Resources::SetDataDirectory(o.dataDir);
  RegisterAllComponents();

  const std::string saveDir = o.saveDir.empty() ? engine::DefaultSaveDirectory() : o.saveDir;
  auto store = engine::KeyValueStore::Open(saveDir + "/snowroll.db");
  engine::PlayerPrefs::SetStore(store.get());

  engine::WorldOptions worldOptions;
  worldOptions.fixedFrameTime = o.frameDt.value_or(1.0 / 60.0);
  engine::World world(worldOptions);

  engine::InputSystem input;
  world.AddSystem(&input);
  input.LoadAxesFile();
  double stopAt = kHeadlessDefault;
  if (!o.inputFile.empty()) {
    engine::InputScript script = engine::InputScript::LoadFile(o.inputFile);
    for (const std::string& e : script.errors) std::cerr << "snowroll: " << e << '\n';
    stopAt = ScriptEnd(script) + kHeadlessTail;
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

  engine::StoreCommitSystem commit(*store);
  world.AddSystem(&commit);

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
  while (!world.quitRequested()) {
    if (o.frames && engine::Time::frameCount() >= *o.frames) break;
    if (stopAt >= 0 && engine::Time::time() >= stopAt) break;
    world.Step();
  }
  if (events) events->MarkEnd();
  world.Quit();
  if (events) events->WriteSummary();
  engine::PlayerPrefs::SetStore(nullptr);
  return 0;
}

}  // namespace snowroll
