/*
 * Finds or makes the one system a world owns and, at the end of a frame, updates that world's
 * enabled drivers with the world's own clock.
 */
#include "platform/vcam/vcam_system.h"

#include <memory>

#include "platform/core/component_registry.h"
#include "platform/core/time.h"
#include "platform/render/enabled_list.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/virtual_camera_driver.h"

namespace engine {

VirtualCameraSystem* VirtualCameraSystem::For(World& world) {
  VirtualCameraSystem* s = world.FindOwnedSystem<VirtualCameraSystem>();
  if (!s) s = world.AdoptSystem(std::unique_ptr<VirtualCameraSystem>(new VirtualCameraSystem(world)));
  return s;
}

void VirtualCameraSystem::EndFrame() {
  const float deltaTime = world_.clock().deltaTime;
  const float time = static_cast<float>(world_.clock().time);
  for (VirtualCameraDriver* d : EnabledComponents<VirtualCameraDriver>()) {
    // The list of enabled drivers is not kept per world, so drivers of other worlds are skipped
    // here.
    if (d->world() == &world_) d->UpdateCamera(deltaTime, time);
  }
}

void RegisterVcamComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Add<VirtualCamera>();
  registry.Add<FramingFollowBody>(FramingFollowBody::kBodyOrder);
  registry.Add<VirtualCameraDriver>();
}

}  // namespace engine
