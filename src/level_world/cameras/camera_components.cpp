/*
 * Adds the blend, noise, distance-fitting, constraint and scale components to the one shared
 * component registry, a type per call. The camera tests run it before each test, after resetting
 * class-wide values and registering the platform's own virtual cameras.
 */
#include "level_world/cameras/camera_components.h"

#include "level_world/cameras/camera_utility.h"
#include "level_world/cameras/follow_constraints.h"
#include "level_world/cameras/virtual_camera_blend.h"
#include "platform/core/component_registry.h"

namespace UniCamera {

void RegisterCameraComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  // The blend passes an explicit order, a constant kept in its own class; the other registrations
  // here pass none.
  r.Add<VirtualCamera_Blend>(VirtualCamera_Blend::kBlendOrder);
  r.Add<VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX>();
  r.Add<AdaptVirtualCameraDistanceToEnsureWidth>();
  r.Add<PositionConstraint_FixedUpdate>();
  r.Add<PositionConstraint_FixedUpdate2>();
  r.Add<PositionConstraint_LateUpdate>();
  r.Add<PositionConstraint_Start>();
  r.Add<PositionConstraint_Partial_FixedUpdate>();
  r.Add<PositionConstraint_Partial_FixedUpdate2>();
  r.Add<RotationConstraint_FixedUpdate>();
  r.Add<RotationConstraint_FixedUpdate2>();
  r.Add<RotationConstraint_LateUpdate>();
  r.Add<LocalRotationConstraint_FixedUpdate>();
  r.Add<ScreenPositionConstraint_LateUpdate>();
  r.Add<LocalPositionController>();
  r.Add<UniformScale>();
  r.Add<UniformPlanarAndHeightScale>();
  r.Add<SquashAndStretch>();
}

}  // namespace UniCamera
