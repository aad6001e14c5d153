// Skins end to end, headless, with a scripted finger: a skin bought tap by tap in the shop is on
// the ball and still selected after the program restarts; the third won level fills the reward
// track and the skin it offers is taken against a rewarded ad; the level's theme follows.
//
// The taps are in window pixels (origin bottom left) of the headless 405 x 720 screen: the shop
// button at the bottom right of the title screen, the second entry's price block in the shop's
// first row, the offer's button in the middle of the skin-unlocked screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_skins_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "save");
  return dir;
}

struct Tap {
  double time;
  float x, y;
};

fs::path WriteTaps(const fs::path& dir, const std::vector<Tap>& taps) {
  const fs::path file = dir / "taps.jsonl";
  std::ofstream out(file);
  for (const Tap& t : taps) {
    out << "{\"time\":" << t.time << ",\"type\":\"press\",\"x\":" << t.x << ",\"y\":" << t.y << "}\n";
    out << "{\"time\":" << t.time + 0.05 << ",\"type\":\"release\",\"x\":" << t.x << ",\"y\":" << t.y << "}\n";
  }
  return file;
}

// Writes keys into the save folder's store before the program opens it.
void Seed(const fs::path& saveDir, const std::vector<std::pair<std::string, int>>& ints) {
  auto store = engine::KeyValueStore::Open((saveDir / "snowroll.db").string());
  for (const auto& [key, value] : ints) store->SetInt(key, value);
  store->Commit();
}

std::vector<nlohmann::json> Named(const scenario::Run& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : run.events) {
    if (e.value("event", "") == name) out.push_back(e);
  }
  return out;
}

std::string Args(const fs::path& dir, const fs::path& taps, const std::string& more) {
  return "--scene snowball --headless --consent accept --save-dir '" + (dir / "save").string() + "' --input '" +
         taps.string() + "' " + more;
}

constexpr Tap kShopButton{1.0, 320, 216};
constexpr float kCherryBlockX = 202, kCherryBlockY = 493;

TEST(SkinsScenarioTest, ASkinBoughtTapByTapIsWornAndStillSelectedAfterARestart) {
  const fs::path dir = WorkDir("shop");
  Seed(dir / "save", {{"MoneyManager_Money_Gem", 123}, {"MoneyManager_Money_Initialized_Gem", 1}});
  std::vector<Tap> taps{kShopButton};
  for (int i = 0; i < 5; ++i) taps.push_back({1.5 + 0.2 * i, kCherryBlockX, kCherryBlockY});
  const auto run = scenario::RunGame(Args(dir, WriteTaps(dir, taps), "--seconds 3"), dir / "1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("OpenShop : Balls : True"), std::string::npos) << run.output;

  const auto paid = Named(run, "lockedBlockTapped");
  ASSERT_EQ(paid.size(), 5u) << "every tap on the block pays one click";
  for (size_t i = 0; i < paid.size(); ++i) {
    EXPECT_EQ(paid[i].value("id", ""), "cherry");
    EXPECT_EQ(paid[i].value("paid", 0), 10);
    EXPECT_EQ(paid[i].value("remaining", -1), 40 - 10 * static_cast<int>(i));
  }
  const auto unlocked = Named(run, "skinUnlocked");
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].value("how", ""), "shop");
  const auto selected = Named(run, "skinSelected");
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back().value("layer", -1), 0);
  EXPECT_EQ(selected.back().value("id", ""), "cherry");
  {
    auto store = engine::KeyValueStore::Open((dir / "save" / "snowroll.db").string());
    EXPECT_EQ(store->GetInt("MoneyManager_Money_Gem", -1), 73);
    EXPECT_EQ(store->GetInt("LockActivator_Unlocked_cherry"), 1);
    EXPECT_EQ(store->GetString("Ball Skins_SelectedSkin"), "cherry");
  }

  // The next start of the program puts the bought skin back on the ball before the title shows.
  const auto again = scenario::RunGame(Args(dir, WriteTaps(dir, {}), "--seconds 0.5"), dir / "2");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const auto restored = Named(again, "skinSelected");
  ASSERT_FALSE(restored.empty());
  EXPECT_EQ(restored.front().value("layer", -1), 0);
  EXPECT_EQ(restored.front().value("id", ""), "cherry");
  EXPECT_LE(restored.front().value("frame", 99), 1);
  EXPECT_TRUE(Named(again, "lockedBlockTapped").empty());
}

TEST(SkinsScenarioTest, TheThirdWonLevelOffersASkinThatARewardedAdUnlocks) {
  const fs::path dir = WorkDir("reward");
  Seed(dir / "save", {{"SkinRewardManager_CurrentSkinUnlockProgress", 2}});
  // Start, let the ball roll level 1 on its own, watch the ad on the offer, take the skin.
  const fs::path taps = WriteTaps(dir, {{1.0, 200, 300}, {33.0, 202, 277}, {40.0, 202, 277}});
  const auto run = scenario::RunGame(Args(dir, taps, "--ads watch --frame-dt 0.05 --seconds 41"), dir / "1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Named(run, "levelCompleted").size(), 1u) << "level 1 was not won without steering";

  const auto progress = Named(run, "skinRewardProgress");
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].value("progress", 0), 3);
  EXPECT_DOUBLE_EQ(progress[0].value("percent", 0.0), 1.0);
  bool offered = false, answered = false;
  for (const auto& e : run.events) {
    if (e.value("event", "") == "rewarded_opportunity" && e.value("caller_id", "") == "get_skin" && e.value("start", false)) {
      offered = true;
    }
    if (e.value("event", "") == "rewardedAnswer" && e.value("caller_id", "") == "get_skin") answered = e.value("success", false);
  }
  EXPECT_TRUE(offered);
  EXPECT_TRUE(answered);
  const auto unlocked = Named(run, "skinUnlocked");
  ASSERT_EQ(unlocked.size(), 1u) << run.output;
  EXPECT_EQ(unlocked[0].value("how", ""), "reward");
  const std::string skin = unlocked[0].value("id", "");

  // The claim restarts on level 2, wearing the new skin, in level 2's theme.
  std::vector<std::string> afterClaim;
  bool claimed = false;
  for (const auto& e : run.events) {
    if (e.value("event", "") == "skinUnlocked") claimed = true;
    if (claimed && e.value("event", "") == "skinSelected") afterClaim.push_back(std::to_string(e.value("layer", -1)) + ":" + e.value("id", ""));
  }
  EXPECT_NE(std::find(afterClaim.begin(), afterClaim.end(), "0:" + skin), afterClaim.end());
  EXPECT_NE(std::find(afterClaim.begin(), afterClaim.end(), "1:sunset"), afterClaim.end());

  auto store = engine::KeyValueStore::Open((dir / "save" / "snowroll.db").string());
  EXPECT_EQ(store->GetInt("LockActivator_Unlocked_" + skin), 1);
  EXPECT_EQ(store->GetString("Ball Skins_SelectedSkin"), skin);
  EXPECT_EQ(store->GetInt("SkinRewardManager_CurrentSkinUnlockProgress", -1), 0) << "emptied at the reload";
}

}  // namespace
