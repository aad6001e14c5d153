/*
 * Adds the currency store, the balance displays, the game-over payment and the end-of-level reward
 * components to the shared registry in one call, which the money tests repeat after each
 * ClassWide::ResetAll, before they add a component.
 */
#include "economy/money/money_components.h"

#include "economy/money/money_counters.h"
#include "economy/money/money_manager.h"
#include "economy/money/money_reward.h"
#include "platform/core/component_registry.h"

namespace UniMoney {

void RegisterMoneyComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Add<MoneyManager>();
  r.Add<MoneyCounter_ValueText_RichText>();
  r.Add<MoneyCounter_ValueText_UIText>();
  r.Add<MoneyCounter_Animation_OnMoneyAdd>();
  r.Add<AddMoneyOnGameOverConfirmed>();
  r.Add<MoneyRewardManager>();
  r.Add<MoneyRewardValueText>();
  r.Add<ClaimMoneyRewardActivator>();
  r.Add<MultiplyMoneyRewardButton>();
  r.Add<ClaimMoneyRewardButton>();
  r.Add<RefuseMoneyRewardButton>();
  r.Add<RefuseMoneyRewardButtonActivator>();
  r.Add<MoneyRewardOpenActivator>();
}

}  // namespace UniMoney
