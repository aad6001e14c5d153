// UniTime: the pause stack and a frame time that keeps running while the game is paused.
//
// Several requesters pause under their own names; the game resumes only when every name has
// been resumed. Pausing sets the global time scale to 0. The service creates itself on first use
// (an object named "UniTime" that persists across scene loads), except while the application
// quits.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace GameFramework {

class UniTime final : public engine::Component {
  SNOWROLL_COMPONENT("UniTime")

 public:
  static inline const std::string mc_oDefaultPauseName = "";
  static inline engine::ClassWideEvent<bool> onPause;  // paused
  static inline engine::Ref<UniTime> ms_oInstance;
  static inline engine::ClassWideValue<bool> ms_bApplicationEnd{false};

  float maxDeltaTime = 0.1f;
  float deltaTime = 0;
  float lastUpdateRealTime = 0;       // real seconds since start-up, at the last frame
  std::vector<std::string> pauseNamesStack;  // most recent last
  bool paused = false;

  // The engine's frame time while it runs; while paused, the real time of the last frame
  // (at most maxDeltaTime).
  static float DeltaTime();
  static bool Paused();
  // Pauses or resumes under the default name.
  static void SetPaused(bool value);
  static void Pause(bool a_bPause, bool a_bStackUpSamePause);
  // Without a_bStackUpSamePause a name is held at most once; with it, each pause needs its resume.
  static void Pause(const std::string& a_rPauseName, bool a_bPause, bool a_bStackUpSamePause);
  // A name literal must not silently pick the two-bool overload.
  static void Pause(const char*, bool) = delete;
  static bool IsTheCurrentPauseName(const std::string& a_rPauseName);
  static bool ContainsTheCurrentPauseName(const std::vector<std::string>& a_rPauseNames);

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  // The live service, created if needed; null while the application quits.
  static UniTime* EnsureInstance();
  // The name on top of the live service's pause stack; null while the game runs.
  static const std::string* CurrentPauseName();
  void ApplyPause();
};

}  // namespace GameFramework
