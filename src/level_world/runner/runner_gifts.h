// The gift stack: the runner's value shown as a column of gifts on its back, bottom first. A loss
// throws the gifts above the new count off at once (copies that fly on with the runner's speed);
// a gain shows one more gift at once and fills the rest smoothly.
#pragma once

#include "level_world/runner/runner.h"
#include <vector>

#include "level_world/terrain/gift.h"
#include "platform/core/component.h"
#include "snowball/value_counter/value_counter_features.h"

namespace Dashline2 {


class Runner_ValueFeature_Gifts final : public Avalanche2::ValueCounter_ValueFeature_Base {
  SNOWROLL_COMPONENT("Runner_ValueFeature_Gifts")

 public:
  static constexpr float reachTargetDistance = 0.01f;
  engine::Ref<Runner> runner;
  bool editor_autoFill = false;
  std::vector<engine::Ref<Gift>> gifts;
  float targetValue = 0;
  float currentValue = 0;
  float currentVelocity = 0;

  // Gift i shows exactly when i < n.
  void ActivateGiftStack(int n);
  // Shows currentValue gifts, rounded (halves to even).
  void UpdateGiftStack();
  // The indices a drop of `changeAmount` (negative) to `newValue` throws, inside the list.
  static std::vector<int> ThrownIndices(int newValue, int changeAmount, int giftCount);

  void OnValueChange(int changeAmount) override;
  void Start() override;
  void Update() override;
  SNOWROLL_FIELDS(Avalanche2::ValueCounter_ValueFeature_Base, runner, editor_autoFill, gifts, targetValue, currentValue,
                  currentVelocity)

 private:
  void Throw(const Gift& gift);
};

}  // namespace Dashline2
