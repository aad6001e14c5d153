/*
 * Answers time queries from the current world's clock, looked up afresh on each call. During a
 * fixed step, deltaTime, unscaledDeltaTime and time switch to the fixed values, so the same code
 * works in both kinds of update. The setters do nothing when there is no world.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <chrono>

#include "platform/core/world.h"

namespace engine {
namespace {

// Time read with no world alive (a tool, a test without a World) is all zero.
const World::Clock& ClockOf() {
  static const World::Clock idle;
  World* w = World::Current();
  return w ? w->clock() : idle;
}

}  // namespace

float Time::deltaTime() {
  const auto& c = ClockOf();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
  const auto& c = ClockOf();
  return c.inFixedStep ? c.fixedDeltaTime : c.unscaledDeltaTime;
}
float Time::timeScale() { return ClockOf().timeScale; }
void Time::SetTimeScale(float scale) {
  if (World* w = World::Current()) w->clock().timeScale = std::clamp(scale, 0.0f, 100.0f);
}
float Time::fixedDeltaTime() { return ClockOf().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
  // A step of zero or less becomes 0.0001.
  if (World* w = World::Current()) w->clock().fixedDeltaTime = std::max(step, 0.0001f);
}
float Time::time() {
  const auto& c = ClockOf();
  // Float precision falls as time grows: near 16384 seconds, neighbouring values are about 0.002 s
  // apart.
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::unscaledTime() { return static_cast<float>(ClockOf().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(ClockOf().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ClockOf().realtime); }
int Time::frameCount() { return ClockOf().frameCount; }
bool Time::inFixedTimeStep() { return ClockOf().inFixedStep; }

uint64_t Time::SystemTickCount() {
  using namespace std::chrono;
  // The steady clock never runs backwards, even when the system's date is changed.
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace engine
