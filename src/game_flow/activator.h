// The activation framework: how every screen, panel, badge and state-dependent decoration of the
// game is shown and hidden. An Activator holds an ordered list of activation groups and a
// selected index; selecting an index activates that group and deactivates all the others.
// Game code computes an index from its own state and hands it over, either as the initial picture
// (SetFirstActiveState: no delay, no hide animation) or as a live change (SetSelectedIndex: the
// show and hide animations play).
//
// What lives here:
//   activator.h                the activator and its groups
//   activation_controller.h    controllers with delays and hide tracking; hub, slave, link
//   animator_activation.h      controllers that play animator states, and two state helpers
//   named_activation.h         activations registered by name, and activators that follow them
//   game_state_activators.h    adapters from the hub's state (and a toggle) to activator indices
#pragma once

#include <vector>

#include "game_flow/activation_controller.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniActivation {

class Activator;

// What one index of an activator switches. Empty entries are skipped.
struct ActivationGroup {
  std::vector<engine::Ref<ActivationControllerBase>> activationControllers;
  std::vector<engine::Ref<engine::GameObject>> sceneObjects;         // on with the group
  std::vector<engine::Ref<engine::Component>> components;            // enabled with the group
  std::vector<engine::Ref<engine::GameObject>> sceneObjectsToDeactivate;  // off while the group is selected
  std::vector<engine::Ref<engine::Component>> componentsToDeactivate;
  std::vector<int> childrenIndices;  // for child activator j, its index with this group (missing: 0)

  // Switches every member to `activate`. Controllers being shown always get a live change; with
  // `setFirstState`, hidden ones and child activators get a first state. While deactivating with
  // a selected group, members that the selected group also holds are left to it.
  void Activate(bool activate, const std::vector<engine::Ref<Activator>>& childrenActivators,
                const ActivationGroup* selectedActivationGroup, bool setFirstState) const;
  // Whether the group lists this controller, component or object anywhere.
  bool Holds(const engine::Object* member) const;

  SNOWROLL_RECORD_FIELDS(activationControllers, sceneObjects, components, sceneObjectsToDeactivate,
                         componentsToDeactivate, childrenIndices)
};

class Activator final : public engine::Component {
  SNOWROLL_COMPONENT("Activator")

 public:
  // After every application of the groups: the index applied (-1 when none was selected).
  engine::Event<int, bool> onUpdateActivation;  // selectedIndex, setFirstState
  int selectedIndex = 0;
  bool animateIndex = false;  // an animation drives the index through animatedIndex
  float animatedIndex = 0;
  std::vector<engine::Ref<Activator>> childrenActivators;
  std::vector<ActivationGroup> activationGroups;

  // The index limited to the groups; -1 when there are none.
  int ClampIndex(int index) const;
  // The initial picture: the clamped index, applied as a first state.
  void SetFirstActiveState(int index);
  int SelectedIndex() const { return selectedIndex; }
  // A live change. Nothing happens when the clamped value equals the stored index; otherwise the
  // value is stored as given, so an index past the last group hides every group.
  void SetSelectedIndex(int value);
  int IndexCount() const { return static_cast<int>(activationGroups.size()); }

  // Maintenance. ForceActive shows one group (live) without touching the others or the children;
  // ForceReset hides every group and applies the stored index again; ForceUpdate runs the index
  // animation step; ForceUpdateActivation stores the index unchanged and applies it.
  void ForceActive(int index);
  void ForceReset();
  void ForceUpdate();
  void ForceUpdateActivation(int index, bool setFirstState);

  SNOWROLL_FIELDS(engine::Component, selectedIndex, animateIndex, animatedIndex, childrenActivators, activationGroups)
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void UpdateActivation(int index, bool setFirstState);
  void AnimateIndex();
};

// Mirrors another activator: every application of the master is applied to the slave (the
// activator on this object when none is set) with the same index and the same kind.
class Activator_Slave final : public engine::Component {
  SNOWROLL_COMPONENT("Activator_Slave")

 public:
  engine::Ref<Activator> activator_master;
  engine::Ref<Activator> activator_slave;

  SNOWROLL_FIELDS(engine::Component, activator_master, activator_slave)
  void Awake() override;
  void OnDestroy() override { masterUpdate_.Reset(); }

 private:
  engine::Subscription masterUpdate_;
};

}  // namespace UniActivation
