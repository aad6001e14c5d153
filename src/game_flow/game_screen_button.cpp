#include "game_flow/game_screen_button.h"

#include "game_flow/game.h"
#include "game_flow/singleton.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace GameFramework {

namespace {

// A touch that ended this frame is still listed (phase Ended) but no longer holds the screen.
bool PrimaryPointerHeld() {
  if (engine::Input::GetMouseButton(0)) return true;
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    engine::TouchPhase phase = engine::Input::GetTouch(i).phase;
    if (phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled) return true;
  }
  return false;
}

}  // namespace

void GameScreenButton::OnPointerDown(const engine::PointerEventData& /*eventData*/) {
  pressed = true;
  TriggerDown();
}

void GameScreenButton::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
  pressed = false;
  TriggerUp();
}

void GameScreenButton::TriggerDown() {
  if (ignoreNextDown) {
    ignoreNextDown = false;
    return;
  }
  // States are read before any action, so the press that starts the game is not a press
  // "during play", while its release is.
  Game* game = Game::Instance();
  if (game && game->IsGamePlay()) onDownDuringGamePlay();
  if (game && handleRestart && game->CanRestart()) restartButtonDown = true;
  if (game && handleInterludeEnd && game->CanEndInterlude()) {
    if (clickToEndInterlude) {
      endInterludeButtonDown = true;
    } else {
      game->InterludeEnd();
    }
  }
  if (clickToStart) {
    startButtonDown = true;
  } else if (game && game->IsCover()) {
    game->GameStart();
  }
  onDown();
}

void GameScreenButton::TriggerUp() {
  Game* game = Game::Instance();
  if (game && game->IsGamePlay()) onUpDuringGamePlay();
  // Every latch is tested again against the hub, which may have moved on since the press.
  if (game && restartButtonDown && handleRestart && game->CanRestart()) game->Restart();
  if (game && clickToStart && startButtonDown && game->IsCover()) game->GameStart();
  if (game && endInterludeButtonDown && handleInterludeEnd && game->CanEndInterlude()) game->InterludeEnd();
  onUp();
  restartButtonDown = false;
  startButtonDown = false;
  endInterludeButtonDown = false;
}

void GameScreenButton::Awake() {
  if (!UniSingleton::Claim(instance, this)) return;
  auto* trigger = gameObject()->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = gameObject()->AddComponent<engine::EventTrigger>();
  // The trigger may outlive this component, so its handlers hold the button weakly.
  engine::Ref<GameScreenButton> self(this);
  trigger->Add(engine::EEventTriggerType::PointerDown).SubscribeUntilDestroyed([self](const engine::PointerEventData& e) {
    if (self) self->OnPointerDown(e);
  });
  trigger->Add(engine::EEventTriggerType::PointerUp).SubscribeUntilDestroyed([self](const engine::PointerEventData& e) {
    if (self) self->OnPointerUp(e);
  });
  // The finger that caused a scene reload must not count as a fresh press on the new screen.
  if (PrimaryPointerHeld()) ignoreNextDown = true;
}

void GameScreenButton::OnDestroy() { UniSingleton::Release(instance, this); }

}  // namespace GameFramework
