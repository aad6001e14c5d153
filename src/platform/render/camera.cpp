/*
 * Tracks the enabled cameras and converts points between world, viewport and screen. World to
 * screen passes through the viewport, and the way back takes the same steps in reverse, with z
 * carrying the distance in front of the camera throughout. Rays are built on the way back, from a
 * point on the near plane. The list of cameras spans all worlds, so lookups filter it by the
 * current one.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/enabled_list.h"

namespace engine {

// Covers a camera destroyed while still listed; if OnDisable has already removed it, erasing again
// does nothing.
Camera::~Camera() { ForgetEnabled(this); }

void Camera::OnEnable() { EnabledComponents<Camera>().push_back(this); }
void Camera::OnDisable() { ForgetEnabled(this); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  World* world = World::Current();
  for (Camera* c : EnabledComponents<Camera>()) {
    if (c->world() == world && c->isActiveAndEnabled()) out.push_back(c);
  }
  // A stable sort keeps cameras of equal depth in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  std::vector<Camera*> cameras = allCameras();
  for (Camera* c : cameras) {
    // If several cameras carry the tag, the one of lowest depth wins, as the list is already
    // sorted.
    if (c->gameObject()->tag == "MainCamera") return c;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

Vector2 Camera::ScreenSize() { return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); }

Vector4 Camera::PixelRect(Vector2 screenSize) const {
  return Vector4(rect.x * screenSize.x, rect.y * screenSize.y, rect.z * screenSize.x, rect.w * screenSize.y);
}

float Camera::Aspect(Vector2 screenSize) const {
  Vector4 r = PixelRect(screenSize);
  // A rectangle without height gives 1 rather than a division by zero.
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Built from position and rotation alone, so a scale on the object does not distort the view.
  Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
  // Our axes look along +z; GL's camera space looks along -z.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix(float aspectRatio) const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspectRatio;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, Vector2 screenSize) const {
  Vector4 c = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = ProjectionMatrix(Aspect(screenSize)) * c;
  float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  // Dividing by w gives -1..1 across the view, which is then mapped to 0..1. Camera space looks
  // along -z, so the sign of z is flipped to give a distance that is positive in front.
  return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -c.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport, Vector2 screenSize) const {
  float aspectRatio = Aspect(screenSize);
  Vector2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
  // Half the view's height at the given distance: a 60 degree view at distance 10 gives tan(30) *
  // 10, about 5.77. An orthographic view has the same height at every distance. This undoes the
  // projection without inverting a matrix, so the clip planes play no part.
  float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f) * viewport.z;
  Vector3 local(ndc.x * halfHeight * aspectRatio, ndc.y * halfHeight, viewport.z);
  return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport, Vector2 screenSize) const {
  Vector4 r = PixelRect(screenSize);
  return Vector3(r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen, Vector2 screenSize) const {
  Vector4 r = PixelRect(screenSize);
  // An empty rectangle maps to 0 on that axis instead of dividing by zero.
  return Vector3(r.z > 0 ? (screen.x - r.x) / r.z : 0.0f, r.w > 0 ? (screen.y - r.y) / r.w : 0.0f, screen.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world, screenSize), screenSize);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen, Vector2 screenSize) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen, screenSize), screenSize);
}

Ray Camera::ViewportPointToRay(const Vector3& viewport, Vector2 screenSize) const {
  // The z passed in is ignored; the ray starts on the near plane.
  Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane), screenSize);
  // Orthographic rays share one direction and differ only in origin. Perspective rays fan out from
  // the camera's position, so nearClipPlane must not be 0 there, or the two points coincide and
  // leave no direction.
  Vector3 direction = orthographic ? transform()->forward() : glm::normalize(nearPoint - transform()->position());
  return Ray{nearPoint, direction};
}

Ray Camera::ScreenPointToRay(const Vector3& screen, Vector2 screenSize) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen, screenSize), screenSize);
}

}  // namespace engine
