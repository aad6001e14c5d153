// VirtualCameraDriver: sits on a real Camera and makes it show the live virtual camera.
//
// Every frame, after the last hooks (see vcam_system.h), it picks the live virtual camera of its
// world and copies that camera's state (pose, lens, noise at the current game time) into its own
// transform and Camera. When the live camera changes it blends from the old one to the new one
// over `defaultBlendTime` seconds of game time in `defaultBlendStyle`; both ends keep moving while
// the blend runs. A change during a blend starts a new blend from the picture shown at that
// moment. The very first live camera is cut to. With no live camera the Camera is left as it is.
#pragma once

#include "platform/core/component.h"
#include "platform/vcam/virtual_camera.h"

namespace engine {

enum class ECameraBlendStyle { Cut = 0, Linear = 1, EaseInOut = 2 };
SNOWROLL_ENUM(ECameraBlendStyle, Cut, Linear, EaseInOut)

class VirtualCameraDriver final : public Component {
  SNOWROLL_COMPONENT("VirtualCameraDriver")

 public:
  ~VirtualCameraDriver() override;

  ECameraBlendStyle defaultBlendStyle = ECameraBlendStyle::EaseInOut;
  float defaultBlendTime = 1;
  SNOWROLL_FIELDS(Component, defaultBlendStyle, defaultBlendTime)

  // The virtual camera shown (the target of a running blend); null before the first update.
  VirtualCamera* LiveCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // The state last copied into the Camera.
  const CameraState& Shown() const { return shown_; }

  // Chooses the live camera, advances a blend by `deltaTime` and poses the Camera for `time`.
  void UpdateCamera(float deltaTime, float time);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;  // the outgoing camera while it lives; else fromState_ stands
  CameraState fromState_;
  CameraState shown_;
  bool blending_ = false;
  float blendElapsed_ = 0;
};

}  // namespace engine
