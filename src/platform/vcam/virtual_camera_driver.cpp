/*
 * Poses the real camera on each UpdateCamera call: it picks the live virtual camera, starts,
 * advances or ends a blend, then writes the result to the transform and the Camera. Enabling a
 * driver also ensures that its world has the system that makes those calls.
 */
#include "platform/vcam/virtual_camera_driver.h"

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/enabled_list.h"
#include "platform/vcam/vcam_system.h"

namespace engine {
namespace {

float Ease(ECameraBlendStyle style, float t) {
  t = Mathf::Clamp01(t);
  return style == ECameraBlendStyle::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
}

}  // namespace

VirtualCameraDriver::~VirtualCameraDriver() { ForgetEnabled(this); }

void VirtualCameraDriver::OnEnable() {
  EnabledComponents<VirtualCameraDriver>().push_back(this);
  VirtualCameraSystem::For(*world());
}

void VirtualCameraDriver::OnDisable() { ForgetEnabled(this); }

void VirtualCameraDriver::UpdateCamera(float deltaTime, float time) {
  VirtualCamera* live = VirtualCamera::Live(world());
  if (!live) return;
  if (live != live_.get()) {
    const bool cut = !live_ || defaultBlendStyle == ECameraBlendStyle::Cut || defaultBlendTime <= 0;
    if (!cut) {
      // From the picture on screen now: the outgoing camera itself unless a blend was running.
      from_ = blending_ ? nullptr : live_;
      fromState_ = shown_;
      blendElapsed_ = 0;
    }
    blending_ = !cut;
    live_ = live;
  } else if (blending_) {
    // Time counts only from the frame after the change, so a blend's first frame shows its
    // starting picture.
    blendElapsed_ += deltaTime;
    if (blendElapsed_ >= defaultBlendTime) blending_ = false;
  }
  CameraState state = live->State(time);
  if (blending_) {
    // The outgoing camera is read again each frame so that its movement shows. Once it is gone,
    // the last state read from it remains the start.
    if (from_) fromState_ = from_->State(time);
    state = CameraState::Blend(fromState_, state, Ease(defaultBlendStyle, blendElapsed_ / defaultBlendTime));
  }
  shown_ = state;
  transform()->SetPositionAndRotation(state.position, state.rotation);
  if (Camera* camera = GetComponent<Camera>()) {
    camera->fieldOfView = state.lens.fieldOfView;
    camera->nearClipPlane = state.lens.nearClipPlane;
    camera->farClipPlane = state.lens.farClipPlane;
  }
}

}  // namespace engine
