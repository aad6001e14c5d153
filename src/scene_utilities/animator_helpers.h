// Animator and particle helpers: let animation assets and effects drive the scene without game
// code. Components here answer clip events by name (engine::IAnimationEventHandler); the state
// behaviours are attached to states of controller files.
//
// State behaviours are made once per animator, so what they cache (the component they act on)
// belongs to that animator alone.
#pragma once

#include <string>
#include <vector>

#include "game_flow/activator.h"
#include "platform/anim/animation_event.h"
#include "platform/anim/animator.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniUtilities {

// Sets animator parameters for interface and clip events; a trigger set with `resetOnNextFrame`
// lives for one animation step only (it is reset after the frame's updates). Clip events:
// "SetTrigger" (string: the name, int: 1 to reset next frame), "SetBool" (string, int),
// "SetFloat" (string, float).
class EnhancedAnimatorController final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("EnhancedAnimatorController")

 public:
  engine::Ref<engine::Animator> animator;  // the one on this object when none is set
  std::vector<std::string> triggerToResetNames;

  void SetTrigger(const std::string& name, bool resetOnNextFrame);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
  SNOWROLL_FIELDS(engine::Component, animator)
  void Awake() override;
  void LateUpdate() override;
};

// Poses the animator the moment its object is shown.
class ForceAnimatorUpdateOnEnable final : public engine::Component {
  SNOWROLL_COMPONENT("ForceAnimatorUpdateOnEnable")

 public:
  engine::Ref<engine::Animator> animator;  // the one on this object when none is set
  SNOWROLL_FIELDS(engine::Component, animator)
  void Awake() override;
  void OnEnable() override;
};

// Puts the object back in its pose at creation whenever it is hidden.
class ResetTransformToInitialValuesOnDisable final : public engine::Component {
  SNOWROLL_COMPONENT("ResetTransformToInitialValuesOnDisable")

 public:
  engine::Vector3 localPosition{0, 0, 0};
  engine::Quaternion localRotation{1, 0, 0, 0};
  engine::Vector3 localScale{1, 1, 1};
  void Awake() override;
  void OnDisable() override;
};

// A live change of an activator's index, for animation states and clip events
// ("SelectActivatorIndex", int: the index).
class SelectActivatorIndexByAnimator final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("SelectActivatorIndexByAnimator")

 public:
  engine::Ref<UniActivation::Activator> activator;
  void SelectActivatorIndex(int index);
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
  SNOWROLL_FIELDS(engine::Component, activator)
};

// Destroys `rootToDestroy`, for animation states and clip events ("StartSelfDestroy",
// "DoSelfDestroy").
class SelfDestroyByAnimator final : public engine::Component, public engine::IAnimationEventHandler {
  SNOWROLL_COMPONENT("SelfDestroyByAnimator")

 public:
  engine::Ref<engine::GameObject> rootToDestroy;
  void StartSelfDestroy() { DoSelfDestroy(); }
  void DoSelfDestroy();
  bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;
  SNOWROLL_FIELDS(engine::Component, rootToDestroy)
};

// Destroys `gameObjectToDestroy` once the particle system on this object has stopped and its
// last particle has died.
class DestroyOnParticleSystemStopped final : public engine::Component {
  SNOWROLL_COMPONENT("DestroyOnParticleSystemStopped")

 public:
  engine::Ref<engine::GameObject> gameObjectToDestroy;
  SNOWROLL_FIELDS(engine::Component, gameObjectToDestroy)
  void Start() override;
  void OnDestroy() override { stopped_.Reset(); }

 private:
  engine::Subscription stopped_;
};

// Entering the state selects `activatorIndex` through the animator object's
// SelectActivatorIndexByAnimator.
class StateMachineBehaviour_SelectActivatorIndexByAnimator final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("StateMachineBehaviour_SelectActivatorIndexByAnimator")

 public:
  int activatorIndex = 0;
  engine::Ref<SelectActivatorIndexByAnimator> selectActivatorIndexByAnimator;
  SNOWROLL_FIELDS(engine::StateMachineBehaviour, activatorIndex)
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

// Entering the state destroys through the animator object's SelfDestroyByAnimator.
class StateMachineBehaviour_SelfDestroy final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("StateMachineBehaviour_SelfDestroy")

 public:
  engine::Ref<SelfDestroyByAnimator> selfDestroy;
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

// Entering the state disables the animator (its pose frozen), optionally after posing the
// state's first frame.
class StateMachineBehaviour_DeactivateAnimator final : public engine::StateMachineBehaviour {
  SNOWROLL_STATE_BEHAVIOUR("StateMachineBehaviour_DeactivateAnimator")

 public:
  bool forceUpdateBeforeDeactivation = false;
  bool forceUpdate = false;  // set only while the forced update runs
  SNOWROLL_FIELDS(engine::StateMachineBehaviour, forceUpdateBeforeDeactivation)
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

}  // namespace UniUtilities
