// Debug switches: developer-only elements (the play-time readout, a debug overlay) that show only
// when debug is asked for. A shipped game never shows them: besides the manager's own switches,
// debug must be requested for the run (the --debug flag), and nothing requests it by default.
#pragma once

#include "game_flow/activator.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace GameFramework {

class DebugManager final : public engine::Component {
  SNOWROLL_COMPONENT("DebugManager")

 public:
  static inline engine::ClassWideEvent<> onDebugChange;
  bool debugEnabled = true;
  bool forceUseDebugInBuild = true;
  static inline engine::Ref<DebugManager> instance;
  bool debugWasEnabled = false;
  // Asked for this run (the command line's --debug); off unless someone asks.
  static inline engine::ClassWideValue<bool> debugRequested{false};

  static DebugManager* Instance() { return instance.get(); }
  static void RequestDebug(bool on) { debugRequested = on; }
  // A live, enabled manager with both switches set, in a run that asked for debug.
  static bool DebugEnabled();

  SNOWROLL_FIELDS(engine::Component, debugEnabled, forceUseDebugInBuild)
  void Awake() override;
  void OnDestroy() override;
  // Announces every change of DebugEnabled, the manager's own disabling included.
  void Update() override { Announce(); }
  void OnDisable() override { Announce(); }

 private:
  void Announce();
};

// Shows group 1 of its activator (the one on this object when none is set) while debug is on,
// group 0 otherwise.
class DebugActivator final : public engine::Component {
  SNOWROLL_COMPONENT("DebugActivator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnDestroy() override { debugChange_.Reset(); }

 private:
  engine::Subscription debugChange_;
};

// Its own object is on only while debug is on.
class Debug_ActivateOnlyInDebug final : public engine::Component {
  SNOWROLL_COMPONENT("Debug_ActivateOnlyInDebug")

 public:
  void Awake() override;
  void OnDestroy() override { debugChange_.Reset(); }

 private:
  engine::Subscription debugChange_;
};

// Shows the hub's play time as "0:00": the whole seconds, at least three digits, a colon before
// the last two (65 s reads 0:65, 1234 s reads 12:34).
class Debug_PlayTime final : public engine::Component {
  SNOWROLL_COMPONENT("Debug_PlayTime")

 public:
  engine::Ref<engine::ui::Text> textComponent;  // the text on this object when none is set
  static std::string Format(float seconds);
  SNOWROLL_FIELDS(engine::Component, textComponent)
  void Awake() override;
  void Update() override;
};

}  // namespace GameFramework
