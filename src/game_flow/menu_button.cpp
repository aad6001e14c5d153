/*
 * Connects interface buttons and toggles to overridable handlers and drives the small menu parts
 * built on them. Awake takes the control on its own object when none is set and subscribes to it,
 * and OnDestroy drops the subscription before the closing hook runs. Options menus share one count
 * of open panels, which the hiding component reads in its Update to fade its group and let taps
 * through.
 */
#include "game_flow/menu_button.h"

#include "game_flow/game.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace UniButton {

void MenuButton::Awake() {
  if (awaken) return;
  if (!button) button = GetComponent<engine::ui::Button>();
  if (button) click_ = button->onClick.Subscribe([this] { OnClick(); });
  OnAwake();
  awaken = true;
}

void MenuButton::OnDestroy() {
  click_.Reset();
  if (awaken) OnAwakeEnd();
}

void ToggleButton::Awake() {
  if (!button) button = GetComponent<engine::ui::Toggle>();
  if (button) valueChange_ = button->onValueChanged.Subscribe([this](bool value) { OnValueChange(value); });
  OnAwake();
}

}  // namespace UniButton

namespace GameFramework {

void RestartButton::OnClick() {
  if (Game* game = Game::Instance()) game->Restart();
}

void OptionsMenu::Open(bool value) {
  if (open != value) SetOpen(value);
}

void OptionsMenu::SetOpen(bool value) {
  open = value;
  // The flag tells whether this menu is in the shared count. OnEnable calls SetOpen(false) on a
  // menu that is already closed, and without the flag that would take the count from 0 to -1.
  if (open != counted_) {
    openMenus = openMenus + (open ? 1 : -1);
    counted_ = open;
  }
  if (activator) activator->SetSelectedIndex(open ? 1 : 0);
}

void HideWhileOptionsMenuOpen::Awake() {
  group_ = GetComponent<engine::CanvasGroup>();
  if (!group_) group_ = gameObject()->AddComponent<engine::CanvasGroup>();
}

void HideWhileOptionsMenuOpen::Update() {
  if (!group_) return;
  const bool hidden = OptionsMenu::AnyOpen();
  group_->alpha = hidden ? 0.0f : 1.0f;
  group_->blocksRaycasts = !hidden;
}

void OpenOptionsMenu::OnClick() {
  if (optionsMenu) optionsMenu->ToggleOpen();
}

void ApplicationQuitOnBackButton::Update() {
  if (!engine::Input::GetKeyDown(engine::kKeyBack)) return;
  engine::Debug::Log("ApplicationQuitOnBackButton : Quit");
  engine::Application::MoveTaskToBack();
}

}  // namespace GameFramework
