// Shared by the activation tests: a world with the animation step, a controller kind that writes
// what it is told into a trace (and ends its hides when the test says so), and controllers for
// the animated kinds written inline.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/activation_controller.h"
#include "game_flow/activator.h"
#include "game_flow/game_flow_components.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/class_wide.h"
#include "platform/core/world.h"

namespace UniActivation::testing {

// Writes "<name>:first=<0|1>" for a first state and "<name>:live=<0|1>" for a live change; a hide
// lasts until EndHide().
class TraceController final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("TraceController")

 public:
  std::vector<std::string>* trace = nullptr;
  void OnSetFirstActiveState() override { Write("first", active); }
  void OnActiveChange() override { Write("live", active); }
  void EndHide() { NotifyRuntimeDeactivationEnd(); }

 private:
  void Write(const char* kind, bool value) {
    if (trace) trace->push_back(name() + ":" + kind + "=" + (value ? "1" : "0"));
  }
};

// One state played forward to show and backwards to hide, 0.5 s long, moving its object's x
// from 0 (hidden pose) to 1 (shown pose).
inline constexpr const char* kPlayAndReverseController = R"({
  "parameters": [{"name": "speed", "type": "Float", "default": 1}],
  "clips": {"Show": {"length": 0.5, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 1]]}]}},
  "layers": [{"name": "Base", "states": [{"name": "Show", "clip": "Show", "speedParameter": "speed"}]}]
})";

// Shown until "deactive", then a 0.25 s hide into a state that marks the hide's end.
inline constexpr const char* kTriggerController = R"({
  "parameters": [{"name": "active", "type": "Trigger"}, {"name": "deactive", "type": "Trigger"}],
  "clips": {"Hide": {"length": 0.25, "curves": [{"property": "localPosition.x", "keys": [[0, 1], [0.25, 0]]}]}},
  "layers": [{"name": "Base", "defaultState": "Shown", "states": [
    {"name": "Shown", "transitions": [{"to": "Hiding", "conditions": [{"parameter": "deactive"}]}]},
    {"name": "Hiding", "clip": "Hide", "transitions": [{"to": "Hidden", "exitTime": 1},
                                                         {"to": "Shown", "conditions": [{"parameter": "active"}]}]},
    {"name": "Hidden", "behaviours": [{"type": "ActivationController_Animator_DeactivateAnimationEnd"}],
     "transitions": [{"to": "Shown", "conditions": [{"parameter": "active"}]}]}
  ]}]
})";

class ActivationTest : public ::testing::Test {
 protected:
  ActivationTest() {
    engine::ClassWide::ResetAll();
    GameFramework::RegisterGameFlowComponents();
    engine::AnimatorController::ClearCache();
    world.AddSystem(&animation);
  }
  ~ActivationTest() override { world.RemoveSystem(&animation); }

  TraceController* Traced(const std::string& name, bool active = false) {
    return engine::GameObject::Create(name)->AddComponent<TraceController>([&](TraceController& c) {
      c.trace = &trace;
      c.active = active;
    });
  }
  // An animator playing `json` on `go`.
  engine::Animator* Animated(engine::GameObject* go, const char* json) {
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Parse(json, "test controller"));
    EXPECT_TRUE(animator->isInitialized());
    return animator;
  }
  void StepSeconds(float seconds) { world.Step(static_cast<int>(seconds * 60 + 0.5f)); }

  std::vector<std::string> trace;
  engine::World world;
  engine::AnimationSystem animation{&world};
};

}  // namespace UniActivation::testing
