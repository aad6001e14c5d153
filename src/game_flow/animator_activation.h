// Controllers that show and hide through an animator, and two small animation-state helpers.
//
//   ActivationController_Animator             show and hide with triggers; the hide ends when the
//                                             animator enters a state carrying the
//                                             ActivationController_Animator_DeactivateAnimationEnd marker
//   ActivationController_Animator_PlayAndReverse  one state played forward to show and backwards
//                                             to hide (a screen's fade and scale)
//   ActivationController_Animator_ControlEnable   enables the animator while active
//
// Every kind hides at once when it has no animator that could play the hide (none set, not
// initialised, or switched off), instead of staying visible for an end that never comes.
#pragma once

#include <string>

#include "game_flow/activation_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/state_machine_behaviour.h"

namespace UniActivation {

class ActivationController_Animator final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationController_Animator")

 public:
  bool enableAnimatorOnActivation = true;
  bool disableAnimatorOnDeactivation = false;
  bool controlObjectActivation = true;
  bool useActiveTrigger = false;
  std::string activeTriggerName = "active";
  std::string deactiveTriggerName = "deactive";
  engine::Ref<engine::Animator> animator;

  void OnSetFirstActiveState() override;
  void OnActiveChange() override { LiveChange(); }
  void OnDeactivationEnd() override { Apply(); }
  void OnEnable() override { LiveChange(); }
  SNOWROLL_FIELDS(ActivationControllerBase, enableAnimatorOnActivation, disableAnimatorOnDeactivation,
                  controlObjectActivation, useActiveTrigger, activeTriggerName, deactiveTriggerName, animator)

 private:
  void Apply();
  void LiveChange();
  bool AnimatorRunning() const;
};

class ActivationController_Animator_PlayAndReverse final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationController_Animator_PlayAndReverse")

 public:
  bool controlObjectActivation = true;
  engine::Ref<engine::Animator> animator;
  bool reverse = false;  // the state's end is the hidden pose
  float speed = 1;
  std::string speedParameterName = "speed";
  std::string stateName;  // "" plays the current state
  float enableTime = 0;   // normalised time shown when the object is enabled
  bool useEnableTimeOnlyForFirstEnable = false;
  bool firstPlay = true;
  bool firstEnable = true;

  void OnSetFirstActiveState() override { Apply(); }
  void OnActiveChange() override;
  void OnDeactivationEnd() override { Apply(); }
  void OnEnable() override;
  void LateUpdate() override;
  SNOWROLL_FIELDS(ActivationControllerBase, controlObjectActivation, animator, reverse, speed, speedParameterName,
                  stateName, enableTime, useEnableTimeOnlyForFirstEnable)

 private:
  void Apply();
  // Plays forward (+1) or backwards (-1); false when the animator cannot play.
  bool PlayInDirection(float direction);
  // The state's normalised time, flipped with `reverse`: 0 hidden, 1 shown.
  float EffectiveTime() const;
  bool AnimatorRunning() const;
  int playFrame_ = -1;
};

class ActivationController_Animator_ControlEnable final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationController_Animator_ControlEnable")

 public:
  engine::Ref<engine::Animator> animator;
  bool resetOnDisable = false;
  std::string resetState;

  void OnSetFirstActiveState() override { Apply(); }
  void OnActiveChange() override { Apply(); }
  SNOWROLL_FIELDS(ActivationControllerBase, animator, resetOnDisable, resetState)

 private:
  void Apply();
};

// The marker on a hide animation's last state: entering it ends the hide of the
// ActivationController_Animator that drives this animator.
class ActivationController_Animator_DeactivateAnimationEnd final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("ActivationController_Animator_DeactivateAnimationEnd")

 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

// Poses the animator once and then disables it when its state is entered.
class DeactivateAnimatorOnStateEnter final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("DeactivateAnimatorOnStateEnter")

 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;

 private:
  bool posing_ = false;  // the zero-second update re-entering this state
};

// Enables its animator (the one on its object when none is set) whenever it is enabled.
class ActivateAnimatorOnEnable final : public engine::Component {
  SNOWROLL_COMPONENT("ActivateAnimatorOnEnable")

 public:
  engine::Ref<engine::Animator> animator;
  void OnEnable() override;
  SNOWROLL_FIELDS(engine::Component, animator)
};

}  // namespace UniActivation
