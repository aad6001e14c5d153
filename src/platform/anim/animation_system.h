// The frame's animation step: advances every enabled animator of a world, in creation order, in
// the Animate phase (after routines and delayed calls, before LateUpdate), by the game's frame
// time or, for animators in UnscaledTime mode, by the real frame time.
//
//   world.AdoptSystem(std::make_unique<engine::AnimationSystem>());     // owned by the world
//   engine::AnimationSystem animation;  world.AddSystem(&animation);    // or kept by the caller
//
// Without a world given, it steps the animators of the current world (World::Current()).
#pragma once

#include "platform/core/world.h"

namespace engine {

class AnimationSystem final : public WorldSystem {
 public:
  explicit AnimationSystem(World* world = nullptr) : world_(world) {}
  void Animate(float deltaTime) override;

 private:
  World* world_;
};

}  // namespace engine
