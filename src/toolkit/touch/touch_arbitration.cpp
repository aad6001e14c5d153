/*
 * Keeps the shared lists by which touch controllers settle who gets a finger. Controllers register
 * with the scheduler, whose Update sorts them and runs their two phases; when a touch starts or
 * ends they enter or leave the usage sets, which other controllers consult before claiming a
 * finger. The static functions look up the scene's instance on each call; the usage registry and
 * the scheduler do without one, while TouchLayer creates its own. The lists hold Refs that test
 * false once the controller is destroyed, so code that dereferences them has to check first.
 */
#include "toolkit/touch/touch_arbitration.h"

#include <algorithm>

#include "platform/core/world.h"
#include "toolkit/touch/touch_button_controller.h"

namespace UniButton {
namespace {

using ControllerSet = TouchUsageManager::ControllerSet;

bool Holds(const ControllerSet& set, const TouchButtonController* c) {
  return std::any_of(set.begin(), set.end(), [&](const auto& r) { return r.get() == c; });
}

// map[index] creates the set on first use. Adding a controller twice keeps one entry: uses are not
// counted, and one RemoveFrom ends them.
void AddTo(std::unordered_map<int, ControllerSet>& map, int index, TouchButtonController& c) {
  ControllerSet& set = map[index];
  if (!Holds(set, &c)) set.emplace_back(&c);
}

// Removes the controller (and any destroyed member) from the index's set; drops an empty set.
void RemoveFrom(std::unordered_map<int, ControllerSet>& map, int index, const TouchButtonController& c) {
  auto it = map.find(index);
  if (it == map.end()) return;
  std::erase_if(it->second, [&](const auto& r) { return !r || r.get() == &c; });
  if (it->second.empty()) map.erase(it);
}

}  // namespace

// ---- usage registry --------------------------------------------------------------------------------

bool TouchUsageManager::IsTouchUsedExclusively(int a_iTouchIndex) {
  TouchUsageManager* manager = Instance();
  if (!manager) return false;
  auto it = manager->usedExclusivelyTouches.find(a_iTouchIndex);
  // An entry can hold nothing but destroyed controllers until RemoveFrom next runs for that index;
  // those must not keep the finger blocked.
  return it != manager->usedExclusivelyTouches.end() &&
         std::any_of(it->second.begin(), it->second.end(), [](const auto& r) { return static_cast<bool>(r); });
}

void TouchUsageManager::StartUseTouch(int a_iTouchIndex, TouchButtonController& a_rController, bool a_bExclusively) {
  TouchUsageManager* manager = Instance();
  if (!manager) return;
  AddTo(manager->usedTouches, a_iTouchIndex, a_rController);
  // An exclusive user is entered in both maps, so CancelOtherUsedTouches, which reads only
  // usedTouches, finds it as well.
  if (a_bExclusively) AddTo(manager->usedExclusivelyTouches, a_iTouchIndex, a_rController);
}

void TouchUsageManager::StopUseTouch(int a_iTouchIndex, TouchButtonController& a_rController) {
  TouchUsageManager* manager = Instance();
  if (!manager) return;
  // The caller does not say whether its use was exclusive, so both maps are cleared; where the
  // controller has no entry this leaves the other live users alone.
  RemoveFrom(manager->usedTouches, a_iTouchIndex, a_rController);
  RemoveFrom(manager->usedExclusivelyTouches, a_iTouchIndex, a_rController);
}

void TouchUsageManager::CancelOtherUsedTouches(int a_iFingerId, TouchButtonController& a_rCallerComponent,
                                               bool a_bOnlyThoseWithLesserPriority) {
  TouchUsageManager* manager = Instance();
  if (!manager) return;
  auto it = manager->usedTouches.find(a_iFingerId);
  if (it == manager->usedTouches.end()) return;
  const ControllerSet copy = it->second;  // cancelling removes members from the set
  for (const auto& ref : copy) {
    TouchButtonController* other = ref.get();
    if (!other || other == &a_rCallerComponent) continue;
    // Only the order is compared, not the layer: for a caller with order 2, a controller with
    // order 2 or 3 keeps the finger and one with order 1 is cancelled.
    if (a_bOnlyThoseWithLesserPriority && other->touchSortingOrder >= a_rCallerComponent.touchSortingOrder) continue;
    other->CancelTouch();
  }
}

// ---- scheduler -------------------------------------------------------------------------------------

bool TouchControllerScheduler::TryToRegister(TouchButtonController& controller) {
  TouchControllerScheduler* scheduler = Instance();
  if (!scheduler) return false;
  // Registering again adds no second entry, which would run the controller's phases twice per
  // frame.
  if (!Holds(scheduler->touchControllersSortedByPriorities, &controller)) {
    scheduler->touchControllersSortedByPriorities.emplace_back(&controller);
  }
  scheduler->isSortingDirty = true;
  return true;
}

bool TouchControllerScheduler::TryToUnregister(TouchButtonController& controller) {
  TouchControllerScheduler* scheduler = Instance();
  if (!scheduler) return false;
  // Erasing keeps the remaining entries in order, so the list need not be marked dirty.
  std::erase_if(scheduler->touchControllersSortedByPriorities,
                [&](const auto& r) { return !r || r.get() == &controller; });
  return true;
}

void TouchControllerScheduler::OnUpdateSorting() {
  if (TouchControllerScheduler* scheduler = Instance()) scheduler->isSortingDirty = true;
}

void TouchControllerScheduler::Update() {
  auto& list = touchControllersSortedByPriorities;
  if (isSortingDirty) {
    // Destroyed entries go before the sort, because the comparison dereferences both sides.
    std::erase_if(list, [](const auto& r) { return !r; });
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      // The layer outranks the order: layer 2 with order 0 comes before layer 1 with order 9.
      if (a->touchSortingLayerID != b->touchSortingLayerID) return a->touchSortingLayerID > b->touchSortingLayerID;
      return a->touchSortingOrder > b->touchSortingOrder;
    });
    isSortingDirty = false;
  }
  // A copy: a handler may create or destroy controllers while the sweep runs. Only controllers
  // that are active and enabled take part; a disabled one has cancelled its touch and must not
  // claim a new finger until it is enabled again.
  const auto sweep = list;
  // The second phase runs for the whole list before the first phase starts, so fingers given up in
  // this sweep are out of the usage registry before a controller looks for a new one. A finger
  // claimed in the first phase is followed from the next sweep on.
  for (const auto& c : sweep) {
    if (c && c->isActiveAndEnabled()) c->SecondPhaseUpdate();
  }
  for (const auto& c : sweep) {
    // Checked again, since a handler in the loop above may have disabled or destroyed the
    // controller.
    if (c && c->isActiveAndEnabled()) c->FirstPhaseUpdate();
  }
}

// ---- layers ----------------------------------------------------------------------------------------

TouchLayer* TouchLayer::Get() {
  if (TouchLayer* layer = Instance()) return layer;
  if (!engine::World::Current()) return nullptr;
  return engine::GameObject::Create("TouchLayer")->AddComponent<TouchLayer>();
}

// Ids are positions in touchLayerNames, so a change to the names can shift them and must be
// followed by this call.
void TouchLayer::Rebuild() {
  touchLayerIDByName.clear();
  for (size_t i = 0; i < touchLayerNames.size(); ++i) {
    touchLayerIDByName.emplace(touchLayerNames[i], static_cast<int>(i));  // a repeated name keeps its first id
  }
}

int TouchLayer::TouchLayerNameToID(const std::string& name) {
  TouchLayer* layer = Get();
  if (!layer) return -1;
  auto it = layer->touchLayerIDByName.find(name);
  return it == layer->touchLayerIDByName.end() ? -1 : it->second;
}

std::string TouchLayer::TouchLayerIDToName(int id) {
  TouchLayer* layer = Get();
  // The range is checked on the signed id; cast first, -1 would become a huge index.
  if (!layer || id < 0 || id >= static_cast<int>(layer->touchLayerNames.size())) return "";
  return layer->touchLayerNames[static_cast<size_t>(id)];
}

void TouchLayer::AddLayerOnTop(const std::string& name) {
  TouchLayer* layer = Get();
  if (!layer) return;
  // Taking out the old entry first keeps the name unique and closes the gap: A, B, C with A added
  // again becomes B, C, A with ids 0, 1, 2.
  std::erase(layer->touchLayerNames, name);
  layer->touchLayerNames.push_back(name);
  layer->Rebuild();
}

void TouchLayer::RemoveLayer(const std::string& name) {
  TouchLayer* layer = Get();
  if (!layer) return;
  std::erase(layer->touchLayerNames, name);
  layer->Rebuild();
}

}  // namespace UniButton
