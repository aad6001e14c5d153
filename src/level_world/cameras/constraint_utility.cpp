/*
 * Moves a value, vector or rotation part of the way to its target in one time step. The Damp
 * family is stateless: Kept turns lambda and dt into the share of the offset that remains, and the
 * overloads apply it. SmoothDamp instead carries a velocity in deriv, which the caller must hand
 * back unchanged on the next call.
 */
#include "level_world/cameras/constraint_utility.h"

#include <cmath>
#include <limits>

#include "platform/core/time.h"

namespace UniCamera {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The share of the current offset that a damped step keeps.
float Kept(float lambda, float dt) { return Mathf::Clamp01(1.0f - std::exp(-lambda * dt)); }

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  // Through the nearer of b's two quaternions, so the path is the short one.
  const Quaternion to = glm::dot(a, b) < 0 ? -b : b;
  // The constructor takes w first. A straight mix falls inside the unit sphere, hence the
  // normalizing below.
  const Quaternion q(a.w + (to.w - a.w) * t, a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t);
  return glm::normalize(q);
}

}  // namespace

float ConstraintUtility::Damp(float current, float target, float lambda, float dt) {
  return target + (current - target) * Kept(lambda, dt);
}

Vector2 ConstraintUtility::Damp(const Vector2& current, const Vector2& target, float lambda, float dt) {
  return target + (current - target) * Kept(lambda, dt);
}

Vector3 ConstraintUtility::Damp(const Vector3& current, const Vector3& target, float lambda, float dt) {
  return target + (current - target) * Kept(lambda, dt);
}

Quaternion ConstraintUtility::Damp(const Quaternion& current, const Quaternion& target, float lambda, float dt) {
  // Interpolation starts at the target and goes back by the kept share, so a share of 0 yields the
  // target.
  return Nlerp(target, current, Kept(lambda, dt));
}

Quaternion ConstraintUtility::SDamp(const Quaternion& current, const Quaternion& target, float lambda, float dt) {
  return engine::Slerp(target, current, Kept(lambda, dt));
}

Quaternion ConstraintUtility::SmoothDamp(const Quaternion& rot, const Quaternion& target, Quaternion& deriv,
                                         float time) {
  return SmoothDamp(rot, target, deriv, time, engine::Time::deltaTime());
}

Quaternion ConstraintUtility::SmoothDamp(const Quaternion& rot, const Quaternion& target, Quaternion& deriv,
                                         float time, float deltaTime) {
  // With no time elapsed the rotation returns unchanged and deriv keeps its velocity.
  if (deltaTime < std::numeric_limits<float>::min()) return rot;
  const Quaternion to = glm::dot(rot, target) > 0 ? target : -target;
  glm::vec4 r;
  glm::vec4 d(deriv.x, deriv.y, deriv.z, deriv.w);
  const glm::vec4 from(rot.x, rot.y, rot.z, rot.w);
  const glm::vec4 goal(to.x, to.y, to.z, to.w);
  // The four components are damped independently, which leaves the unit sphere; the result is
  // normalized before the velocity is corrected against it.
  for (int i = 0; i < 4; ++i) r[i] = Mathf::SmoothDamp(from[i], goal[i], d[i], time, Mathf::Infinity, deltaTime);
  r = glm::normalize(r);
  d -= r * glm::dot(d, r);  // keep the velocity tangent to the unit sphere
  deriv = Quaternion(d.w, d.x, d.y, d.z);
  return Quaternion(r.w, r.x, r.y, r.z);
}

}  // namespace UniCamera
