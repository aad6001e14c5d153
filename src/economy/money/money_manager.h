// Money: named currencies kept in the key-value store, the counters that show a balance, and the
// end-of-level money reward with its buttons (money_reward.h). The snowball game's currency is
// "Gem".
//
// MoneyManager is the only way to change a balance. Balances are never cached: every read goes
// to the store, so a counter, a shop and a test always agree with what a restart would show.
// The store commits a frame's writes together, so a caller that spends and records what it
// bought in the same call has both land on disk together or not at all.
//
// Keys: "MoneyManager_Money_<name>" holds a balance, "MoneyManager_Money_Initialized_<name>" the
// flag that its start value has been applied. The two families overlap: the balance key of a
// currency named "Initialized_X" is the flag key of "X" (and the bare flag key is the balance
// key of "Initialized"). Such names are refused (reads give 0, writes log and do nothing), so a
// balance can never be mistaken for a flag or overwrite one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniMoney {

// The balance a currency receives the first time the game ever runs with it.
struct StartMoneyValue {
  std::string moneyName;
  int moneyValue = 0;
  SNOWROLL_RECORD_FIELDS(moneyName, moneyValue)
};

enum class MoneyOperationType : int32_t { Set = 0, Add = 1, Use = 2 };
SNOWROLL_ENUM(MoneyOperationType, Set, Add, Use)

// The last change made through the manager (for inspection).
struct MoneyOperation {
  std::string name;
  MoneyOperationType type = MoneyOperationType::Set;
  int value = 0;
  SNOWROLL_RECORD_FIELDS(name, type, value)
};

class MoneyManager final : public engine::Component {
  SNOWROLL_COMPONENT("MoneyManager")

 public:
  std::vector<StartMoneyValue> startMoneyValues;
  bool debug_useDebugStartMoneyValues = false;
  std::vector<StartMoneyValue> debug_startMoneyValues;
  MoneyOperation lastMoneyOperation;

  // Raised after every write of a balance (set, add, use), with the currency's name.
  static inline engine::ClassWideEvent<const std::string&> onMoneyChange;
  // Raised by AddMoney after onMoneyChange, with the amount added (never for spending).
  static inline engine::ClassWideEvent<const std::string&, int> onMoneyAdd;

  static inline const std::string money_saveKey = "MoneyManager_Money";
  static inline const std::string money_initialized_saveKey = "MoneyManager_Money_Initialized";

  // The live manager, or null.
  static MoneyManager* Instance() { return instance_.get(); }
  const MoneyOperation& LastMoneyOperation() const { return lastMoneyOperation; }

  // The stored balance; 0 when absent (or for a refused name).
  static int GetMoney(const std::string& moneyName);
  // Writes the balance, raises onMoneyChange, records (Set, value).
  void SetMoney(const std::string& moneyName, int value);
  // Writes balance + value (saturated to the 32-bit range; a negative value lowers it), raises
  // onMoneyChange, records (Add, value), then raises onMoneyAdd.
  void AddMoney(const std::string& moneyName, int value);
  // Takes `value` when the balance covers it, or the whole balance when it does not and
  // useAllIfNotEnough is set. Returns false, writing nothing, when nothing would be taken.
  bool TryUseMoney(const std::string& moneyName, int value, bool useAllIfNotEnough);
  // The same; usedValued is the amount actually taken (0 when false is returned).
  bool TryUseMoney(const std::string& moneyName, int value, bool useAllIfNotEnough, int& usedValued);

  static bool GetMoneyHaveBeenIntialized(const std::string& moneyName);
  static void SetMoneyHaveBeenIntiliazed(const std::string& moneyName, bool initialized);

  // "MoneyManager_Money" + "_" + name (the bare key for an empty name); likewise for the flag.
  static std::string GetMoneySaveKey(const std::string& moneyName);
  static std::string GetMoneyInitializedSaveKey(const std::string& moneyName);
  // False for names whose balance key would be another currency's flag key.
  static bool IsValidMoneyName(const std::string& moneyName);

  SNOWROLL_FIELDS(engine::Component, startMoneyValues, debug_useDebugStartMoneyValues, debug_startMoneyValues)
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<MoneyManager> instance_;

  void ApplyStartMoneyValues();
};

}  // namespace UniMoney
