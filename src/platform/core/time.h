// Game time, read through the current world. Headless worlds step time by a fixed frame time,
// so real time there is stepped too: the same inputs always give the same frame sequence.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  // Scaled seconds of this frame; inside FixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  // Clamped to [0, 100]; 0 freezes game time and physics but not real time.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  // Scaled seconds since the world started, at the start of this frame.
  static float time();
  static float unscaledTime();
  static float fixedTime();
  // Real seconds since the world started (stepped in headless runs).
  static float realtimeSinceStartup();
  static int frameCount();
  static bool inFixedTimeStep();
  // Milliseconds of the system's monotonic clock (used for re-seeding).
  static uint64_t SystemTickCount();
};

}  // namespace engine
