// The virtual cameras' frame step: every enabled VirtualCameraDriver of the world poses its Camera.
//
// Where and why: in the frame's EndFrame phase, which comes after the physics steps, the per-frame
// hooks, the animators and the LateUpdate hooks (where late followers and late bodies move) and
// before Render. Every mover of the frame has moved by then, so the picture shows the virtual
// camera exactly where this frame left it and the ball never jitters against the view. Copying in
// LateUpdate instead would depend on hook order; copying in Render would depend on the order in
// which the systems were added (the renderer is added first).
//
// The system of a world is made the first time a driver is enabled there, and is owned by the
// world.
#pragma once

#include "platform/core/world.h"

namespace engine {

class VirtualCameraSystem final : public WorldSystem {
 public:
  // The world's system, made (and added to the world) on first use.
  static VirtualCameraSystem* For(World& world);

  void EndFrame() override;

 private:
  explicit VirtualCameraSystem(World& world) : world_(world) {}
  World& world_;
};

// Registers VirtualCamera, FramingFollowBody and VirtualCameraDriver with the component registry.
void RegisterVcamComponents();

}  // namespace engine
