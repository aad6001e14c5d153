// The bases through which every interface button and toggle reaches its logic, and the small
// buttons and panels of the game's menus: the restart button, the options panel and its opener,
// the back key.
//
// MenuButton and ToggleButton exist once; the game's simple-game layer (GameFramework) and the
// interface layer (UniButton) name the same classes.
#pragma once

#include "game_flow/activator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/class_wide.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

namespace UniButton {

// A button's logic: OnClick runs on every click of the interface button on the same object.
class MenuButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;
  bool awaken = false;

  virtual void OnClick() {}
  virtual void OnAwake() {}
  virtual void OnAwakeEnd() {}
  engine::ui::Button* Button() const { return button.get(); }

  SNOWROLL_FIELDS(engine::Component, button)
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription click_;
};

// A toggle's logic: OnValueChange runs on every change of the on/off toggle on the same object.
class ToggleButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Toggle> button;

  virtual void OnValueChange(bool /*value*/) {}
  virtual void OnAwake() {}
  engine::ui::Toggle* Button() const { return button.get(); }

  SNOWROLL_FIELDS(engine::Component, button)
  void Awake() override;
  void OnDestroy() override { valueChange_.Reset(); }

 private:
  engine::Subscription valueChange_;
};

}  // namespace UniButton

namespace GameFramework {

using UniButton::MenuButton;
using UniButton::ToggleButton;

// Asks the hub to restart.
class RestartButton final : public MenuButton {
  SNOWROLL_COMPONENT("RestartButton")
 public:
  void OnClick() override;
};

// A panel that is open or closed: its activator shows group 1 while open and group 0 while
// closed. It comes back closed whenever it is enabled.
class OptionsMenu final : public engine::Component {
  SNOWROLL_COMPONENT("OptionsMenu")

 public:
  engine::Ref<UniActivation::Activator> activator;
  bool open = false;

  void ToggleOpen() { SetOpen(!open); }
  void Open() { Open(true); }
  void Close() { Open(false); }
  // Acts only when the state would change.
  void Open(bool value);
  void SetOpen(bool value);

  // Whether any options menu is open: controls on a canvas drawn above the menus (the shop's
  // button) step aside meanwhile, so they neither cover the menu nor take its taps.
  static bool AnyOpen() { return openMenus > 0; }

  SNOWROLL_FIELDS(engine::Component, activator)
  void OnEnable() override { SetOpen(false); }
  void OnDisable() override { Close(); }

 private:
  static inline engine::ClassWideValue<int> openMenus{0};
  bool counted_ = false;
};

// Makes its object's interface invisible and lets taps through (its CanvasGroup) while an options
// menu is open.
class HideWhileOptionsMenuOpen final : public engine::Component {
  SNOWROLL_COMPONENT("HideWhileOptionsMenuOpen")

 public:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::CanvasGroup> group_;
};

// Opens or closes its options menu.
class OpenOptionsMenu final : public MenuButton {
  SNOWROLL_COMPONENT("OpenOptionsMenu")

 public:
  engine::Ref<OptionsMenu> optionsMenu;
  void OnClick() override;
  SNOWROLL_FIELDS(MenuButton, optionsMenu)
};

// The device's back key (Escape on a desktop) sends the application to the background; it does
// not quit.
class ApplicationQuitOnBackButton final : public engine::Component {
  SNOWROLL_COMPONENT("ApplicationQuitOnBackButton")

 public:
  void Update() override;
};

}  // namespace GameFramework
