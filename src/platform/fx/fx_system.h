// The effects step of the frame: moves every particle system and lays every trail's points, in
// the Animate phase (after routines, before LateUpdate). Add one to each world, headless or not:
//   engine::FxSystem fx;  world.AddSystem(&fx);
#pragma once

#include "platform/core/world.h"

namespace engine {

class FxSystem final : public WorldSystem {
 public:
  void Animate(float deltaTime) override;
};

// Registers ParticleSystem and TrailRenderer with the component registry.
void RegisterFxComponents();

}  // namespace engine
