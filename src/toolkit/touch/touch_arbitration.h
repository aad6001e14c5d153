// Arbitration between touch controllers: who uses which finger (TouchUsageManager), who looks at
// the fingers first (TouchControllerScheduler, by TouchLayer and order).
//
// Both managers are optional and one per scene. Without a usage registry no finger is ever
// exclusive and controllers share fingers freely; without a scheduler every controller updates
// itself in the engine's component order. Every operation here is class-wide and answers as if
// the manager were empty when the scene has none.
//
// TouchLayer holds the named priority layers (a layer's id is its position: the layer added last
// is on top). It is created on first use when the scene does not bring one.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "game_flow/singleton.h"
#include "platform/core/component.h"

namespace UniButton {

class TouchButtonController;

class TouchUsageManager final : public UniSingleton::Singleton<TouchUsageManager> {
  SNOWROLL_COMPONENT("TouchUsageManager")

 public:
  using ControllerSet = std::vector<engine::Ref<TouchButtonController>>;
  // Touch index -> the controllers using it; an entry whose set becomes empty is removed.
  std::unordered_map<int, ControllerSet> usedTouches;
  std::unordered_map<int, ControllerSet> usedExclusivelyTouches;

  static bool IsTouchUsedExclusively(int a_iTouchIndex);
  static void StartUseTouch(int a_iTouchIndex, TouchButtonController& a_rController, bool a_bExclusively);
  static void StopUseTouch(int a_iTouchIndex, TouchButtonController& a_rController);
  // Cancels every other controller using that finger (only those with a lower touchSortingOrder
  // than the caller's when asked). Works on a copy: cancelling removes them from the set.
  static void CancelOtherUsedTouches(int a_iFingerId, TouchButtonController& a_rCallerComponent,
                                     bool a_bOnlyThoseWithLesserPriority);
};

class TouchControllerScheduler final : public UniSingleton::Singleton<TouchControllerScheduler> {
  SNOWROLL_COMPONENT("TouchControllerScheduler")

 public:
  std::vector<engine::Ref<TouchButtonController>> touchControllersSortedByPriorities;
  bool isSortingDirty = false;

  // Both answer whether a scheduler took the call.
  static bool TryToRegister(TouchButtonController& controller);
  static bool TryToUnregister(TouchButtonController& controller);
  // A controller's layer or order changed.
  static void OnUpdateSorting();

  // Sorts when dirty (highest layer id first, then highest order; ties keep registration order),
  // then runs the second phase of every active and enabled controller, then the first phase.
  void Update() override;
};

class TouchLayer final : public UniSingleton::Singleton<TouchLayer> {
  SNOWROLL_COMPONENT("TouchLayer")

 public:
  std::vector<std::string> touchLayerNames;
  std::unordered_map<std::string, int> touchLayerIDByName;

  // -1 for a name that is not registered.
  static int TouchLayerNameToID(const std::string& name);
  // "" for an id out of range.
  static std::string TouchLayerIDToName(int id);
  // Removes the name if present, then appends it: the new top layer has the highest id.
  static void AddLayerOnTop(const std::string& name);
  // Removes the name; the layers above it move down one id.
  static void RemoveLayer(const std::string& name);

  void OnSingletonAwake() override { Rebuild(); }
  SNOWROLL_FIELDS(engine::Component, touchLayerNames)

 private:
  // The scene's layer registry, made as a new object named after the class when there is none.
  static TouchLayer* Get();
  void Rebuild();
};

}  // namespace UniButton
