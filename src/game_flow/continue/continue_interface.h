// The continue offer's interface: the continue button, "no thanks", the countdown label, the
// activator adapter that shows the continue panel while the countdown runs, the component that
// opens the offer on every game over, and the haptic pulse when the game over becomes final.
#pragma once

#include "game_flow/activator.h"
#include "game_flow/continue/continue_manager.h"
#include "game_flow/game_behaviour.h"
#include "game_flow/menu_button.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "toolkit/haptics/haptic_feedback.h"

namespace GameFramework {

// Opens the continue offer on every game over (inside the hub's game-over pass).
class ContinueOpportunity_OnGameOver final : public GameBehaviour {
  SNOWROLL_COMPONENT("ContinueOpportunity_OnGameOver")

 public:
  void OnGameOver() override;
};

// Asks to continue (only while the countdown runs).
class ContinueButton final : public MenuButton {
  SNOWROLL_COMPONENT("ContinueButton")

 public:
  void OnClick() override;
};

// "No thanks": refuses the offer, which makes the game over final at once.
class ConfirmGameOverButton final : public MenuButton {
  SNOWROLL_COMPONENT("ConfirmGameOverButton")

 public:
  void OnClick() override;
};

// Shows the running countdown's remaining time in whole seconds, rounded up: "5" at the start
// of a 5 s countdown, "1" during its last second.
class CountdownCounter final : public engine::Component {
  SNOWROLL_COMPONENT("CountdownCounter")

 public:
  engine::Ref<engine::ui::Text> textComponent;  // the one on this object when empty

  SNOWROLL_FIELDS(engine::Component, textComponent)
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
  int shown_ = -1;
};

}  // namespace GameFramework

namespace UniActivation {

// 1 while the continue countdown runs, else 0: the continue panel is group 1.
class ActivatorController_Continue final : public engine::Component {
  SNOWROLL_COMPONENT("ActivatorController_Continue")

 public:
  engine::Ref<Activator> activator;  // the one on this object when empty

  SNOWROLL_FIELDS(engine::Component, activator)
  void Awake() override;
  void OnDestroy() override { toggle_.Reset(); }

 private:
  engine::Subscription toggle_;
};

}  // namespace UniActivation

namespace UniHaptics {

// A haptic pulse whenever a game over becomes final.
class HapticFeedbackOnGameOverConfirmed final : public engine::Component {
  SNOWROLL_COMPONENT("HapticFeedbackOnGameOverConfirmed")

 public:
  EHapticFeedbackType feedbackType = EHapticFeedbackType::Failure;

  SNOWROLL_FIELDS(engine::Component, feedbackType)
  void Awake() override;
  void OnDestroy() override { confirmed_.Reset(); }

 private:
  engine::Subscription confirmed_;
};

}  // namespace UniHaptics
