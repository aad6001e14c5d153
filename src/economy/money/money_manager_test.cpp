// The money store against the real key-value store: spending, adding, start values, the keys,
// and the counters that follow the money events.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/money/money_components.h"
#include "economy/money/money_counters.h"
#include "economy/money/money_manager.h"
#include "game_flow/continue/continue_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/host/host.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/graphic.h"

namespace UniMoney {
namespace {

// Spelled out in full instead of built with the manager's key functions, so a change of the stored
// format, which would leave existing balances unread, fails these tests.
const std::string kBalanceKey = "MoneyManager_Money_Gem";
const std::string kFlagKey = "MoneyManager_Money_Initialized_Gem";

// Clears the class-wide state an earlier test left behind, then registers the money components
// again.
struct Reset {
  Reset() {
    engine::ClassWide::ResetAll();
    RegisterMoneyComponents();
  }
};

// The order of the members matters: C++ initialises them as declared, so the old state is cleared
// before the host exists, and the host exists before the manager's object is created.
class MoneyManagerTest : public ::testing::Test {
 protected:
  Reset reset_;
  engine::Host host;
  MoneyManager* money = engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
};

// Pins the key layout, including the bare keys for an empty name. Reading a currency that was
// never stored gives 0 and must not create its key.
TEST_F(MoneyManagerTest, TheKeysAreTheClassNameTheCurrencyAndTheFlag) {
  EXPECT_EQ(MoneyManager::GetMoneySaveKey("Gem"), kBalanceKey);
  EXPECT_EQ(MoneyManager::GetMoneyInitializedSaveKey("Gem"), kFlagKey);
  EXPECT_EQ(MoneyManager::GetMoneySaveKey(""), "MoneyManager_Money");
  EXPECT_EQ(MoneyManager::GetMoneyInitializedSaveKey(""), "MoneyManager_Money_Initialized");
  money->SetMoney("Gem", 7);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kBalanceKey), 7);
  EXPECT_EQ(MoneyManager::GetMoney("Coin"), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("MoneyManager_Money_Coin"));
}

TEST_F(MoneyManagerTest, ANameWhoseBalanceKeyIsAnotherCurrencysFlagIsRefused) {
  // "MoneyManager_Money" + "_" + "Initialized_Gem" is the flag key of "Gem".
  money->SetMoneyHaveBeenIntiliazed("Gem", true);
  // The flag already holds 1, so a write that slipped past the name check would show up when the
  // flag is read back below.
  money->SetMoney("Initialized_Gem", 500);
  money->AddMoney("Initialized_Gem", 500);
  money->AddMoney("Initialized", 3);  // the bare flag key
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kFlagKey), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("MoneyManager_Money_Initialized"));
  EXPECT_EQ(MoneyManager::GetMoney("Initialized_Gem"), 0);
  // Starts at -1 so that the 0 found afterwards proves the refused call set it.
  int used = -1;
  EXPECT_FALSE(money->TryUseMoney("Initialized_Gem", 1, true, used));
  EXPECT_EQ(used, 0);
  // Names that merely start with the word are ordinary currencies.
  money->AddMoney("InitializedCoins", 4);
  EXPECT_EQ(MoneyManager::GetMoney("InitializedCoins"), 4);
}

// One row of the table: balance, value and useAll go in; result, used and after are the expected
// outcome. The last field tells whether the store and onMoneyChange should be touched at all.
struct UseCase {
  int balance;
  int value;
  bool useAll;
  bool result;
  int used;
  int after;
  bool writes;
};

class TryUseMoneyTable : public ::testing::TestWithParam<UseCase> {
 protected:
  Reset reset_;
  engine::Host host;
};

TEST_P(TryUseMoneyTable, TakesWhatTheBalanceCoversAndNeverRaisesTheAddEvent) {
  const UseCase c = GetParam();
  auto* money = engine::GameObject::Create("Money")->AddComponent<MoneyManager>();
  money->SetMoney("Gem", c.balance);
  // Commits the set-up write, so that pending changes found later can come only from TryUseMoney.
  engine::PlayerPrefs::Save();
  int changes = 0, adds = 0;
  // Subscribed after the set-up SetMoney, whose own change event would otherwise be counted and
  // spoil the expected 0 or 1.
  auto change = MoneyManager::onMoneyChange.Subscribe([&](const std::string&) { ++changes; });
  auto add = MoneyManager::onMoneyAdd.Subscribe([&](const std::string&, int) { ++adds; });
  engine::EventCapture events;
  int used = -1;
  EXPECT_EQ(money->TryUseMoney("Gem", c.value, c.useAll, used), c.result);
  EXPECT_EQ(used, c.used);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), c.after);
  EXPECT_EQ(engine::PlayerPrefs::Store().HasPendingChanges(), c.writes);
  EXPECT_EQ(changes, c.writes ? 1 : 0);
  EXPECT_EQ(adds, 0);
  EXPECT_EQ(events.Count("moneySpent"), c.result ? 1 : 0);
  // After a refused spend the last operation is still the set-up's Set, so only the successful
  // rows check it.
  if (c.result) {
    EXPECT_EQ(money->LastMoneyOperation().type, MoneyOperationType::Use);
    EXPECT_EQ(money->LastMoneyOperation().value, c.used);
  }
}

// In the first row the price of 30 is cut to the balance of 12, which leaves 0. With a price of -3
// the balance already covers it, so useAll changes nothing and both rows are turned down by the
// same test for a positive amount.
INSTANTIATE_TEST_SUITE_P(Cases, TryUseMoneyTable,
                         ::testing::Values(UseCase{12, 30, true, true, 12, 0, true},    // all that is left
                                           UseCase{0, 30, true, false, 0, 0, false},    // nothing left: no write
                                           UseCase{12, 30, false, false, 0, 12, false}, // not enough
                                           UseCase{12, 5, false, true, 5, 7, true},     // enough
                                           UseCase{12, 0, false, false, 0, 12, false},  // nothing asked
                                           UseCase{12, -3, false, false, 0, 12, false}, // a negative price
                                           UseCase{12, -3, true, false, 0, 12, false},
                                           UseCase{-4, 2, true, false, 0, -4, false})); // a debt is not spent

TEST_F(MoneyManagerTest, AddMoneyWritesThenTellsTheChangeThenRecordsThenTellsTheAddition) {
  // Each handler writes the balance it reads and the operation recorded at that moment.
  std::vector<std::string> order;
  // Gives "type:value", so "0:0" is the untouched default and "1:5" an Add of 5.
  auto last = [&] {
    const MoneyOperation& op = money->LastMoneyOperation();
    return std::to_string(static_cast<int>(op.type)) + ":" + std::to_string(op.value);
  };
  auto change = MoneyManager::onMoneyChange.Subscribe([&](const std::string& name) {
    order.push_back("change " + std::to_string(MoneyManager::GetMoney(name)) + " last " + last());
  });
  auto add = MoneyManager::onMoneyAdd.Subscribe([&](const std::string&, int value) {
    order.push_back("add " + std::to_string(value) + " last " + last());
  });
  engine::EventCapture events;
  money->AddMoney("Gem", 5);
  money->AddMoney("Gem", -2);  // any value: a negative one lowers the balance
  // The second change entry still shows "1:5", the previous operation, because AddMoney records
  // the new one only after raising onMoneyChange. By the time of the add event the record reads
  // "1:-2". Moving the recording earlier would break this list.
  EXPECT_EQ(order, (std::vector<std::string>{"change 5 last 0:0", "add 5 last 1:5", "change 3 last 1:5", "add -2 last 1:-2"}));
  ASSERT_EQ(events.Count("onMoneyAdd"), 2);
  EXPECT_EQ(*events.Last("onMoneyAdd")->Find("amount"), engine::EventValue(-2));
  EXPECT_EQ(*events.Last("onMoneyAdd")->Find("balance"), engine::EventValue(3));
}

// The first addition would pass the upper limit by 9 and is clamped; the second starts at the
// limit and stays there. The last pair mirrors this at the lower end.
TEST_F(MoneyManagerTest, AddMoneySaturatesAtTheIntegerRange) {
  money->SetMoney("Gem", INT_MAX - 1);
  money->AddMoney("Gem", 10);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), INT_MAX);
  money->AddMoney("Gem", INT_MAX);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), INT_MAX);
  money->SetMoney("Gem", INT_MIN + 1);
  money->AddMoney("Gem", -10);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), INT_MIN);
}

// Three hosts in turn share one save directory and so act as three runs of one installation. Each
// block destroys its host before the next one opens the same directory.
TEST(MoneyStartValuesTest, AStartValueIsAppliedOncePerInstallationAndNeverOverwritesABalance) {
  Reset reset;
  const auto dir = std::filesystem::temp_directory_path() / "snowroll_money_start";
  // Removes what an interrupted run may have left: a stored flag would keep the start value from
  // being applied.
  std::filesystem::remove_all(dir);
  engine::HostOptions options;
  options.saveDir = dir.string();
  // Builds the callback that fills the start list. AddComponent runs it before Awake, which is
  // where the list is read.
  auto start = [](int value) {
    return [value](MoneyManager& m) { m.startMoneyValues = {{"Gem", value}}; };
  };
  {
    engine::Host host(options);
    int changes = 0;
    auto change = MoneyManager::onMoneyChange.Subscribe([&](const std::string&) { ++changes; });
    auto* money = engine::GameObject::Create("Money")->AddComponent<MoneyManager>(start(50));
    // One change and not two: SetMoney raises the event, setting the flag does not.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(kBalanceKey), 50);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(kFlagKey), 1);
    EXPECT_FALSE(MoneyManager::GetMoneyHaveBeenIntialized("Coin"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MoneyManager_Money_Initialized_Coin"));
    int used = 0;
    // Spending down to 0 is the telling case: a manager that judged by the balance would take the
    // stored 0 for a new currency and pay again in the next run.
    ASSERT_TRUE(money->TryUseMoney("Gem", 50, false, used));
    // The store commits a frame's writes together, so a finished frame puts the balance and the
    // flag on disk for the next host.
    host.Step();
  }
  {
    // The next run, with a changed list: the stored 0 stays.
    engine::ClassWide::ResetAll();
    RegisterMoneyComponents();
    engine::Host host(options);
    engine::GameObject::Create("Money")->AddComponent<MoneyManager>(start(80));
    EXPECT_EQ(MoneyManager::GetMoney("Gem"), 0);
  }
  {
    // The debug list replaces the list, and is applied once as well (per currency).
    engine::ClassWide::ResetAll();
    RegisterMoneyComponents();
    engine::Host host(options);
    engine::GameObject::Create("Money")->AddComponent<MoneyManager>([](MoneyManager& m) {
      // Gem is in both lists with different amounts, so the result tells the cases apart: 80 would
      // mean the ordinary list was used, 999 that the flag was ignored. The expected 0 is what the
      // first run left.
      m.startMoneyValues = {{"Gem", 80}};
      m.debug_useDebugStartMoneyValues = true;
      m.debug_startMoneyValues = {{"Gem", 999}, {"Star", 9}};
    });
    EXPECT_EQ(MoneyManager::GetMoney("Gem"), 0);
    EXPECT_EQ(MoneyManager::GetMoney("Star"), 9);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(MoneyManagerTest, ASecondManagerGivesWayAndTheFirstStaysTheInstance) {
  engine::LogCapture log;
  // The fixture's manager already holds the instance, so this one's Awake returns before it
  // applies its 40.
  auto* second = engine::GameObject::Create("Money 2")->AddComponent<MoneyManager>(
      [](MoneyManager& m) { m.startMoneyValues = {{"Gem", 40}}; });
  (void)second;
  host.Step();
  EXPECT_EQ(MoneyManager::Instance(), money);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 0) << "the duplicate applied its start values";
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
}

// ---- counters and the consolation ------------------------------------------------------------

TEST_F(MoneyManagerTest, ABalanceTextShowsItsOwnCurrencyWhenShownAndOnEveryChange) {
  // Stored before the counter exists, so the text can be right only through the refresh on
  // enabling.
  money->SetMoney("Gem", 1500);
  auto* go = engine::GameObject::Create("Counter");
  auto* text = go->AddComponent<engine::ui::Text>();
  // The text reference is left empty, so Awake looks for one on the same object; the Text
  // therefore has to be added first.
  go->AddComponent<MoneyCounter_ValueText_UIText>([](auto& c) { c.moneyName = "Gem"; });
  EXPECT_EQ(text->text(), "1500");  // no grouping
  // 1500 - 1600 gives -100: AddMoney may take a balance below zero, and the text shows the sign.
  money->AddMoney("Gem", -1600);
  EXPECT_EQ(text->text(), "-100");
  money->AddMoney("Coin", 3);
  EXPECT_EQ(text->text(), "-100");
  // Hidden, it stops listening; shown again, it catches up.
  go->SetActive(false);
  money->SetMoney("Gem", 8);
  EXPECT_EQ(text->text(), "-100");
  go->SetActive(true);
  EXPECT_EQ(text->text(), "8");
  // Destroyed, its subscription goes with it.
  engine::Object::DestroyImmediate(go);
  // The point is that raising the events after the destruction reaches no dead handler; 8 + 1 = 9
  // only shows that the write itself went through.
  money->AddMoney("Gem", 1);
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 9);
}

TEST_F(MoneyManagerTest, TheCounterBumpsOnAnAdditionWithTheNewBalanceAlreadyShown) {
  auto* go = engine::GameObject::Create("Counter");
  auto* text = go->AddComponent<engine::ui::Text>();
  go->AddComponent<MoneyCounter_ValueText_UIText>([](auto& c) { c.moneyName = "Gem"; });
  // Starts disabled, so that its enabled state reveals whether the counter has fired.
  auto* animator = go->AddComponent<engine::Animator>([](engine::Animator& a) { a.SetEnabled(false); });
  std::vector<std::string> seen;
  auto add = MoneyManager::onMoneyAdd.Subscribe([&](const std::string&, int) { seen.push_back(text->text()); });
  go->AddComponent<MoneyCounter_Animation_OnMoneyAdd>([](auto& c) { c.moneyName = "Gem"; });
  money->AddMoney("Coin", 2);
  EXPECT_FALSE(animator->enabled());
  money->AddMoney("Gem", 2);
  EXPECT_TRUE(animator->enabled());
  // The "0" comes from the Coin addition, which leaves the Gem text alone. The "2" is already on
  // screen when onMoneyAdd arrives, because onMoneyChange refreshed the text before it.
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "2"}));
  int used = 0;
  // Switched off again so that a bump caused by spending would be visible.
  animator->SetEnabled(false);
  ASSERT_TRUE(money->TryUseMoney("Gem", 1, false, used));
  EXPECT_FALSE(animator->enabled()) << "spending bumped the counter";
}

TEST_F(MoneyManagerTest, AConfirmedGameOverPaysTheConsolationOnceAndNothingAfterTheComponentGoes) {
  auto* go = engine::GameObject::Create("Consolation");
  go->AddComponent<AddMoneyOnGameOverConfirmed>([](auto& c) {
    c.moneyName = "Gem";
    c.moneyToGive = 4;
  });
  // Raised directly on the class, so the test needs neither a live ContinueManager nor a finished
  // run.
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 4);
  go->SetActive(false);
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 4);
  // Enabled again first, so that a live subscription exists and the last check tests its removal
  // by destruction, not the earlier removal by disabling.
  go->SetActive(true);
  engine::Object::DestroyImmediate(go);
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  EXPECT_EQ(MoneyManager::GetMoney("Gem"), 4);
}

}  // namespace
}  // namespace UniMoney
