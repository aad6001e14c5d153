/*
 * Draws numbers from one global four-word state, seeded from the system clock on first use. Each
 * float, integer and point is made from NextUInt, so every draw moves the shared sequence on.
 * Nothing here locks that state, so callers on several threads must take turns.
 */
#include "platform/core/random.h"

#include <bit>
#include <cmath>

#include "platform/core/time.h"

namespace engine {
namespace {

Random::State Seeded(int32_t seed) {
  Random::State s;
  s.s0 = static_cast<uint32_t>(seed);
  // The + 1 keeps the state from being all zero, which the generator could never leave: seed 0
  // gives s1 = 1.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State& Global() {
  static Random::State state = Seeded(static_cast<int32_t>(Time::SystemTickCount()));
  return state;
}

}  // namespace

void Random::InitState(int32_t seed) { Global() = Seeded(seed); }
Random::State Random::state() { return Global(); }
void Random::SetState(const State& s) { Global() = s; }

uint32_t Random::NextUInt() {
  State& s = Global();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

// 23 random bits over 2^23 - 1 steps, so both 0 and 1 can come out.
float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The 64-bit difference cannot overflow, even from the lowest int to the highest. Range(5, 8)
  // has span 3, so a draw of 10 gives 5 + 1 = 6.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

Vector2 Random::insideUnitCircle() {
  float angle = Range(0.0f, 2.0f * Mathf::PI);
  // Area grows with the square of the radius, so the root spreads points evenly: 0.25 gives radius
  // 0.5.
  float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 Random::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float angle = Range(0.0f, 2.0f * Mathf::PI);
  float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

void RandomUtility::SetRandomSeed(float seed) {
  // There is one slot: a second call, or RandomValue, before the restore replaces the saved state.
  saved_ = Random::state();
  Random::InitState(std::bit_cast<int32_t>(seed));
}

void RandomUtility::RestoreRandomState() { Random::SetState(saved_); }

float RandomUtility::RandomValue(float seed, float min, float max) {
  SetRandomSeed(seed);
  float v = Random::Range(min, max);
  RestoreRandomState();
  return v;
}

}  // namespace engine
