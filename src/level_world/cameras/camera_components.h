// Cameras and follow constraints: what moves the view and the small followers around it. What
// lives in this folder:
//   virtual_camera_blend.h  VirtualCamera_Blend (a camera between two others), the noise-driven
//                           animator parameter
//   camera_utility.h        CameraUtility and the components that fit a camera's distance to the
//                           screen's width
//   follow_constraints.h    position, rotation, screen-position and scale constraints
//   constraint_utility.h    ConstraintUtility: the damping functions
// The virtual cameras themselves are the platform's (platform/vcam). The bindings to the main
// snowball (the blend by its size, the follow switched off at its death) live with the ball.
#pragma once

namespace UniCamera {

// Registers every component of this folder with the component registry.
void RegisterCameraComponents();

}  // namespace UniCamera
