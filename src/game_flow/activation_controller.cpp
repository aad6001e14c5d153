/*
 * Applies show and hide requests and carries the end of each hide back up to the hub waiting for
 * it. A live request goes through SetActive, at once or after a delay, into a step that records
 * the state and then calls the kind's hook; a first state drops pending steps and has a hook of
 * its own. A finished hide is reported through NotifyRuntimeDeactivationEnd, and the last awaited
 * child makes its hub end its own hide. That report may come from inside the hook, so state and
 * waiting list must be set before hooks and children are called.
 */
#include "game_flow/activation_controller.h"

#include <algorithm>

#include "game_flow/activator.h"
#include "platform/core/game_object.h"

namespace UniActivation {

// ---- the base ----------------------------------------------------------------------------------

void ActivationControllerBase::Awake() {
  // A hub links its children here, before the first change, so that a child hiding at once within
  // that change can already report to it.
  OnAwake();
  // A live change while nothing has been applied yet: the initial state shows (or hides) as its
  // kind does for a first change.
  SetActive(active);
}

void ActivationControllerBase::SetActive(bool value) {
  if (!firstActive && active == value) return;
  if (value) {
    CancelInvoke(kActivation);
    if (activeDelay <= 0) {
      ActivationStep();
    } else {
      Invoke(kActivation, activeDelay, [this] { ActivationStep(); });
    }
  } else {
    CancelInvoke(kDeactivation);
    if (deactiveDelay <= 0) {
      DeactivationStep();
    } else {
      Invoke(kDeactivation, deactiveDelay, [this] { DeactivationStep(); });
    }
  }
  firstActive = false;
}

void ActivationControllerBase::Activate(bool activate, bool setFirstState) {
  if (setFirstState) {
    SetFirstActiveState(activate);
  } else {
    SetActive(activate);
  }
}

void ActivationControllerBase::SetFirstActiveState(bool state) {
  CancelInvoke(kActivation);
  CancelInvoke(kDeactivation);
  active = state;
  // Cleared before the hook, so an end reported from there is ignored and a first state raises no
  // hide end.
  hiding_ = false;
  OnSetFirstActiveState();
  onActiveChange(this);
}

void ActivationControllerBase::ActivationStep() {
  active = true;
  activationInProgress = true;
  hiding_ = false;
  OnActiveChange();
  onActiveChange(this);
}

void ActivationControllerBase::DeactivationStep() {
  active = false;
  hiding_ = true;
  OnActiveChange();
  onActiveChange(this);
}

void ActivationControllerBase::NotifyRuntimeActivationEnd() {
  activationInProgress = false;
  OnActivationEnd();
  onActivationEnd(this);
}

void ActivationControllerBase::NotifyRuntimeDeactivationEnd() {
  // Once per hide: a kind that keeps seeing its hidden pose must not count down its hub again.
  if (!hiding_) return;
  hiding_ = false;
  // For the last awaited child the hub's whole end runs inside this call, before this child's own
  // hook and event.
  if (auto* hub = ActivationControllerHub()) hub->NotifyChildDeactivationEnd(this);
  OnDeactivationEnd();
  onDeactivationEnd(this);
}

// ---- the hub -----------------------------------------------------------------------------------

int ActivationControllerHub::CountChildren() const {
  return static_cast<int>(std::count_if(controllers.begin(), controllers.end(), [](const auto& c) { return bool(c); }));
}

void ActivationControllerHub::OnAwake() {
  for (auto& child : controllers) {
    if (child) child->SetActivationControllerHub(this);
  }
}

void ActivationControllerHub::OnSetFirstActiveState() {
  if (controlObjectActivation) gameObject()->SetActive(active);
  hidingChildren_.clear();
  activatedChildrenCount = CountChildren();
  for (auto& child : controllers) {
    if (child) child->SetFirstActiveState(active);
  }
}

void ActivationControllerHub::OnActiveChange() {
  hidingChildren_.clear();
  if (active) {
    if (controlObjectActivation) gameObject()->SetActive(true);
    activatedChildrenCount = CountChildren();
    for (auto& child : controllers) {
      if (child) child->SetActive(true);
    }
    return;
  }
  // Wait only for the children that are visible now: one that has already hidden would never
  // signal again.
  for (auto& child : controllers) {
    // An unapplied first change counts too, as SetActive(false) then runs its step even for an
    // inactive child.
    if (child && (child->active || child->IsHiding() || child->firstActive)) hidingChildren_.push_back(child);
  }
  // Counted before the loop, as a child may report from within SetActive(false): two that hide at
  // once take the count from 2 to 0 there.
  activatedChildrenCount = static_cast<int>(hidingChildren_.size());
  for (auto& child : controllers) {
    if (child) child->SetActive(false);
  }
  // Ends a hide that had nobody to wait for; if the children already ended it in the loop, hiding_
  // is false and nothing repeats.
  if (hidingChildren_.empty()) NotifyRuntimeDeactivationEnd();
}

void ActivationControllerHub::NotifyChildDeactivationEnd(ActivationControllerBase* child) {
  auto it = std::find(hidingChildren_.begin(), hidingChildren_.end(), child);
  if (it == hidingChildren_.end()) return;
  hidingChildren_.erase(it);
  activatedChildrenCount = static_cast<int>(hidingChildren_.size());
  if (activatedChildrenCount <= 0) NotifyRuntimeDeactivationEnd();
}

void ActivationControllerHub::OnDeactivationEnd() {
  if (controlObjectActivation) gameObject()->SetActive(false);
}

// ---- slave and link ----------------------------------------------------------------------------

void ActivationController_Animator_Slave::OnAwake() {
  if (!master) return;
  masterActivationEnd_ = master->onActivationEnd.Subscribe([this](ActivationControllerBase*) { Apply(); });
}

void ActivationController_Animator_Slave::OnDestroy() { masterActivationEnd_.Reset(); }

void ActivationController_Animator_Slave::Apply() {
  if (active) {
    gameObject()->SetActive(true);
    return;
  }
  // The hide stays open, so Apply can report its end when the master's event calls it again.
  if (master && master->ActivationInProgress()) return;  // hidden once the master has shown itself
  gameObject()->SetActive(false);
  NotifyRuntimeDeactivationEnd();
}

void ActivationController_Activator_Link::Apply() {
  if (activator_master && activator_slave) activator_slave->SetSelectedIndex(activator_master->selectedIndex);
  if (!active) NotifyRuntimeDeactivationEnd();
}

}  // namespace UniActivation
