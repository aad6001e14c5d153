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
  if (activator) activator->SetSelectedIndex(open ? 1 : 0);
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
