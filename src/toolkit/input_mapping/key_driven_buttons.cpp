/*
 * Turns logical inputs and other buttons into Press, Release and Cancel calls on a controlled
 * button, and logical axes into a stick vector. KeyButtonController polls InputManager each frame,
 * while ButtonHubController reacts to the state changes of its input buttons. Both check Pressed()
 * before acting, so a held input does not press twice.
 */
#include "toolkit/input_mapping/key_driven_buttons.h"

#include <algorithm>

#include "toolkit/input_mapping/input_mapping.h"

namespace UniInput {

using UniButton::Button;
using UniButton::EButtonType;

void KeyButtonController::Cancel() {
  if (Button* b = controlledButton.get()) b->Cancel();
  buttonEnabled = false;
}

void KeyButtonController::Update() {
  Button* b = controlledButton.get();
  if (!b) return;
  const bool enabledNow = b->isActiveAndEnabled();
  // Cancel also clears buttonEnabled, so a button that stays disabled is cancelled once, not on
  // each frame.
  if (!enabledNow && buttonEnabled) {
    Cancel();
    return;
  }
  if (enabledNow && !buttonEnabled) buttonEnabled = true;
  if (!buttonEnabled) return;

  const bool anyHeld = std::any_of(keys.begin(), keys.end(), [](const auto& k) { return InputManager::GetButton(k); });
  if (b->Pressed() && !anyHeld && b->buttonType == EButtonType::ClickButton) b->Release();
  // GetButtonDown includes repeats, so a held key with a repeating mapping presses again if the
  // button has come up meanwhile.
  if (!b->Pressed() && std::any_of(keys.begin(), keys.end(), [](const auto& k) { return InputManager::GetButtonDown(k); })) {
    b->Press();
  }
}

void ButtonHubController::Awake() {
  Button* controlled = controlledButton.get();
  if (!controlled) return;
  subscriptions_.push_back(controlled->onEnable.Subscribe([this] { UpdateState(false); }));
  // Picks up inputs that are already down, since only later changes raise onStateChange.
  UpdateState(false);
  for (const auto& input : inputButtons) {
    if (!input) continue;
    subscriptions_.push_back(input->onStateChange.Subscribe([this](Button&, bool canceled) {
      Button* c = controlledButton.get();
      const bool deactivated = !c || !c->isActiveAndEnabled() || !isActiveAndEnabled();
      if (!deactivated) UpdateState(canceled);
    }));
  }
}

void ButtonHubController::UpdateState(bool canceled) {
  Button* controlled = controlledButton.get();
  if (!controlled) return;
  const bool any = std::any_of(inputButtons.begin(), inputButtons.end(), [](const auto& b) { return b && b->Pressed(); });
  if (controlled->Pressed()) {
    // `canceled` matters only for the last input to go up: if one of two held inputs is cancelled,
    // the other keeps the button down.
    if (any) return;
    if (canceled) {
      controlled->Cancel();
    } else if (controlled->buttonType == EButtonType::ClickButton) {
      controlled->Release();
    }
  } else if (any) {
    controlled->Press();
  }
}

engine::Vector2 InputMappingStickAxes::ReadAxes() const {
  auto axis = [](const std::string& input) {
    // The button check applies the dead zone, which GetAxisValue ignores: with a dead zone of 0.5,
    // 0.3 reads as 0 and 0.7 stays 0.7.
    return InputManager::GetButton(input) ? InputManager::GetAxisValue(input) : 0.0f;
  };
  return {axis(horizontalInput), axis(verticalInput)};
}

}  // namespace UniInput
