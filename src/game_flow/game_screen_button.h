// GameScreenButton: the full-screen, invisible tap surface under the interface. A tap starts the
// game from the cover, ends an interlude and restarts after the end of a run, each only when the
// hub allows it and each switchable per scene; class-wide events tell others of presses and
// releases. One per scene. Steering does not go through it (the stick reads the fingers itself).
//
// Actions that the release performs are latched by the press: a restart happens on release, and
// only when the press itself already came after the hub's restart delay.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_trigger.h"

namespace GameFramework {

class GameScreenButton final : public engine::Component {
  SNOWROLL_COMPONENT("GameScreenButton")

 public:
  // Tunables.
  bool handleRestart = false;
  bool clickToStart = false;  // start on release instead of on press
  bool handleInterludeEnd = true;
  bool clickToEndInterlude = false;  // end the interlude on release instead of on press

  // Run-time state.
  bool pressed = false;
  bool ignoreNextDown = false;
  bool restartButtonDown = false;
  bool startButtonDown = false;
  bool endInterludeButtonDown = false;

  static inline engine::Ref<GameScreenButton> instance;
  static inline engine::ClassWideEvent<> onDown;
  static inline engine::ClassWideEvent<> onDownDuringGamePlay;
  static inline engine::ClassWideEvent<> onUp;
  static inline engine::ClassWideEvent<> onUpDuringGamePlay;

  static GameScreenButton* Instance() { return instance.get(); }
  bool Pressed() const { return pressed; }

  // Wired to the surface's pointer events at creation; the event data is not used.
  void OnPointerDown(const engine::PointerEventData& eventData);
  void OnPointerUp(const engine::PointerEventData& eventData);
  // The press and release logic, callable directly.
  void TriggerDown();
  void TriggerUp();

  SNOWROLL_FIELDS(engine::Component, handleRestart, clickToStart, handleInterludeEnd, clickToEndInterlude)
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace GameFramework
