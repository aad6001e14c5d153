// Feeds arbitrary bytes to the animator as a controller file, then plays it for a few frames with
// every parameter poked: loading must log and refuse, playing must never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer calls this function many times in one process; the static initialiser makes the
  // print level a one-time setup.
  static bool once = [] {
    engine::Debug::SetPrintLevel(engine::ELogLevel::Error);
    return true;
  }();
  (void)once;
  engine::LogCapture quiet;
  auto controller = engine::AnimatorController::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!controller) return 0;
  engine::World world;
  engine::AnimationSystem animation(&world);
  world.AddSystem(&animation);
  engine::GameObject* go = engine::GameObject::Create("Animated");
  engine::GameObject::Create("Child")->transform()->SetParent(go->transform(), false);
  auto* animator = go->AddComponent<engine::Animator>();
  animator->SetController(controller);
  for (int frame = 0; frame < 4; ++frame) {
    // Each name gets all four setters whatever type the file declared, so calls of the wrong type
    // are tried too. Over the four frames the float goes from -1.5 to 1.5.
    for (const engine::AnimatorParameter& p : controller->parameters) {
      animator->SetTrigger(p.name);
      animator->SetBool(p.name, frame % 2 == 0);
      animator->SetFloat(p.name, static_cast<float>(frame) - 1.5f);
      animator->SetInteger(p.name, frame);
    }
    for (size_t layer = 0; layer < controller->layers.size(); ++layer) {
      const auto& states = controller->layers[layer].states;
      // With three states the frames play 0, 1, 2 and 0 again. The empty check also keeps the
      // remainder from dividing by zero.
      if (!states.empty()) animator->Play(states[static_cast<size_t>(frame) % states.size()].name, static_cast<int>(layer), 0.5f);
    }
    world.Step();
    // Comes on top of the world's own step, with 0, 7.5, 15 and 22.5: no time at all, then large
    // jumps.
    animator->Update(frame * 7.5f);
  }
  // The system is a local declared after the world and is destroyed before it, so the world must
  // let go of its pointer first.
  world.RemoveSystem(&animation);
  return 0;
}
