/*
 * Works out whether debug is on and passes changes to the elements that depend on it. The manager
 * compares DebugEnabled with the last announced value on each update and raises onDebugChange when
 * they differ; the activators apply the state once in Awake, then on each event.
 */
#include "game_flow/debug_manager.h"

#include <cmath>
#include <string>

#include "game_flow/game.h"
#include "game_flow/singleton.h"
#include "platform/core/game_object.h"

namespace GameFramework {

bool DebugManager::DebugEnabled() {
  const DebugManager* manager = Instance();
  return manager && manager->isActiveAndEnabled() && manager->debugEnabled && manager->forceUseDebugInBuild &&
         debugRequested;
}

void DebugManager::Awake() { UniSingleton::Claim(instance, this); }

void DebugManager::OnDestroy() { UniSingleton::Release(instance, this); }

void DebugManager::Announce() {
  // A duplicate manager stays silent, so only the live instance announces.
  if (instance.get() != this) return;
  const bool now = DebugEnabled();
  if (now == debugWasEnabled) return;
  debugWasEnabled = now;
  onDebugChange();
}

void DebugActivator::Awake() {
  if (!activator) activator = GetComponent<UniActivation::Activator>();
  auto apply = [this] {
    if (activator) activator->SetSelectedIndex(DebugManager::DebugEnabled() ? 1 : 0);
  };
  debugChange_ = DebugManager::onDebugChange.Subscribe(apply);
  apply();
}

void Debug_ActivateOnlyInDebug::Awake() {
  auto apply = [this] { gameObject()->SetActive(DebugManager::DebugEnabled()); };
  // Held until OnDestroy, not OnDisable: apply switches this very object off, and it must still
  // hear the event that turns it on again.
  debugChange_ = DebugManager::onDebugChange.Subscribe(apply);
  apply();
}

std::string Debug_PlayTime::Format(float seconds) {
  const long whole = std::lrint(seconds);  // halves to the even neighbour
  std::string digits = std::to_string(whole < 0 ? 0 : whole);
  // 5 becomes "005", then "0:05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, ":");
  return digits;
}

void Debug_PlayTime::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void Debug_PlayTime::Update() {
  const Game* game = Game::Instance();
  if (game && textComponent) textComponent->SetText(Format(game->PlayTime()));
}

}  // namespace GameFramework
