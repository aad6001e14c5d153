/*
 * Keeps named integer balances in the key-value store and announces their changes through
 * class-wide events. A balance write checks the name, stores the value, raises onMoneyChange and
 * then records the operation; AddMoney raises onMoneyAdd after that. A change handler therefore
 * reads the new balance but still finds the previous lastMoneyOperation. Reading a balance needs
 * no live manager. On Awake the manager that claims the instance also applies the start values.
 */
#include "economy/money/money_manager.h"

#include <algorithm>
#include <limits>

#include "game_flow/singleton.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace UniMoney {

namespace {

constexpr std::string_view kCollidingPrefix = "Initialized";

std::string Key(const std::string& base, const std::string& moneyName) {
  return moneyName.empty() ? base : base + "_" + moneyName;
}

// Returns true when the caller must stop, after logging the method and the name. GetMoney tests
// the name itself and stays silent, so a counter that refreshes often does not fill the log.
bool Refused(const std::string& moneyName, std::string_view method) {
  if (MoneyManager::IsValidMoneyName(moneyName)) return false;
  engine::Debug::LogWarning("MoneyManager : " + std::string(method) + " : refused money name " + moneyName);
  return true;
}

}  // namespace

std::string MoneyManager::GetMoneySaveKey(const std::string& moneyName) { return Key(money_saveKey, moneyName); }

std::string MoneyManager::GetMoneyInitializedSaveKey(const std::string& moneyName) {
  return Key(money_initialized_saveKey, moneyName);
}

bool MoneyManager::IsValidMoneyName(const std::string& moneyName) {
  // "MoneyManager_Money_" + "Initialized" is the bare flag key, and "MoneyManager_Money_" +
  // "Initialized_X" the flag key of "X".
  if (!moneyName.starts_with(kCollidingPrefix)) return true;
  // "Initialized" fails on its length and "Initialized_Gem" on the underscore, while
  // "InitializedCoins" passes. The length test must come first to keep the index in range.
  return moneyName.size() > kCollidingPrefix.size() && moneyName[kCollidingPrefix.size()] != '_';
}

int MoneyManager::GetMoney(const std::string& moneyName) {
  if (!IsValidMoneyName(moneyName)) return 0;
  return engine::PlayerPrefs::GetInt(GetMoneySaveKey(moneyName), 0);
}

void MoneyManager::SetMoney(const std::string& moneyName, int value) {
  if (Refused(moneyName, "SetMoney")) return;
  engine::PlayerPrefs::SetInt(GetMoneySaveKey(moneyName), value);
  onMoneyChange(moneyName);
  lastMoneyOperation = {moneyName, MoneyOperationType::Set, value};
}

void MoneyManager::AddMoney(const std::string& moneyName, int value) {
  if (Refused(moneyName, "AddMoney")) return;
  // Adding in 64 bits keeps the sum exact until it is clamped: 2147483646 plus 10 is stored as
  // 2147483647 instead of overflowing.
  const int64_t sum = int64_t{GetMoney(moneyName)} + value;
  const int balance = static_cast<int>(
      std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  engine::PlayerPrefs::SetInt(GetMoneySaveKey(moneyName), balance);
  engine::EventLog::Record("onMoneyAdd", {{"moneyName", moneyName}, {"amount", value}, {"balance", balance}});
  onMoneyChange(moneyName);
  lastMoneyOperation = {moneyName, MoneyOperationType::Add, value};
  onMoneyAdd(moneyName, value);
}

bool MoneyManager::TryUseMoney(const std::string& moneyName, int value, bool useAllIfNotEnough) {
  int used = 0;
  return TryUseMoney(moneyName, value, useAllIfNotEnough, used);
}

bool MoneyManager::TryUseMoney(const std::string& moneyName, int value, bool useAllIfNotEnough, int& usedValued) {
  usedValued = 0;
  if (Refused(moneyName, "TryUseMoney")) return false;
  const int balance = GetMoney(moneyName);
  if (balance < value) {
    if (!useAllIfNotEnough) return false;
    value = balance;
  }
  // Tested after the price may have been cut to the balance, so it stops an empty or negative
  // balance as well as a zero or negative price.
  if (value <= 0) return false;
  usedValued = value;
  // value <= balance here, so the difference cannot overflow.
  engine::PlayerPrefs::SetInt(GetMoneySaveKey(moneyName), balance - value);
  engine::EventLog::Record("moneySpent", {{"moneyName", moneyName}, {"amount", value}, {"balance", balance - value}});
  onMoneyChange(moneyName);
  lastMoneyOperation = {moneyName, MoneyOperationType::Use, value};
  return true;
}

bool MoneyManager::GetMoneyHaveBeenIntialized(const std::string& moneyName) {
  return engine::PlayerPrefs::GetInt(GetMoneyInitializedSaveKey(moneyName), 0) == 1;
}

void MoneyManager::SetMoneyHaveBeenIntiliazed(const std::string& moneyName, bool initialized) {
  if (Refused(moneyName, "SetMoneyHaveBeenIntiliazed")) return;
  engine::PlayerPrefs::SetInt(GetMoneyInitializedSaveKey(moneyName), initialized ? 1 : 0);
}

void MoneyManager::Awake() {
  if (!UniSingleton::Claim(instance_, this)) return;
  ApplyStartMoneyValues();
}

void MoneyManager::OnDestroy() { UniSingleton::Release(instance_, this); }

void MoneyManager::ApplyStartMoneyValues() {
  // Once per installation and currency: a later change of the list never overwrites a balance.
  // The balance and its flag are written in the same frame, so they are committed together.
  const auto& values = debug_useDebugStartMoneyValues ? debug_startMoneyValues : startMoneyValues;
  for (const StartMoneyValue& entry : values) {
    // The flag decides, not the balance, so a player who has spent everything is not paid again. A
    // currency listed twice gets its first entry only, because the flag is set before the second
    // is reached.
    if (GetMoneyHaveBeenIntialized(entry.moneyName) || !IsValidMoneyName(entry.moneyName)) continue;
    SetMoney(entry.moneyName, entry.moneyValue);
    SetMoneyHaveBeenIntiliazed(entry.moneyName, true);
  }
}

}  // namespace UniMoney
