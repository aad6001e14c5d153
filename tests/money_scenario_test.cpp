// Money end to end, headless: the autopilot plays level 1, picks up gems on the way, and on the
// reward screen taps "GET X3" (it taps the middle of the screen, where the offer sits); with the
// ad watched it taps the claim that replaces the offer, otherwise "No thanks" once it shows (a
// tap beside the buttons does not leave the screen). The balance the store holds after the
// program has exited is the one the event log reports, and a second run on the same save folder
// starts from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/key_value_store.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_money_" + name);
  fs::remove_all(dir);
  return dir;
}

int StoredGems(const fs::path& saveDir) {
  auto store = engine::KeyValueStore::Open((saveDir / "snowroll.db").string());
  return store->GetInt("MoneyManager_Money_Gem", -1);
}

// How the local ad service answers, and what the autopilot is then paid for level 1.
struct RewardCase {
  const char* ads;
  int paid;
  bool multiplied;
};

class MoneyScenarioTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(MoneyScenarioTest, TheAutopilotIsPaidItsRewardOnceAndTheStoreKeepsWhatTheLogPaid) {
  const RewardCase c = GetParam();
  const fs::path dir = WorkDir(c.ads);
  const std::string save = "--save-dir '" + (dir / "save").string() + "'";
  const auto run = scenario::RunGame("--scene snowball --headless --consent accept --autoplay --ads " + std::string(c.ads) +
                                         " --level 1 --seconds 45 " + save,
                                     dir / "1");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  int picked = 0, gemAdds = 0, balance = 0, claims = 0;
  bool multiplied = false;
  int claimed = -1, nextLevel = 0;
  for (const auto& e : run.events) {
    const std::string name = e.value("event", "");
    // Gems of level 1: picked up before its end, paid before its reward.
    if (name == "gemPickedUp" && nextLevel == 0) ++picked;
    if (name == "onMoneyAdd") {
      balance = e.value("balance", 0);
      if (e.value("amount", 0) == 1 && claims == 0) ++gemAdds;
    }
    if (name == "rewardMultiplied") multiplied = e.value("before", 0) == 10 && e.value("after", 0) == 30;
    if (name == "rewardClaimed") {
      ++claims;
      claimed = e.value("amount", 0);
      EXPECT_EQ(e.value("multiplied", !c.multiplied), c.multiplied);
    }
    if (name == "levelLoad" && e.value("level", 0) == 2) ++nextLevel;
  }
  EXPECT_GE(picked, 1) << "the autopilot met no gem on level 1";
  EXPECT_EQ(gemAdds, picked) << "a gem paid twice, or its sprite never reached the counter";
  EXPECT_EQ(multiplied, c.multiplied) << run.output;
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(claimed, c.paid);
  EXPECT_GE(balance, c.paid);
  EXPECT_EQ(nextLevel, 1) << "the reward screen was never left";
  EXPECT_EQ(StoredGems(dir / "save"), balance);

  // The next run starts from the stored balance: the start value is not applied again.
  const auto second = scenario::RunGame("--scene snowball --headless --consent accept --seconds 1 " + save, dir / "2");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(StoredGems(dir / "save"), balance);
}

// With the ad watched the reward is tripled; an ad that cannot be shown, fails or is closed early
// leaves the offer, and the autopilot takes "No thanks" once it shows.
INSTANTIATE_TEST_SUITE_P(Ads, MoneyScenarioTest,
                         ::testing::Values(RewardCase{"watch", 30, true}, RewardCase{"none", 10, false},
                                           RewardCase{"fail", 10, false}, RewardCase{"refuse", 10, false}),
                         [](const auto& info) { return std::string(info.param.ads); });

}  // namespace
