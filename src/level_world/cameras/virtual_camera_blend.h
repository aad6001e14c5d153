// VirtualCamera_Blend: writes a third virtual camera between two others, by a blend factor (the
// snowball sets it from its size, so the view pulls back as the ball grows).
//
// VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX: drives an animator's float
// parameter with a noise profile's sideways sway, so an animation can move in step with the
// camera's noise.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/vcam/noise_profile.h"
#include "platform/vcam/virtual_camera.h"

namespace UniCamera {

// Every physics step, the result takes the linear mix of A's and B's world positions, the
// spherical mix of their rotations and the linear mix of their lenses' vertical fields of view,
// by `blend` clamped into [0, 1] (0 is A, 1 is B). It runs after the cameras' bodies of the same
// step (registry order kBlendOrder), so it mixes where A and B stand now.
class VirtualCamera_Blend final : public engine::Component {
  SNOWROLL_COMPONENT("VirtualCamera_Blend")

 public:
  static constexpr int kBlendOrder = 600;

  engine::Ref<engine::VirtualCamera> virtualCameraResult;
  engine::Ref<engine::VirtualCamera> virtualCameraA;
  engine::Ref<engine::VirtualCamera> virtualCameraB;
  float blend = 0;
  SNOWROLL_FIELDS(engine::Component, virtualCameraResult, virtualCameraA, virtualCameraB, blend)

  bool ReferencesAreSet() const { return virtualCameraResult && virtualCameraA && virtualCameraB; }
  void UpdateBlend();
  void FixedUpdate() override { UpdateBlend(); }
};

// Every frame: n = the x of the profile's position noise at the game time; the float parameter
// `floatName` takes InverseLerp(-A/2, A/2, n) with A = `remapping_NoiseAmplitudeMax`, so a noise
// whose swing is A peak to peak sweeps the parameter over [0, 1].
class VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX final : public engine::Component {
  SNOWROLL_COMPONENT("VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX")

 public:
  engine::Ref<engine::Animator> animator;
  std::string floatName = "Noise";
  float remapping_NoiseAmplitudeMax = 1;

  // "noiseSettings": a noise file of the data folder (see platform/vcam/noise_profile.h).
  const std::shared_ptr<const engine::NoiseProfile>& noiseSettings() const { return noiseSettings_; }
  void SetNoiseSettings(std::shared_ptr<const engine::NoiseProfile> profile) {
    noiseSettings_ = std::move(profile);
    noiseSettingsPath_.clear();
  }

  // The value written at `time`; 0.5 (no sway) without a profile.
  float ParameterAt(float time) const;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::shared_ptr<const engine::NoiseProfile> noiseSettings_;
  std::string noiseSettingsPath_;
};

}  // namespace UniCamera
