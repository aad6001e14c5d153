/*
 * Applies an activator's selected index to its groups, in a fixed order: the selected group is
 * switched on, the others are switched off, and listeners are told last. A group passes its own
 * index down to child activators, which repeat the same process, while a slave replays its
 * master's event. Everything depends on selectedIndex, which callers must store before
 * UpdateActivation runs, because the loop there compares against the field.
 */
#include "game_flow/activator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace UniActivation {

namespace {

// Compares by identity. The check for an empty entry also means that a null member matches
// nothing.
template <class T>
bool Lists(const std::vector<engine::Ref<T>>& list, const engine::Object* member) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r && r.GetObject() == member; });
}

}  // namespace

bool ActivationGroup::Holds(const engine::Object* member) const {
  return Lists(activationControllers, member) || Lists(sceneObjects, member) || Lists(components, member) ||
         Lists(sceneObjectsToDeactivate, member) || Lists(componentsToDeactivate, member);
}

void ActivationGroup::Activate(bool activate, const std::vector<engine::Ref<Activator>>& childrenActivators,
                               const ActivationGroup* selected, bool setFirstState) const {
  // Applies only to hiding. The selected group has already set its members, so skipping them keeps
  // shared ones from being switched off and on again.
  const auto filtered = [&](const engine::Object* member) { return !activate && selected && selected->Holds(member); };
  // Controllers are always shown as a live change (they play their show); only hiding takes a
  // first state.
  for (const auto& controller : activationControllers) {
    if (controller && !filtered(controller.get())) controller->Activate(activate, setFirstState && !activate);
  }
  for (const auto& component : components) {
    if (component && !filtered(component.get())) component->SetEnabled(activate);
  }
  for (const auto& object : sceneObjects) {
    if (object && !filtered(object.get()) && object->activeSelf() != activate) object->SetActive(activate);
  }
  // Only the group being shown drives the children, so groups being left cannot overwrite their
  // index.
  if (activate) {
    for (size_t j = 0; j < childrenActivators.size(); ++j) {
      Activator* child = childrenActivators[j].get();
      if (!child) continue;
      const int index = j < childrenIndices.size() ? childrenIndices[j] : 0;
      if (setFirstState) {
        child->SetFirstActiveState(index);
      } else {
        child->SetSelectedIndex(index);
      }
    }
  }
  // Shared members are left to the selected group here too: otherwise an object that both groups
  // keep off would be switched back on by the group being left.
  for (const auto& component : componentsToDeactivate) {
    if (component && !filtered(component.get())) component->SetEnabled(!activate);
  }
  for (const auto& object : sceneObjectsToDeactivate) {
    if (object && !filtered(object.get())) object->SetActive(!activate);
  }
}

int Activator::ClampIndex(int index) const {
  // Must come first, because std::clamp is undefined when the upper bound is below the lower one.
  // With three groups, 7 gives 2 and -3 gives 0.
  if (activationGroups.empty()) return -1;
  return std::clamp(index, 0, IndexCount() - 1);
}

void Activator::SetFirstActiveState(int index) {
  selectedIndex = ClampIndex(index);
  UpdateActivation(selectedIndex, true);
}

void Activator::SetSelectedIndex(int value) {
  // With three groups, 7 is ignored while 2 is stored, but from 1 it is stored as 7 and hides
  // everything.
  if (ClampIndex(value) == selectedIndex) return;
  selectedIndex = value;
  UpdateActivation(selectedIndex, false);
}

void Activator::ForceUpdateActivation(int index, bool setFirstState) {
  selectedIndex = index;
  UpdateActivation(selectedIndex, setFirstState);
}

void Activator::UpdateActivation(int index, bool setFirstState) {
  const bool inRange = index >= 0 && index < IndexCount();
  const ActivationGroup* selected = inRange ? &activationGroups[static_cast<size_t>(index)] : nullptr;
  if (selected) selected->Activate(true, childrenActivators, nullptr, setFirstState);
  for (size_t i = 0; i < activationGroups.size(); ++i) {
    if (static_cast<int>(i) != selectedIndex) activationGroups[i].Activate(false, childrenActivators, selected, setFirstState);
  }
  // Listeners get -1 for any index outside the groups, so a stored 7 is not passed on as 7.
  onUpdateActivation(inRange ? index : -1, setFirstState);
}

// Leaves selectedIndex, the group's two deactivate lists and the event alone.
void Activator::ForceActive(int index) {
  if (index < 0 || index >= IndexCount()) return;
  const ActivationGroup& group = activationGroups[static_cast<size_t>(index)];
  for (const auto& controller : group.activationControllers) {
    if (controller) controller->SetActive(true);
  }
  for (const auto& component : group.components) {
    if (component) component->SetEnabled(true);
  }
  for (const auto& object : group.sceneObjects) {
    if (object) object->SetActive(true);
  }
}

void Activator::ForceReset() {
  // No selected group is passed, so shared members are hidden too. The event is raised once, by
  // the update below.
  for (const ActivationGroup& group : activationGroups) group.Activate(false, childrenActivators, nullptr, false);
  UpdateActivation(selectedIndex, false);
}

void Activator::ForceUpdate() { AnimateIndex(); }

void Activator::AnimateIndex() {
  // Floor rather than a cast alone: 2.7 selects 2, and -0.2 becomes -1, not 0.
  if (animateIndex) SetSelectedIndex(static_cast<int>(std::floor(animatedIndex)));
}

void Activator::Awake() {
  // Only corrects the stored index; the groups are not applied here unless the animated index
  // differs.
  selectedIndex = ClampIndex(selectedIndex);
  AnimateIndex();
}

void Activator::Start() { AnimateIndex(); }

void Activator::LateUpdate() { AnimateIndex(); }

void Activator_Slave::Awake() {
  if (!activator_slave) activator_slave = GetComponent<Activator>();
  if (!activator_master) return;
  masterUpdate_ = activator_master->onUpdateActivation.Subscribe([this](int index, bool setFirstState) {
    // Forced, so that a master reapplying an unchanged index also reaches the slave.
    if (activator_slave) activator_slave->ForceUpdateActivation(index, setFirstState);
  });
}

}  // namespace UniActivation
