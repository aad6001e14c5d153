// Showing a screen through the activation framework: an activator selects the screen's group and
// its controller switches a screen of 200 interface elements on and plays its show animation.
// The figure is the median over repetitions of one live activation (the hide back, made as a
// first state, is not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "game_flow/activator.h"
#include "game_flow/animator_activation.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace {

using namespace engine;
using UniActivation::ActivationGroup;
using UniActivation::Activator;

constexpr const char* kShow = R"({
  "parameters": [{"name": "speed", "type": "Float", "default": 1}],
  "clips": {"Show": {"length": 0.3, "curves": [
    {"component": "CanvasGroup", "property": "alpha", "keys": [[0, 0], [0.18, 1]]},
    {"property": "localScale.x", "keys": [[0, 0.86], [0.3, 1]]},
    {"property": "localScale.y", "keys": [[0, 0.86], [0.3, 1]]}]}},
  "layers": [{"name": "Base", "states": [{"name": "Show", "clip": "Show", "speedParameter": "speed"}]}]})";

// Two screens under one activator; the second holds `elements` images and labels.
struct Screens {
  World world;
  AnimationSystem animation{&world};
  Activator* activator = nullptr;

  explicit Screens(int elements) {
    Screen::SetSize(540, 960);
    world.AddSystem(&animation);
    auto controller = AnimatorController::Parse(kShow, "bench screen");
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    std::vector<ActivationGroup> groups(2);
    for (int s = 0; s < 2; ++s) {
      GameObject* screen = world.CreateGameObject("Screen");
      screen->transform()->SetParent(canvas->transform(), false);
      screen->AddComponent<RectTransform>();
      screen->AddComponent<CanvasGroup>();
      auto* animator = screen->AddComponent<Animator>();
      animator->SetController(controller);
      for (int i = 0; s == 1 && i < elements; ++i) {
        GameObject* e = world.CreateGameObject("Element");
        e->transform()->SetParent(screen->transform(), false);
        e->AddComponent<RectTransform>()->SetAnchoredPosition({float(i % 10) * 50, float(i / 10) * 40});
        if (i % 2) {
          e->AddComponent<ui::Text>()->SetText("Item " + std::to_string(i));
        } else {
          e->AddComponent<ui::Image>();
        }
      }
      groups[static_cast<size_t>(s)].activationControllers = {
          screen->AddComponent<UniActivation::ActivationController_Animator_PlayAndReverse>([&](auto& c) {
            c.animator = animator;
            c.enableTime = 1;
          })};
    }
    activator = world.CreateGameObject("Screens")->AddComponent<Activator>([&](Activator& a) { a.activationGroups = groups; });
    activator->SetFirstActiveState(0);
    world.Step(30);
  }
};

void BM_ActivateScreenOf200Elements(benchmark::State& state) {
  Screens screens(200);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    screens.activator->SetSelectedIndex(1);  // the big screen shows, the small one starts hiding
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    screens.activator->SetFirstActiveState(0);  // back at once, not counted
  }
}
BENCHMARK(BM_ActivateScreenOf200Elements)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
