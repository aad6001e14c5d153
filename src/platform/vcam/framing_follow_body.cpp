/*
 * Places the camera so that its target appears at a chosen screen point, then eases it there.
 * DesiredPosition works backwards from the target, and UpdatePose closes the gap to that place.
 * Both step hooks lead to UpdatePose, but updateMethod lets only one of them through, so the
 * damping is applied once per step.
 */
#include "platform/vcam/framing_follow_body.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera.h"

namespace engine {

Vector3 FramingFollowBody::DesiredPosition() const {
  const VirtualCamera* camera = GetComponent<VirtualCamera>();
  Transform* self = transform();
  if (!camera || !camera->follow) return self->position();
  const Vector2 screen = Camera::ScreenSize();
  const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  // Half the height of the view at the target's depth: a 60 degree lens at distance 10 gives
  // tan(30°) * 10, about 5.77.
  const float halfHeight = std::tan(camera->lens.fieldOfView * 0.5f * Mathf::Deg2Rad) * cameraDistance;
  const float halfWidth = halfHeight * aspect;
  const Vector3 target = camera->follow->position() + trackedObjectOffset;
  const Quaternion r = self->rotation();
  // The target sits at (right * x + up * y + forward * distance) from the camera.
  const float x = (screenX - 0.5f) * 2.0f * halfWidth;
  // A screenY of 0.75 gives half of halfHeight; subtracting it lowers the camera, which raises the
  // target in the picture.
  const float y = (screenY - 0.5f) * 2.0f * halfHeight;
  return target - r * Vector3(x, y, cameraDistance);
}

void FramingFollowBody::UpdatePose(float deltaTime) {
  Transform* self = transform();
  const Vector3 desired = DesiredPosition();
  if (snapNext_) {
    snapNext_ = false;
    self->SetPosition(desired);
    return;
  }
  // Damp along the camera's own axes: the remaining offset keeps e^(-dt / damping) of itself.
  const Quaternion r = self->rotation();
  Vector3 offset = glm::inverse(r) * (self->position() - desired);
  for (int axis = 0; axis < 3; ++axis) {
    // Zero damping is handled apart to avoid dividing by zero. With damping 0.5 and a step of
    // 0.02, about 96% of the offset remains.
    offset[axis] *= damping[axis] > 0 ? std::exp(-deltaTime / damping[axis]) : 0.0f;
  }
  self->SetPosition(desired + r * offset);
}

void FramingFollowBody::FixedUpdate() {
  if (updateMethod == ECameraUpdateMethod::FixedUpdate) UpdatePose(Time::deltaTime());
}

void FramingFollowBody::LateUpdate() {
  if (updateMethod == ECameraUpdateMethod::LateUpdate) UpdatePose(Time::deltaTime());
}

}  // namespace engine
