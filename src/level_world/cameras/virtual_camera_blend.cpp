/*
 * Turns camera data into values for other objects: two cameras' states are mixed into a third
 * camera, and a noise profile's sway becomes an animator parameter. Both are recomputed in full on
 * each call, with nothing carried over.
 */
#include "level_world/cameras/virtual_camera_blend.h"

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/vcam/noise_profile.h"
#include "platform/vcam/virtual_camera.h"

namespace UniCamera {

using engine::Mathf;

void VirtualCamera_Blend::UpdateBlend() {
  if (!ReferencesAreSet()) return;
  const engine::CameraState mixed =
      engine::CameraState::Blend(virtualCameraA->RawState(), virtualCameraB->RawState(), blend);
  virtualCameraResult->transform()->SetPositionAndRotation(mixed.position, mixed.rotation);
  // Only the field of view is taken from the mixed lens; the result camera keeps its other lens
  // settings.
  virtualCameraResult->lens.fieldOfView = mixed.lens.fieldOfView;
}

float VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX::ParameterAt(float time) const {
  const float n = noiseSettings_ ? noiseSettings_->PositionNoise(time).x : 0.0f;
  const float a = remapping_NoiseAmplitudeMax;
  // With an amplitude of 1, a noise of 0.25 gives (0.25 + 0.5) / 1 = 0.75.
  return Mathf::InverseLerp(-a / 2, a / 2, n);
}

void VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX::Update() {
  if (animator) animator->SetFloat(floatName, ParameterAt(engine::Time::time()));
}

// Written by hand because the noise profile is visited as a path and a loaded object together.
void VirtualCameraNoise_Animator_SetFloatParameterWithNoisePositionX::VisitFields(engine::FieldVisitor& v) {
  Component::VisitFields(v);
  v("animator", animator);
  engine::VisitNoiseProfileField(v, "noiseSettings", noiseSettingsPath_, noiseSettings_);
  SNOWROLL_VISIT(v, floatName, remapping_NoiseAmplitudeMax)
}

}  // namespace UniCamera
