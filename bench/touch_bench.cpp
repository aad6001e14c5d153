// The touch scheduler's frame: 20 controllers on layers and orders, each with a screen-rectangle
// zone, two fingers dragging, lifting and landing again, a usage registry deciding who owns
// each finger. One iteration is one frame of the toolkit (the input snapshot, the scheduler's two
// sweeps, the buttons and one stick); the figure is the median in microseconds per frame.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_arbitration.h"
#include "toolkit/touch/touch_button_controller.h"
#include "toolkit/touch/touch_button_controller_stick.h"
#include "toolkit/touch/touch_components.h"
#include "toolkit/touch/touch_zones.h"

namespace {

using namespace UniButton;
using engine::InputEvent;
using engine::Vector2;

struct TouchScene {
  static constexpr int kControllers = 20;
  engine::World world;
  engine::InputSystem input;
  int frame = 0;
  TouchControllerScheduler* scheduler = nullptr;

  TouchScene() {
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(326);
    RegisterTouchComponents();
    world.AddSystem(&input);
    engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    auto* managers = engine::GameObject::Create("touch");
    managers->AddComponent<TouchUsageManager>();
    scheduler = managers->AddComponent<TouchControllerScheduler>();
    managers->AddComponent<TouchLayer>([](TouchLayer& l) { l.touchLayerNames = {"Game", "Interface"}; });
    for (int i = 0; i < kControllers; ++i) {
      auto* go = engine::GameObject::Create("controller");
      auto* button = go->AddComponent<Button>();
      auto* zone = go->AddComponent<TouchZone_ScreenRectangle>([&](TouchZone_ScreenRectangle& z) {
        // Overlapping bands, so every finger is wanted by several controllers.
        z.screenRectangle = {{0, 5.0f * static_cast<float>(i % 10), 100, 50}, EScreenScalarUnit::ScreenPercent,
                             EScreenDocking::BottomLeft};
      });
      auto* controller = go->AddComponent<TouchButtonController>([&](TouchButtonController& c) {
        c.controlledButton = button;
        c.touchZones = {zone};
        c.touchSortingLayerName = i % 4 == 0 ? "Interface" : "Game";
        c.touchSortingOrder = i % 7;
        c.touchUsageMode = i % 3 == 0 ? ETouchUsageMode::DontUseTouchExclusively : ETouchUsageMode::UseTouchExclusively;
      });
      if (i == 0) {
        go->AddComponent<TouchButtonController_Stick>([&](TouchButtonController_Stick& s) { s.touchButtonController = controller; });
      }
    }
    world.Step();
  }

  void Finger(InputEvent::EType type, int id, Vector2 p) {
    input.Inject({type, InputEvent::EDevice::Finger, id, engine::kScriptTouchSurface, p});
  }

  // Two fingers drag for 30 frames, lift, and land again elsewhere.
  void Frame() {
    const int phase = frame % 32;
    const float t = static_cast<float>(frame % 320);
    for (int id = 0; id < 2; ++id) {
      const Vector2 p(100.0f + 300.0f * static_cast<float>(id) + t * 0.3f, 150.0f + 2.0f * static_cast<float>(phase) + 40.0f * static_cast<float>(id));
      if (phase == 0) Finger(InputEvent::EType::Press, id, p);
      else if (phase == 31) Finger(InputEvent::EType::Release, id, p);
      else Finger(InputEvent::EType::Move, id, p);
    }
    world.Step();
    ++frame;
  }
};

void BM_TouchSchedulerFrame_20Controllers_2Fingers(benchmark::State& state) {
  TouchScene scene;
  for (int i = 0; i < 64; ++i) scene.Frame();  // warm up: every controller has started once
  int touched = 0;
  for (auto _ : state) {
    scene.Frame();
    if (scene.frame % 32 == 16) {
      touched = 0;
      for (const auto& c : scene.scheduler->touchControllersSortedByPriorities) touched += c->IsTouched() ? 1 : 0;
    }
  }
  state.counters["touchedMidDrag"] = touched;
  state.counters["controllers"] = TouchScene::kControllers;
  state.counters["fingers"] = 2;
}
BENCHMARK(BM_TouchSchedulerFrame_20Controllers_2Fingers)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);  // mean, median and spread over the repetitions

}  // namespace
