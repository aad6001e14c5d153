// ConstraintUtility: the damping functions that the follow constraints and the runner's body use.
//
// Damp(current, target, lambda, dt) keeps the share k = 1 - e^(-lambda * dt) (clamped into
// [0, 1]) of the current offset from the target: the larger lambda, the slower the follow, and a
// lambda of 0 lands on the target at once. It is the same for numbers, vectors and rotations
// (rotations by normalised linear interpolation; SDamp by spherical interpolation).
//
// SmoothDamp for rotations is a critically damped spring on the four quaternion components, kept
// on the unit sphere: it smooths each component towards the nearer of the target's two equal
// quaternions, normalises, and removes from the carried velocity its part along the result.
#pragma once

#include "platform/core/mathf.h"

namespace UniCamera {

struct ConstraintUtility {
  static float Damp(float current, float target, float lambda, float dt);
  static engine::Vector2 Damp(const engine::Vector2& current, const engine::Vector2& target, float lambda, float dt);
  static engine::Vector3 Damp(const engine::Vector3& current, const engine::Vector3& target, float lambda, float dt);
  static engine::Quaternion Damp(const engine::Quaternion& current, const engine::Quaternion& target, float lambda,
                                 float dt);
  static engine::Quaternion SDamp(const engine::Quaternion& current, const engine::Quaternion& target, float lambda,
                                  float dt);
  // Smooths `rot` towards `target` over this frame's time (engine::Time::deltaTime), with
  // `deriv` as the carried velocity and `time` as the smoothing time.
  static engine::Quaternion SmoothDamp(const engine::Quaternion& rot, const engine::Quaternion& target,
                                       engine::Quaternion& deriv, float time);
  // The same over `deltaTime` seconds.
  static engine::Quaternion SmoothDamp(const engine::Quaternion& rot, const engine::Quaternion& target,
                                       engine::Quaternion& deriv, float time, float deltaTime);
};

}  // namespace UniCamera
