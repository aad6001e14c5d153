/*
 * Does the arithmetic for the engine's numbers, vectors, colours and rotations in functions that
 * keep no state. The angle functions build on Repeat, and the vector forms of InverseLerp and
 * SmoothDamp run the scalar ones on each component. What must last between calls, the velocity in
 * SmoothDamp, belongs to the caller and is passed by reference. Only the short SmoothDamp fetches
 * a frame time for itself. Euler and EulerAngles share one rotation order, so a change to one
 * needs the matching change in the other.
 */
#include "platform/core/mathf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/time.h"

namespace engine {

bool Color::TryParseHtml(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t len = std::strlen(text + 1);
  if (len != 6 && len != 8) return false;
  // Alpha starts at 255, so the six-digit form gives an opaque colour.
  unsigned value[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < len / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      // The first digit is the high one: "80" becomes 8 * 16 + 0 = 128, which ends as about 0.502.
      byte = byte * 16 + d;
    }
    value[i] = byte;
  }
  out = Color(value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f);
  return true;
}

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The value must fit an int, as the
// cast is undefined outside that range.
int Mathf::RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
float Mathf::Round(float v) { return std::nearbyint(v); }
int Mathf::FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int Mathf::CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the larger input: near 1000 it is about 0.001. The Epsilon term keeps
  // it above zero, so that 0 and 0 pass the strict comparison.
  float scale = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  return std::fabs(b - a) < scale;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
  if (length <= 0) return 0;
  // Floor makes negative input wrap upwards: t = -30 with length 360 gives 330. The clamp catches
  // rounding, and a tiny negative t can come out as length itself.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // A triangle wave of period 2 * length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Takes the short way round, in (-180, 180]: from 10 to 350 the raw 340 becomes -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float k = omega * deltaTime;
  float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed: maxSpeed 10 and smoothTime 0.3 chase a point at most 3
  // units away. An infinite maxSpeed leaves the distance as it is.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float m = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * m) * e;
  float result = target + (change + m) * e;
  // Landing past the target means the step overshot: stop exactly on it.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    currentVelocity = 0.0f;
  }
  return result;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, Time::deltaTime());
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Vector3 InverseLerp(const Vector3& a, const Vector3& b, const Vector3& v) {
  return {Mathf::InverseLerp(a.x, b.x, v.x), Mathf::InverseLerp(a.y, b.y, v.y), Mathf::InverseLerp(a.z, b.z, v.z)};
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float deltaTime) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    out[i] = Mathf::SmoothDamp(current[i], target[i], currentVelocity[i], smoothTime, Mathf::Infinity, deltaTime);
  }
  return out;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  // The zero test protects the division below when maxDistanceDelta is negative and the points
  // coincide.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

Quaternion Euler(const Vector3& degrees) {
  Vector3 r = degrees * Mathf::Deg2Rad;
  Quaternion qx = glm::angleAxis(r.x, kRight);
  Quaternion qy = glm::angleAxis(r.y, kUp);
  Quaternion qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;  // z first, then x, then y
}

Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of Euler() above (y * x * z): read the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Beyond this, about 89.74 degrees of pitch, cos x is nearly 0 and both atan2 calls would work
  // on noise.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Here y and z turn about the same axis, so z is fixed at 0 and y carries the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) { return Mathf::Repeat(deg, 360.0f); };
  return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // With up parallel to f the cross product vanishes; another axis is chosen that is not parallel
  // to f.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
  // half the angle: 0.7071 gives 90 degrees.
  float d = std::fmin(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
