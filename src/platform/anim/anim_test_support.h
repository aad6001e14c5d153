// What the animator's tests share: a world with the animation step, controllers written inline,
// and a component that records the clip events it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/anim/animation_event.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace engine::anim_test {

// Takes the operations named in `accepts` (every name when empty) and records each call.
class EventRecorder final : public Component, public IAnimationEventHandler {
  SNOWROLL_COMPONENT("EventRecorder")

 public:
  struct Call {
    std::string name;
    AnimationEventArg arg;
    float time;  // game time of the call
  };
  std::vector<std::string> accepts;
  std::vector<Call> calls;

  bool HandleAnimationEvent(std::string_view name, const AnimationEventArg& arg) override {
    if (!accepts.empty() && std::find(accepts.begin(), accepts.end(), name) == accepts.end()) return false;
    calls.push_back({std::string(name), arg, static_cast<float>(world()->clock().time)});
    return true;
  }
  int Count(std::string_view name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
  }
};

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() {
    ClassWide::ResetAll();
    AnimatorController::ClearCache();
    world_.AddSystem(&animation_);
  }
  ~AnimTest() override { world_.RemoveSystem(&animation_); }

  // An animator on a new object, playing the controller in `json` (parsed with every error
  // reported as a test failure).
  Animator* Make(const std::string& json, GameObject* go = nullptr) {
    if (!go) go = GameObject::Create("Animated");
    auto controller = AnimatorController::Parse(json, "test controller");
    EXPECT_NE(controller, nullptr) << "the test controller does not load";
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(controller);
    return animator;
  }

  static float X(const Animator* a) { return a->transform()->localPosition().x; }
  static float NormalizedTime(const Animator* a, int layer = 0) {
    return a->GetCurrentAnimatorStateInfo(layer).normalizedTime;
  }

  World world_;  // 1/60 s frames
  AnimationSystem animation_{&world_};
};

}  // namespace engine::anim_test
