// Activation controllers: what an activation group switches when a screen or badge is to be
// shown or hidden with an animation. A controller has a target state (`active`); a live change
// (SetActive) applies it after an optional delay and lets the kind play its show or hide, while a
// first state (SetFirstActiveState) applies it at once, without delay or animation.
//
// Between a live hide request and the end of its animation a controller is hiding: inactive but
// still visible. The end is signalled once per hide (NotifyRuntimeDeactivationEnd); kinds that
// hide at once signal it at once, so a hub above them never waits for a signal that cannot come.
//
// Kinds here: the hub (a group of controllers that hides only once every child has hidden), the
// slave of another controller, and the link to another activator. The animated kinds are in
// animator_activation.h.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniActivation {

class Activator;
class ActivationControllerHub;

class ActivationControllerBase : public engine::Component {
 public:
  engine::Event<ActivationControllerBase*> onActiveChange;
  engine::Event<ActivationControllerBase*> onDeactivationEnd;
  engine::Event<ActivationControllerBase*> onActivationEnd;
  bool active = false;  // the target state; its stored value is also the initial one
  float activeDelay = 0;
  float deactiveDelay = 0;
  bool activationInProgress = false;
  bool firstActive = true;  // no change has been applied yet
  engine::Ref<class ActivationControllerHub> activationControllerHub;

  // Kind hooks.
  virtual void OnSetFirstActiveState() = 0;
  virtual void OnActiveChange() = 0;
  virtual void OnActivationEnd() {}
  virtual void OnDeactivationEnd() {}
  virtual void OnAwake() {}

  bool Active() const { return active; }
  // A live change: ignored when it changes nothing (after the first change); otherwise applied
  // now or after the delay. A request cancels a pending one of the same direction only.
  void SetActive(bool value);
  bool ActivationInProgress() const { return activationInProgress; }
  bool FirstActive() const { return firstActive; }
  class ActivationControllerHub* ActivationControllerHub() const { return activationControllerHub.get(); }
  void SetActivationControllerHub(class ActivationControllerHub* hub) { activationControllerHub = hub; }
  // True between a live hide (or its delay) and the end of its animation.
  bool IsHiding() const { return hiding_ || IsInvoking(kDeactivation); }

  // First state or live change.
  void Activate(bool activate, bool setFirstState);
  // The state at once: no delay, no animation. Pending delayed changes are dropped, so an older
  // request cannot undo the picture later.
  void SetFirstActiveState(bool state);
  // Called by the kinds when their show or hide is over.
  void NotifyRuntimeActivationEnd();
  void NotifyRuntimeDeactivationEnd();

  SNOWROLL_FIELDS(engine::Component, active, activeDelay, deactiveDelay)
  void Awake() override;

 private:
  static constexpr const char* kActivation = "ActivationControllerBase.activation";
  static constexpr const char* kDeactivation = "ActivationControllerBase.deactivation";
  void ActivationStep();
  void DeactivationStep();
  bool hiding_ = false;
};

// Shows and hides a set of controllers as one; with `controlObjectActivation` its own object is
// on while any child is visible and switched off when the last child has finished hiding.
class ActivationControllerHub final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationControllerHub")

 public:
  bool controlObjectActivation = true;
  std::vector<engine::Ref<ActivationControllerBase>> controllers;
  int activatedChildrenCount = 0;  // children still to finish hiding

  void OnAwake() override;
  void OnSetFirstActiveState() override;
  void OnActiveChange() override;
  void OnDeactivationEnd() override;
  // A child's hide is over.
  void NotifyChildDeactivationEnd(ActivationControllerBase* child);
  SNOWROLL_FIELDS(ActivationControllerBase, controlObjectActivation, controllers)

 private:
  int CountChildren() const;
  std::vector<engine::Ref<ActivationControllerBase>> hidingChildren_;
};

// Follows its own state, but stays visible while its master is still showing itself.
class ActivationController_Animator_Slave final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationController_Animator_Slave")

 public:
  engine::Ref<ActivationControllerBase> master;

  void OnAwake() override;
  void OnSetFirstActiveState() override { Apply(); }
  void OnActiveChange() override { Apply(); }
  void OnDestroy() override;
  SNOWROLL_FIELDS(ActivationControllerBase, master)

 private:
  void Apply();
  engine::Subscription masterActivationEnd_;
};

// Hands the master activator's index to the slave activator whenever it is switched.
class ActivationController_Activator_Link final : public ActivationControllerBase {
  SNOWROLL_COMPONENT("ActivationController_Activator_Link")

 public:
  engine::Ref<Activator> activator_master;
  engine::Ref<Activator> activator_slave;

  void OnSetFirstActiveState() override { Apply(); }
  void OnActiveChange() override { Apply(); }
  SNOWROLL_FIELDS(ActivationControllerBase, activator_master, activator_slave)

 private:
  void Apply();
};

}  // namespace UniActivation
