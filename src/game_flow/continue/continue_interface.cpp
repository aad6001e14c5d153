#include "game_flow/continue/continue_interface.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"

namespace GameFramework {

void ContinueOpportunity_OnGameOver::OnGameOver() {
  if (ContinueManager* manager = ContinueManager::Instance()) manager->NotifyContinueOpportunity();
}

void ContinueButton::OnClick() {
  if (ContinueManager* manager = ContinueManager::Instance()) manager->AskForContinue();
}

void ConfirmGameOverButton::OnClick() {
  if (ContinueManager* manager = ContinueManager::Instance()) manager->NotifyGameOverConfirmed();
}

void CountdownCounter::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void CountdownCounter::Refresh() {
  const ContinueManager* manager = ContinueManager::Instance();
  engine::ui::Text* text = textComponent.get();
  // A stopped countdown keeps its last second on the label while the panel hides.
  if (!manager || !text || !manager->CountdownInProgress()) return;
  const int seconds = static_cast<int>(std::ceil(manager->CountdownRemainingTime()));
  // Only a change is written: a new text makes the layout fit it again.
  if (seconds == shown_) return;
  shown_ = seconds;
  text->SetText(std::to_string(seconds));
}

}  // namespace GameFramework

namespace UniActivation {

void ActivatorController_Continue::Awake() {
  if (!activator) activator = GetComponent<Activator>();
  toggle_ = GameFramework::ContinueManager::onContinueCountdownToggle.Subscribe([this](bool running) {
    if (activator) activator->SetSelectedIndex(running ? 1 : 0);
  });
  // The first picture follows the countdown as it is now (hidden in all but a late creation).
  const GameFramework::ContinueManager* manager = GameFramework::ContinueManager::Instance();
  if (activator) activator->SetFirstActiveState(manager && manager->CountdownInProgress() ? 1 : 0);
}

}  // namespace UniActivation

namespace UniHaptics {

void HapticFeedbackOnGameOverConfirmed::Awake() {
  confirmed_ = GameFramework::ContinueManager::onGameOverConfirmed.Subscribe(
      [this] { HapticFeedbackManager::TriggerHapticFeedback(feedbackType); });
}

}  // namespace UniHaptics
