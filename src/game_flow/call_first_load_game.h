// The starters: the hub never loads itself; a scene holds one of these to run its first load.
// They are registered late in the wake order, so in a scene batch every behaviour has woken and
// registered before the first load is called.
#pragma once

#include "platform/core/component.h"

namespace GameFramework {

// Calls the first load the first time it is enabled.
class CallFirstLoadGame_OnFirstEnable final : public engine::Component {
  SNOWROLL_COMPONENT("CallFirstLoadGame_OnFirstEnable")

 public:
  bool firstEnable = true;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
};

// Calls the first load at its creation.
class CallFirstLoadGame_OnLastAwake final : public engine::Component {
  SNOWROLL_COMPONENT("CallFirstLoadGame_OnLastAwake")

 public:
  void Awake() override;
};

// Calls the first load at its start (before the first frame's updates).
class CallFirstLoadGame_OnStart final : public engine::Component {
  SNOWROLL_COMPONENT("CallFirstLoadGame_OnStart")

 public:
  void Start() override;
};

}  // namespace GameFramework
