/*
 * Keeps the enabled virtual cameras in a shared list, chooses a world's live one from it, and
 * builds the state to show from transform, lens and noise. Enabling adds a camera with a growing
 * number that settles ties; disabling or destroying it removes it. The choice is not cached, so a
 * new priority counts at the next call of Live.
 */
#include "platform/vcam/virtual_camera.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/enabled_list.h"
#include "platform/vcam/framing_follow_body.h"
#include "platform/vcam/noise_profile.h"

namespace engine {
namespace {

uint64_t g_enableCounter = 0;

}  // namespace

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float t) {
  t = Mathf::Clamp01(t);
  CameraState s;
  s.position = Lerp(a.position, b.position, t);
  s.rotation = Slerp(a.rotation, b.rotation, t);
  s.lens.fieldOfView = Mathf::Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
  s.lens.nearClipPlane = Mathf::Lerp(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
  s.lens.farClipPlane = Mathf::Lerp(a.lens.farClipPlane, b.lens.farClipPlane, t);
  return s;
}

VirtualCamera::~VirtualCamera() { ForgetEnabled(this); }

void VirtualCamera::OnEnable() {
  enabledOrder_ = ++g_enableCounter;
  EnabledComponents<VirtualCamera>().push_back(this);
}

void VirtualCamera::OnDisable() { ForgetEnabled(this); }

void VirtualCamera::SetNoiseProfile(std::shared_ptr<const NoiseProfile> profile) {
  noise_ = std::move(profile);
  // The old path belongs to the profile just replaced and does not describe the new one.
  noisePath_.clear();
}

void VirtualCamera::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  SNOWROLL_VISIT(v, priority, lens, follow, noiseAmplitudeGain, noiseFrequencyGain)
  VisitNoiseProfileField(v, "noiseProfile", noisePath_, noise_);
}

CameraState VirtualCamera::RawState() const {
  CameraState s;
  s.position = transform()->position();
  s.rotation = transform()->rotation();
  s.lens = lens;
  return s;
}

CameraState VirtualCamera::State(float time) const {
  CameraState s = RawState();
  if (!noise_) return s;
  const float t = time * noiseFrequencyGain;
  // The offset is turned by the rotation before noise is added to it, so the sway runs along the
  // camera's own axes. Swapping these two steps would let the orientation noise bend the position
  // offset.
  s.position += s.rotation * (noise_->PositionNoise(t) * noiseAmplitudeGain);
  s.rotation = s.rotation * Euler(noise_->OrientationNoise(t) * noiseAmplitudeGain);
  return s;
}

FramingFollowBody* VirtualCamera::framingBody() const { return GetComponent<FramingFollowBody>(); }

VirtualCamera* VirtualCamera::Live(const World* world) {
  VirtualCamera* live = nullptr;
  for (VirtualCamera* c : EnabledComponents<VirtualCamera>()) {
    if (c->world() != world) continue;
    if (!live || c->priority > live->priority ||
        (c->priority == live->priority && c->enabledOrder_ > live->enabledOrder_)) {
      live = c;
    }
  }
  return live;
}

}  // namespace engine
