// Buttons driven by logical inputs and by other buttons, and the stick driven by logical axes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "toolkit/touch/button.h"
#include "toolkit/touch/touch_button_controller_stick.h"

namespace UniInput {

// Presses its button when one of `keys` (logical inputs) goes down, and releases it properly
// (onClick) once none of them is held; a toggle button is only ever pressed by keys. It follows
// its button's enabled flag: a disabled button is cancelled, an enabled one re-arms it.
class KeyButtonController final : public engine::Component {
  SNOWROLL_COMPONENT("KeyButtonController")

 public:
  engine::Ref<UniButton::Button> controlledButton;
  std::vector<std::string> keys;
  bool buttonEnabled = false;

  // Cancels the button and stops until the button or this component is enabled again.
  void Cancel();

  void Update() override;
  void OnEnable() override { buttonEnabled = true; }
  void OnDisable() override { Cancel(); }
  SNOWROLL_FIELDS(engine::Component, controlledButton, keys, buttonEnabled)
};

// Drives one button from several: down while any input button is down. When the last one goes
// up the controlled button is released (a click) or, if that input was cancelled, cancelled.
class ButtonHubController final : public engine::Component {
  SNOWROLL_COMPONENT("ButtonHubController")

 public:
  engine::Ref<UniButton::Button> controlledButton;
  std::vector<engine::Ref<UniButton::Button>> inputButtons;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, controlledButton, inputButtons)

 private:
  void UpdateState(bool canceled);
  std::vector<engine::Subscription> subscriptions_;
};

// The stick's axes from two logical inputs (see TouchButtonController_Stick): each axis reads the
// input's value while the input is held, so its mappings' dead zones decide when a stick or a key
// counts as moved.
class InputMappingStickAxes final : public UniButton::StickAxisInput {
  SNOWROLL_COMPONENT("InputMappingStickAxes")

 public:
  std::string horizontalInput = "Horizontal";
  std::string verticalInput = "Vertical";

  engine::Vector2 ReadAxes() const override;
  SNOWROLL_FIELDS(UniButton::StickAxisInput, horizontalInput, verticalInput)
};

}  // namespace UniInput
