// The process-wide pseudo-random generator (xorshift128) and the seeded helpers built on it.
// Its state can be saved and restored, so a seeded draw leaves the game's sequence unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

struct Random {
  struct State {
    uint32_t s0, s1, s2, s3;
    friend bool operator==(const State&, const State&) = default;
  };

  static void InitState(int32_t seed);
  static State state();
  static void SetState(const State& s);

  static uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [min, max) (max exclusive); min when they are equal.
  static int Range(int min, int max);
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
};

struct RandomUtility {
  // Fisher–Yates from the end on the global generator: n = count; while n > 1:
  // k = Range(0, n), n -= 1, swap(k, n).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = Random::Range(0, n);
      --n;
      std::swap(list[k], list[n]);
    }
  }
  // Saves the global state, then seeds with the float's 32-bit pattern read as an integer.
  static void SetRandomSeed(float seed);
  // Restores the state saved by the last SetRandomSeed.
  static void RestoreRandomState();
  // A uniform float in [min, max] drawn under `seed`; the global generator is left as it was.
  static float RandomValue(float seed, float min, float max);

 private:
  static inline Random::State saved_{};
};

}  // namespace engine
