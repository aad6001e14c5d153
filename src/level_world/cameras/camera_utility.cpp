/*
 * Turns a wanted view width into a camera distance by trigonometry and writes it to a virtual
 * camera's framing body. Start runs Setup first, because ApplyDistance writes through the body
 * that Setup finds. The angle is converted for the current screen size, so a later resize needs
 * another UpdateDistance.
 */
#include "level_world/cameras/camera_utility.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/virtual_camera.h"

namespace UniCamera {

float CameraUtility::FovHeightToFovWidth(float fovHeight) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float aspect = h > 0 ? w / h : 1.0f;
  // The aspect scales the tangent, not the angle: 40 degrees on 540 by 960 gives 0.5625 * 0.364 =
  // 0.205, about 23.1 degrees.
  return 2.0f * std::atan(aspect * std::tan(fovHeight * 0.017453292f / 2.0f)) * 57.29578f;
}

float CameraUtility::ComputeCameraDistance_ByHeight(float viewHeight, float fovHeight) {
  return (viewHeight / 2.0f) / std::tan(fovHeight / 2.0f * 0.017453292f);
}

float CameraUtility::ComputeCameraDistance_ByWidth(float viewWidth, float fovHeight) {
  // Width and horizontal angle form the same triangle as height and vertical angle.
  return ComputeCameraDistance_ByHeight(viewWidth, FovHeightToFovWidth(fovHeight));
}

float AdaptCameraDistanceToEnsureWidth_Base::ComputeDistance() const {
  return CameraUtility::ComputeCameraDistance_ByWidth(width, FieldOfView());
}

void AdaptCameraDistanceToEnsureWidth_Base::Start() {
  if (!Setup()) {
    engine::Debug::LogError("Adapt Camera is not setuped correctly");
    return;
  }
  UpdateDistance();
}

float AdaptVirtualCameraDistanceToEnsureWidth::FieldOfView() const {
  return virtualCamera ? virtualCamera->lens.fieldOfView : 60.0f;
}

void AdaptVirtualCameraDistanceToEnsureWidth::ApplyDistance(float distance) {
  if (framingBody) framingBody->cameraDistance = distance;
}

bool AdaptVirtualCameraDistanceToEnsureWidth::Setup() {
  framingBody = virtualCamera ? virtualCamera->framingBody() : nullptr;
  return static_cast<bool>(framingBody);
}

}  // namespace UniCamera
