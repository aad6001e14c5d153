// The animator's cost per frame: 500 animated objects, each with two layers playing curves on
// position, scale and a renderer's colour (the second layer blended at half weight over the first).
#include <benchmark/benchmark.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/render/renderer_component.h"

namespace {

// One controller with two looping clips, one per layer. Both clips have a curve on localScale.y,
// so that property gets values from two layers and has to be blended, while position comes from
// Bob alone and colour from Glow alone. Every curve with several keys ends on its first value, so
// the loops close without a jump. Nothing here sets Pulse.
const char* kController = R"({
  "parameters": [{"name": "Pulse", "type": "Trigger"}],
  "clips": {
    "Bob": {"length": 1.2, "loop": true, "curves": [
      {"property": "localPosition.x", "keys": [[0, 0], [0.6, 0.5], [1.2, 0]]},
      {"property": "localPosition.y", "interpolation": "smooth", "keys": [[0, 0], [0.3, 1], [0.6, 0], [0.9, 1], [1.2, 0]]},
      {"property": "localPosition.z", "keys": [[0, 0], [1.2, 0]]},
      {"property": "localScale.x", "keys": [[0, 1], [0.6, 1.1], [1.2, 1]]},
      {"property": "localScale.y", "keys": [[0, 1], [0.6, 0.9], [1.2, 1]]},
      {"property": "localScale.z", "keys": [[0, 1], [0.6, 1.1], [1.2, 1]]}]},
    "Glow": {"length": 0.8, "loop": true, "curves": [
      {"component": "Renderer", "property": "material._Color.r", "keys": [[0, 1], [0.4, 0.6], [0.8, 1]]},
      {"component": "Renderer", "property": "material._Color.g", "keys": [[0, 0.8], [0.4, 1], [0.8, 0.8]]},
      {"component": "Renderer", "property": "material._Color.b", "keys": [[0, 0.2], [0.4, 0.5], [0.8, 0.2]]},
      {"component": "Renderer", "property": "material._Color.a", "keys": [[0, 1]]},
      {"property": "localScale.y", "keys": [[0, 1], [0.4, 1.3], [0.8, 1]]}]}
  },
  "layers": [
    {"name": "Motion", "states": [{"name": "Bob", "clip": "Bob",
      "transitions": [{"to": "Bob", "conditions": [{"parameter": "Pulse"}]}]}]},
    {"name": "Colour", "weight": 0.5, "states": [{"name": "Glow", "clip": "Glow"}]}
  ]
})";

void BM_Animate500ObjectsTwoLayers(benchmark::State& state) {
  engine::World world;
  engine::AnimationSystem animation(&world);
  world.AddSystem(&animation);
  auto controller = engine::AnimatorController::Parse(kController, "bench");
  for (int i = 0; i < 500; ++i) {
    engine::GameObject* go = world.CreateGameObject("animated");
    // Glow's colour curves name a Renderer component, so each object needs one to receive them.
    go->AddComponent<engine::MeshRenderer>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // The offset runs from 0 to 0.99 and repeats every 100 objects: i = 250 gives 0.5, shared by
    // five objects. Only layer 0 is offset.
    animator->Play("Bob", 0, static_cast<float>(i % 100) / 100.0f);  // out of step, as in a scene
  }
  world.Step(2);  // bind and enter the states
  // One iteration steps all 500 objects, so divide the time by 500 for one animator.
  for (auto _ : state) world.Step();
  // The animation system is declared after the world and so destroyed before it; removing it first
  // keeps the world from holding a dangling pointer.
  world.RemoveSystem(&animation);
  state.counters["animators"] = 500;
}
BENCHMARK(BM_Animate500ObjectsTwoLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
