// Game modes: named variants of the game ("Classic" by default), objects that exist only in some
// modes, radio toggles that pick a mode, and the restart that a mode change triggers.
//
// The mode outlives the scene reload that its own change triggers: the process remembers the last
// mode set, and a new manager starts in it. RestartOnGameModeChange restarts only once the hub has
// loaded, so the announcement a new manager makes at creation never restarts the game again.
#pragma once

#include <string>
#include <vector>

#include "game_flow/menu_button.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace GameFramework {

class GameModeManager final : public engine::Component {
  SNOWROLL_COMPONENT("GameModeManager")

 public:
  static inline engine::ClassWideEvent<> onGameModeChange;
  std::string defaultGameMode = "Classic";
  std::string gameMode;
  static inline engine::Ref<GameModeManager> instance;
  // The last mode set in this process ("" before any): what a new manager starts in.
  static inline engine::ClassWideValue<std::string> lastGameMode{""};

  static GameModeManager* Instance() { return instance.get(); }
  const std::string& GameMode() const { return gameMode; }
  // Announces a different mode; an equal one does nothing.
  void SetGameMode(const std::string& value);
  bool IsDefaultGameMode() const { return gameMode == defaultGameMode; }

  SNOWROLL_FIELDS(engine::Component, defaultGameMode)
  void Awake() override;
  void OnDestroy() override;
};

// Switches `controlledObject` (its own object when none is set) on exactly when the current mode
// is listed, or, with `active` false, exactly when it is not.
class ActiveOnGameMode final : public engine::Component {
  SNOWROLL_COMPONENT("ActiveOnGameMode")

 public:
  engine::Ref<engine::GameObject> controlledObject;
  std::vector<std::string> gameModes;
  bool active = true;

  void Apply();
  SNOWROLL_FIELDS(engine::Component, controlledObject, gameModes, active)
  void Awake() override;
  void OnDestroy() override { modeChange_.Reset(); }

 private:
  engine::Subscription modeChange_;
};

// A radio toggle of one mode: on when that mode is current; turning it on selects the mode.
class SelectModeRadioButton final : public ToggleButton {
  SNOWROLL_COMPONENT("SelectModeRadioButton")

 public:
  std::string gameMode;
  void OnAwake() override;
  void OnValueChange(bool value) override;
  SNOWROLL_FIELDS(ToggleButton, gameMode)
};

// A toggle's label in one font while on and another while off.
class AdaptFontToToggleState final : public ToggleButton {
  SNOWROLL_COMPONENT("AdaptFontToToggleState")

 public:
  std::string selectedFont;
  std::string notSelectedFont;
  engine::Ref<engine::ui::Text> textComponent;
  void OnAwake() override;
  void OnValueChange(bool value) override;
  SNOWROLL_FIELDS(ToggleButton, selectedFont, notSelectedFont, textComponent)
};

// Restarts the game on every mode change after the hub's first load.
class RestartOnGameModeChange final : public engine::Component {
  SNOWROLL_COMPONENT("RestartOnGameModeChange")

 public:
  void Awake() override;
  void OnDestroy() override { modeChange_.Reset(); }

 private:
  engine::Subscription modeChange_;
};

// On a mode toggle: pressing the toggle that is already on passes the press to the game screen
// button, so tapping the selected mode starts the game as a tap on the screen would.
class TransmitClickToGameScreenButtonWhenClickAgain final : public engine::Component {
  SNOWROLL_COMPONENT("TransmitClickToGameScreenButtonWhenClickAgain")

 public:
  engine::Ref<engine::ui::Toggle> toggle;  // the toggle on this object
  void Awake() override;
};

}  // namespace GameFramework
