/*
 * Keeps a stack of pause names and drives the engine's time scale from it. The static calls reach
 * the service through EnsureInstance; Pause edits the stack, then ApplyPause sets the scale and
 * tells the listeners. Update holds the scale at 0 during a pause and measures the real frame time
 * that DeltaTime falls back to.
 */
#include "game_flow/uni_time.h"

#include <algorithm>

#include "game_flow/singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace GameFramework {

namespace {

// Removes the most recent occurrence of `name`; returns whether there was one.
bool RemoveMostRecent(std::vector<std::string>& stack, const std::string& name) {
  auto it = std::find(stack.rbegin(), stack.rend(), name);
  if (it == stack.rend()) return false;
  // base() points one element past the one a reverse iterator refers to, hence the step forward
  // first: removing "A" from {A, B, A} erases index 2.
  stack.erase(std::next(it).base());
  return true;
}

}  // namespace

UniTime* UniTime::EnsureInstance() {
  if (ms_bApplicationEnd) return ms_oInstance.get();
  // The new component's Awake fills ms_oInstance, so the slot is read again below. Without a
  // current world nothing is created and callers get null.
  if (!ms_oInstance && engine::World::Current()) engine::GameObject::Create("UniTime")->AddComponent<UniTime>();
  return ms_oInstance.get();
}

float UniTime::DeltaTime() {
  UniTime* service = EnsureInstance();
  const float engineDelta = engine::Time::deltaTime();
  if (engineDelta != 0 || !service) return engineDelta;
  return service->deltaTime;
}

bool UniTime::Paused() {
  UniTime* service = EnsureInstance();
  return service && service->paused;
}

void UniTime::SetPaused(bool value) { Pause(mc_oDefaultPauseName, value, false); }

void UniTime::Pause(bool a_bPause, bool a_bStackUpSamePause) {
  Pause(mc_oDefaultPauseName, a_bPause, a_bStackUpSamePause);
}

void UniTime::Pause(const std::string& a_rPauseName, bool a_bPause, bool a_bStackUpSamePause) {
  UniTime* service = EnsureInstance();
  if (!service) return;
  auto& stack = service->pauseNamesStack;
  if (a_bPause) {
    // Dropping the older entry first moves the name to the top: pausing A, B, A without stacking
    // leaves {B, A}.
    if (!a_bStackUpSamePause) RemoveMostRecent(stack, a_rPauseName);
    stack.push_back(a_rPauseName);
    service->paused = true;
    service->ApplyPause();
    return;
  }
  const bool removed = RemoveMostRecent(stack, a_rPauseName);
  // While other names remain, paused stays true, and ApplyPause below tells the listeners "paused"
  // once more.
  if (stack.empty()) service->paused = false;
  // Resuming a name that was never paused changes nothing and tells nobody.
  if (removed) service->ApplyPause();
}

const std::string* UniTime::CurrentPauseName() {
  UniTime* service = EnsureInstance();
  if (!service || !service->paused || service->pauseNamesStack.empty()) return nullptr;
  return &service->pauseNamesStack.back();
}

bool UniTime::IsTheCurrentPauseName(const std::string& a_rPauseName) {
  const std::string* top = CurrentPauseName();
  return top && *top == a_rPauseName;
}

bool UniTime::ContainsTheCurrentPauseName(const std::vector<std::string>& a_rPauseNames) {
  const std::string* top = CurrentPauseName();
  return top && std::find(a_rPauseNames.begin(), a_rPauseNames.end(), *top) != a_rPauseNames.end();
}

void UniTime::ApplyPause() {
  engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
  onPause(paused);
}

void UniTime::VisitFields(engine::FieldVisitor& v) { v("maxDeltaTime", maxDeltaTime); }

void UniTime::Awake() {
  if (!UniSingleton::Claim(ms_oInstance, this)) return;
  // One service for the whole process: a scene load must not drop the pause stack.
  if (!transform()->parent()) world()->DontDestroyOnLoad(gameObject());
  lastUpdateRealTime = engine::Time::realtimeSinceStartup();
}

void UniTime::Update() {
  const float now = engine::Time::realtimeSinceStartup();
  float frame = engine::Time::deltaTime();
  if (paused) {
    // Other code may have changed the scale since the last frame, so the pause sets it again.
    engine::Time::SetTimeScale(0.0f);
    // The engine's delta is 0 at time scale 0, so the frame is measured on the real clock instead.
    frame = now - lastUpdateRealTime;
  }
  deltaTime = std::min(frame, maxDeltaTime);
  lastUpdateRealTime = now;
}

void UniTime::OnDestroy() {
  // Only the live service owns the time scale; a duplicate giving way must not unpause the game.
  if (ms_oInstance.get() != this) return;
  engine::Time::SetTimeScale(1.0f);
  UniSingleton::Release(ms_oInstance, this);
}

void UniTime::OnApplicationQuit() { ms_bApplicationEnd = true; }

}  // namespace GameFramework
