/*
 * Keeps the current game mode and spreads its changes through one class-wide event. A toggle
 * turned on calls SetGameMode, which stores the mode and raises the event; the subscribers then
 * switch their objects or restart the game. Components that wake after the manager missed its
 * first announcement, so they read the mode directly.
 */
#include "game_flow/game_mode.h"

#include <algorithm>

#include "game_flow/game.h"
#include "game_flow/game_screen_button.h"
#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/ui/event_trigger.h"

namespace GameFramework {

void GameModeManager::Awake() {
  if (!UniSingleton::Claim(instance, this)) return;
  gameMode = lastGameMode.get().empty() ? defaultGameMode : lastGameMode.get();
  engine::EventLog::Record("onGameModeChange", {{"gameMode", gameMode}});
  onGameModeChange();
}

void GameModeManager::OnDestroy() { UniSingleton::Release(instance, this); }

void GameModeManager::SetGameMode(const std::string& value) {
  if (value == gameMode) return;
  gameMode = value;
  // Stored before the event, because a subscriber may restart the game from inside it and the next
  // manager starts from this value.
  lastGameMode = value;
  engine::EventLog::Record("onGameModeChange", {{"gameMode", gameMode}});
  onGameModeChange();
}

void ActiveOnGameMode::Awake() {
  if (!controlledObject) controlledObject = gameObject();
  // Held from Awake to OnDestroy, not just while enabled, so an object that switched itself off
  // can still be switched on again.
  modeChange_ = GameModeManager::onGameModeChange.Subscribe([this] { Apply(); });
  Apply();
}

void ActiveOnGameMode::Apply() {
  const GameModeManager* manager = GameModeManager::Instance();
  if (!manager || !controlledObject) return;
  const bool listed = std::find(gameModes.begin(), gameModes.end(), manager->GameMode()) != gameModes.end();
  // With "Classic" listed and `active` false, mode "Classic" gives true == false, so the object
  // goes off; an unlisted mode gives false == false, so it goes on.
  controlledObject->SetActive(listed == active);
}

void SelectModeRadioButton::OnAwake() {
  const GameModeManager* manager = GameModeManager::Instance();
  if (button && manager) button->SetIsOn(manager->GameMode() == gameMode);
}

void SelectModeRadioButton::OnValueChange(bool value) {
  // Changing the selection can turn another toggle off; only the one turned on sets the mode.
  if (!value) return;
  if (GameModeManager* manager = GameModeManager::Instance()) manager->SetGameMode(gameMode);
}

void AdaptFontToToggleState::OnAwake() {
  if (button) OnValueChange(button->isOn());
}

void AdaptFontToToggleState::OnValueChange(bool value) {
  if (textComponent) textComponent->font = value ? selectedFont : notSelectedFont;
}

void RestartOnGameModeChange::Awake() {
  modeChange_ = GameModeManager::onGameModeChange.Subscribe([] {
    Game* game = Game::Instance();
    if (game && game->IsGameLoadedAtLeastOnce()) game->Restart();
  });
}

void TransmitClickToGameScreenButtonWhenClickAgain::Awake() {
  if (!toggle) toggle = GetComponent<engine::ui::Toggle>();
  auto* trigger = gameObject()->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = gameObject()->AddComponent<engine::EventTrigger>();
  // The trigger may outlive this component, so its handler holds it weakly.
  engine::Ref<TransmitClickToGameScreenButtonWhenClickAgain> self(this);
  trigger->Add(engine::EEventTriggerType::PointerDown).SubscribeUntilDestroyed([self](const engine::PointerEventData&) {
    if (!self || !self->toggle || !self->toggle->isOn()) return;
    if (GameScreenButton* screen = GameScreenButton::Instance()) screen->TriggerDown();
  });
}

}  // namespace GameFramework
