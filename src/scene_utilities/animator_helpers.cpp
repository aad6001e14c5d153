/*
 * Turns clip events and state entries into parameter writes, index changes and destruction, and
 * poses or restores objects as they are shown and hidden. The event handlers match a name and
 * return whether they knew it; the state behaviours look up a helper on the animator's object and
 * call the same method a clip event reaches. Optional references are tested before use, so an
 * unset one makes the call do nothing.
 */
#include "scene_utilities/animator_helpers.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"

namespace UniUtilities {

// ---- parameters --------------------------------------------------------------------------------

void EnhancedAnimatorController::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void EnhancedAnimatorController::SetTrigger(const std::string& name, bool resetOnNextFrame) {
  // Queued even without an animator; LateUpdate empties the list either way, so it cannot grow
  // from frame to frame.
  if (resetOnNextFrame) triggerToResetNames.push_back(name);
  if (animator) animator->SetTrigger(name);
}

void EnhancedAnimatorController::SetBool(const std::string& name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void EnhancedAnimatorController::SetFloat(const std::string& name, float value) {
  if (animator) animator->SetFloat(name, value);
}

bool EnhancedAnimatorController::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) {
  if (name == "SetTrigger") {
    SetTrigger(arg.stringParameter, arg.intParameter != 0);
  } else if (name == "SetBool") {
    SetBool(arg.stringParameter, arg.intParameter != 0);
  } else if (name == "SetFloat") {
    SetFloat(arg.stringParameter, arg.floatParameter);
  } else {
    return false;
  }
  return true;
}

void EnhancedAnimatorController::LateUpdate() {
  // The frame's animation step has run: a trigger no transition took is dropped now.
  if (animator) {
    // The reset goes by name, so it also drops a trigger of that name set in the same frame
    // without the reset flag. A name queued twice is merely reset twice.
    for (const std::string& name : triggerToResetNames) animator->ResetTrigger(name);
  }
  triggerToResetNames.clear();
}

// ---- poses -------------------------------------------------------------------------------------

void ForceAnimatorUpdateOnEnable::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void ForceAnimatorUpdateOnEnable::OnEnable() {
  // A step of zero time writes the current state's pose without advancing it, so the object need
  // not wait for the next animation step to look right.
  if (animator) animator->Update(0);
}

void ResetTransformToInitialValuesOnDisable::Awake() {
  // Read once: moves made after Awake do not change the pose that OnDisable restores.
  localPosition = transform()->localPosition();
  localRotation = transform()->localRotation();
  localScale = transform()->localScale();
}

void ResetTransformToInitialValuesOnDisable::OnDisable() {
  transform()->SetLocalPosition(localPosition);
  transform()->SetLocalRotation(localRotation);
  transform()->SetLocalScale(localScale);
}

// ---- indices and destruction -------------------------------------------------------------------

void SelectActivatorIndexByAnimator::SelectActivatorIndex(int index) {
  if (activator) activator->SetSelectedIndex(index);
}

bool SelectActivatorIndexByAnimator::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) {
  if (name != "SelectActivatorIndex") return false;
  SelectActivatorIndex(arg.intParameter);
  // True means the name was recognised, even when no activator is set and nothing was selected.
  return true;
}

void SelfDestroyByAnimator::DoSelfDestroy() {
  if (rootToDestroy) engine::Object::Destroy(rootToDestroy.get());
}

bool SelfDestroyByAnimator::HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg&) {
  if (name == "StartSelfDestroy") {
    StartSelfDestroy();
  } else if (name == "DoSelfDestroy") {
    DoSelfDestroy();
  } else {
    return false;
  }
  return true;
}

void DestroyOnParticleSystemStopped::Start() {
  auto* particles = GetComponent<engine::ParticleSystem>();
  if (!particles) return;
  // Replaces whatever stop action the system was set up with.
  particles->stopAction = engine::EParticleSystemStopAction::Callback;
  // The handler captures this, so the subscription is held in stopped_ and ended in OnDestroy. The
  // target is tested when the effect stops, not here, so it may be assigned later or be gone by
  // then.
  stopped_ = particles->onStopped.Subscribe([this](engine::ParticleSystem*) {
    if (gameObjectToDestroy) engine::Object::Destroy(gameObjectToDestroy.get());
  });
}

// ---- state behaviours --------------------------------------------------------------------------

void StateMachineBehaviour_SelectActivatorIndexByAnimator::OnStateEnter(engine::Animator& animator,
                                                                        const engine::AnimatorStateInfo&, int) {
  // A failed lookup leaves the reference empty and is tried again at the next entry, so a
  // component added later is still found.
  if (!selectActivatorIndexByAnimator) selectActivatorIndexByAnimator = animator.GetComponent<SelectActivatorIndexByAnimator>();
  if (selectActivatorIndexByAnimator) selectActivatorIndexByAnimator->SelectActivatorIndex(activatorIndex);
}

void StateMachineBehaviour_SelfDestroy::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (!selfDestroy) selfDestroy = animator.GetComponent<SelfDestroyByAnimator>();
  if (selfDestroy) selfDestroy->DoSelfDestroy();
}

void StateMachineBehaviour_DeactivateAnimator::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (forceUpdate) return;  // the entry made by the forced update below
  if (forceUpdateBeforeDeactivation) {
    // Update(0) can enter this state again and call back into this method. The flag makes that
    // inner call return at once, which prevents endless recursion and leaves the disabling to the
    // outer call.
    forceUpdate = true;
    animator.Update(0);
    forceUpdate = false;
  }
  animator.SetEnabled(false);
}

}  // namespace UniUtilities
