// Virtual cameras: poses and lenses that the real camera can show. What lives in this folder:
//   virtual_camera.h         VirtualCamera (a pose, a lens, a priority, noise), CameraState, LensSettings
//   framing_follow_body.h    FramingFollowBody: keeps its virtual camera a set distance behind a target
//   noise_profile.h          NoiseProfile: position and orientation sway, evaluated over time
//   virtual_camera_driver.h  VirtualCameraDriver: on a real Camera, shows the live virtual camera
//   vcam_system.h            the frame step that runs the drivers, RegisterVcamComponents
//
// A virtual camera is its object's world pose plus a lens. Game code reads and writes that pose
// like any transform (a blend of two virtual cameras writes a third); the camera's body, when it
// has one, moves it after a target. The live virtual camera is the enabled one of highest
// priority (the most recently enabled on a tie); a driver on the real camera copies the live
// camera's state, with its noise, into the Camera each frame, blending over a set time when the
// live camera changes.
//
// Noise is applied only to what is shown, never to the virtual camera's transform, so a blend or
// a follower reading the pose never reads the sway.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

class FramingFollowBody;
class NoiseProfile;
class World;

struct LensSettings {
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  SNOWROLL_RECORD_FIELDS(fieldOfView, nearClipPlane, farClipPlane)
};

// What a camera shows: where it is, where it looks, and through which lens.
struct CameraState {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  LensSettings lens;

  // Position and lens linearly, rotation spherically; t clamped into [0, 1].
  static CameraState Blend(const CameraState& a, const CameraState& b, float t);
};

class VirtualCamera final : public Component {
  SNOWROLL_COMPONENT("VirtualCamera")

 public:
  ~VirtualCamera() override;

  int priority = 10;
  LensSettings lens;
  Ref<Transform> follow;  // what the body follows; null: the camera stays where it is put
  float noiseAmplitudeGain = 1;
  float noiseFrequencyGain = 1;

  // "noiseProfile": a noise file of the data folder; empty: no noise.
  const std::shared_ptr<const NoiseProfile>& noiseProfile() const { return noise_; }
  void SetNoiseProfile(std::shared_ptr<const NoiseProfile> profile);

  // The world pose and the lens, without noise.
  CameraState RawState() const;
  // What a driver shows at `time` (seconds): the raw state moved and turned by the noise.
  CameraState State(float time) const;

  // The body on this object, or null.
  FramingFollowBody* framingBody() const;

  // The live virtual camera of `world`: enabled, highest priority, most recently enabled on ties.
  static VirtualCamera* Live(const World* world);
  bool IsLive() const { return Live(world()) == this; }

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<const NoiseProfile> noise_;
  std::string noisePath_;
  uint64_t enabledOrder_ = 0;
};

}  // namespace engine
