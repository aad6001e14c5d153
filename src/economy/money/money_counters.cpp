/*
 * Connects the class-wide money events to what the player sees, and a confirmed game over to a
 * payment. The balance texts take the currency name from the event but read the amount from the
 * store, so they keep no copy of it. Awake fills empty references first, then OnEnable subscribes.
 */
#include "economy/money/money_counters.h"

#include "economy/money/money_manager.h"
#include "game_flow/continue/continue_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"

namespace UniMoney {

void MoneyCounter_ValueText_Base::OnEnable() {
  Listen(MoneyManager::onMoneyChange, [this](const std::string& changed) {
    if (changed == moneyName) Refresh();
  });
  // Changes made while this counter was disabled never reached it, so the text catches up here.
  Refresh();
}

void MoneyCounter_ValueText_Base::Refresh() { SetText(std::to_string(MoneyManager::GetMoney(moneyName))); }

void MoneyCounter_ValueText_RichText::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::RichText>();
}

void MoneyCounter_ValueText_RichText::SetText(const std::string& text) {
  if (textComponent) textComponent->SetText(text);
}

void MoneyCounter_ValueText_UIText::Awake() {
  if (!textComponent) textComponent = GetComponent<engine::ui::Text>();
}

void MoneyCounter_ValueText_UIText::SetText(const std::string& text) {
  if (textComponent) textComponent->SetText(text);
}

void MoneyCounter_Animation_OnMoneyAdd::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void MoneyCounter_Animation_OnMoneyAdd::OnEnable() {
  Listen(MoneyManager::onMoneyAdd, [this](const std::string& added, int) {
    // The amount plays no part: AddMoney on this currency fires the trigger, while spending raises
    // no add event.
    if (added != moneyName || !animator) return;
    animator->SetEnabled(true);
    animator->SetTrigger(gainMoneyTriggerName);
  });
}

void AddMoneyOnGameOverConfirmed::OnEnable() {
  Listen(GameFramework::ContinueManager::onGameOverConfirmed, [this] {
    // Looked up when the event fires, not on enabling, so the manager may appear later than this
    // component.
    MoneyManager* money = MoneyManager::Instance();
    if (!money) {
      engine::Debug::LogWarning("AddMoneyOnGameOverConfirmed : OnGameOverConfirmed : no MoneyManager");
      return;
    }
    engine::EventLog::Record("consolationPaid", {{"moneyName", moneyName}, {"amount", moneyToGive}});
    money->AddMoney(moneyName, moneyToGive);
  });
}

}  // namespace UniMoney
