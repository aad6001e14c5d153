/*
 * Turns a controller's active flag into animator commands, and decides when a hide is over. Apply
 * puts the animator, and for two of the kinds the object, into the state matching the flag. A hide
 * that can be played delays Apply until OnDeactivationEnd, so the object stays visible meanwhile;
 * one that cannot is ended at once. The end is found either by a marker on an animator state or by
 * reading the play time after each update.
 */
#include "game_flow/animator_activation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace UniActivation {

// ---- triggers ----------------------------------------------------------------------------------

bool ActivationController_Animator::AnimatorRunning() const { return animator && animator->isActiveAndEnabled(); }

void ActivationController_Animator::Apply() {
  if (animator) {
    if (active && enableAnimatorOnActivation) animator->SetEnabled(true);
    if (!active && disableAnimatorOnDeactivation) animator->SetEnabled(false);
  }
  if (controlObjectActivation) gameObject()->SetActive(active);
}

void ActivationController_Animator::OnSetFirstActiveState() {
  // Runs before LiveChange, so if it switches the animator off, LiveChange finds nothing running
  // and ends the hide without a trigger.
  Apply();
  LiveChange();
}

void ActivationController_Animator::LiveChange() {
  if (active) {
    // Has to precede the check below: an animator that is still off would not count as running,
    // and its trigger would be skipped.
    Apply();
    if (useActiveTrigger && AnimatorRunning()) {
      // Clears an unused hide request, which could otherwise fire after the show.
      animator->ResetTrigger(deactiveTriggerName);
      animator->SetTrigger(activeTriggerName);
    }
    return;
  }
  if (firstActive || !AnimatorRunning()) {
    // Nothing to play the hide: it is over now.
    Apply();
    NotifyRuntimeDeactivationEnd();
    return;
  }
  animator->ResetTrigger(activeTriggerName);
  animator->SetTrigger(deactiveTriggerName);  // visible until the hide's last state is entered
}

void ActivationController_Animator_DeactivateAnimationEnd::OnStateEnter(engine::Animator& animator,
                                                                         const engine::AnimatorStateInfo&, int) {
  // The controller may sit on the animator's own object or on any parent. The nearest one that
  // refers to this animator is told, and the search stops there.
  for (engine::Transform* t = animator.transform(); t; t = t->parent()) {
    for (auto* controller : t->gameObject()->GetComponents<ActivationController_Animator>()) {
      if (controller->animator.get() == &animator) {
        controller->NotifyRuntimeDeactivationEnd();
        return;
      }
    }
  }
}

// ---- play and reverse --------------------------------------------------------------------------

bool ActivationController_Animator_PlayAndReverse::AnimatorRunning() const {
  return animator && animator->isInitialized() && animator->isActiveAndEnabled();
}

void ActivationController_Animator_PlayAndReverse::Apply() {
  if (animator) animator->SetEnabled(active);
  if (controlObjectActivation) gameObject()->SetActive(active);
}

bool ActivationController_Animator_PlayAndReverse::PlayInDirection(float direction) {
  if (!AnimatorRunning()) return false;
  const float d = reverse ? -direction : direction;
  // The first play starts at the end it moves away from: 0 forward, 1 backwards. Later plays
  // continue from the current time, so a show that interrupts a hide at 0.4 goes on from 0.4. The
  // clamp keeps a time of 1.3 from delaying the way back.
  const float start = firstPlay ? (d >= 0 ? 0.0f : 1.0f)
                                : std::clamp(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1.0f);
  firstPlay = false;
  animator->Play(stateName, 0, start);
  animator->SetFloat(speedParameterName, d * speed);
  playFrame_ = engine::Time::frameCount();
  return true;
}

void ActivationController_Animator_PlayAndReverse::OnActiveChange() {
  if (active) {
    Apply();
    PlayInDirection(1);
    return;
  }
  // When the play starts, LateUpdate ends the hide later; only a failed start finishes it here.
  if (!PlayInDirection(-1)) {
    Apply();
    NotifyRuntimeDeactivationEnd();
  }
}

void ActivationController_Animator_PlayAndReverse::OnEnable() {
  if (firstEnable || !useEnableTimeOnlyForFirstEnable) {
    firstEnable = false;
    if (animator && animator->isInitialized()) {
      // Speed 0 holds the pose at enableTime, and the zero-second update applies it now instead of
      // at the next step.
      animator->Play(stateName, 0, enableTime);
      animator->SetFloat(speedParameterName, 0);
      animator->Update(0);
    }
  }
  // Makes the next play start from an end of the state, not from the enableTime pose.
  firstPlay = true;
  Apply();
  // Switched off while a hide was under way (at creation, say): that hide is over.
  if (!active) NotifyRuntimeDeactivationEnd();
}

float ActivationController_Animator_PlayAndReverse::EffectiveTime() const {
  const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // With reverse, a state time of 0.25 reads as 0.75. The result is not clamped, so LateUpdate
  // compares with <= and >= to catch a time past either end.
  return reverse ? 1 - t : t;
}

void ActivationController_Animator_PlayAndReverse::LateUpdate() {
  // A play asked for in this frame may not have reached the animator yet: the time read now is
  // the previous play's.
  if (!animator || playFrame_ == engine::Time::frameCount()) return;
  const float t = EffectiveTime();
  if (!active && t <= 0) NotifyRuntimeDeactivationEnd();
  if (activationInProgress && t >= 1) NotifyRuntimeActivationEnd();
}

// ---- enable control ----------------------------------------------------------------------------

void ActivationController_Animator_ControlEnable::Apply() {
  if (animator) {
    // The reset needs an enabled animator's update, so it comes before the switch-off, which then
    // leaves the object in the reset pose.
    if (!active && resetOnDisable) {
      animator->Play(resetState, 0, 0);
      animator->Update(0);
    }
    animator->SetEnabled(active);
  }
  // No hide is played, so its end is reported in the same call.
  if (!active) NotifyRuntimeDeactivationEnd();
}

// ---- state helpers -----------------------------------------------------------------------------

void DeactivateAnimatorOnStateEnter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  // The update below can enter this state again; that nested call must leave the disabling to the
  // outer one.
  if (posing_) return;
  posing_ = true;
  // Writes the new state's pose before the animator stops; otherwise the object would keep the
  // previous one.
  animator.Update(0);
  posing_ = false;
  animator.SetEnabled(false);
}

void ActivateAnimatorOnEnable::OnEnable() {
  // The animator found is kept for later enables; with none on the object, nothing happens.
  if (!animator) animator = GetComponent<engine::Animator>();
  if (animator) animator->SetEnabled(true);
}

}  // namespace UniActivation
