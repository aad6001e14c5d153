/*
 * Drives the rating manager through a running SDK tree with a local rate prompt, and checks the
 * tracked events against the prompt's own state. Most tests call Start, move time with Pass and
 * play whole games through the BriskSDK facade, so they cover the path from a game end to the
 * dialog. In the captured events, rating_tryShow marks a good moment, and rating_show one where
 * the conditions were also met.
 */
#include "sdk/core/brisk_rating_manager.h"

#include <gtest/gtest.h>

#include "platform/core/event_log.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

// A returning player's SDK tree with the local rate prompt on a wall clock the test moves.
class RatingTest : public testing::SdkTreeTest {
 protected:
  // The lambda reads wallNow at each call, so later changes made by Pass reach the prompt without
  // setting the clock again.
  RatingTest() { serviceOptions.ratePrompt.wallClock = [this] { return wallNow; }; }

  void Start() {
    Welcomed();
    StartSdk();
  }
  // Both clocks: the wall clock (install, postponement) and the engine's (the launch).
  void Pass(double seconds) {
    // The wall clock moves first, so the frame that follows already sees the new time. The cast
    // drops fractions of a second.
    wallNow += static_cast<int64_t>(seconds);
    Frame(seconds);
  }
  // An end without a start is ignored by the facade, so each game reports both. With the default
  // level 4, success alone decides whether the game counts as a good moment.
  void Game(int score, bool success, int level = 4) {
    BriskSDK::NotifyGameStart(level);
    BriskSDK::NotifyGameEnd(score, success);
  }
  // Null when no dialog is open, the card has no such child, or the child is no button, so a test
  // can assert on the result before clicking.
  engine::ui::Button* DialogButton(const std::string& name) {
    engine::GameObject* dialog = services->ratePrompt.dialog();
    engine::Transform* t = dialog ? dialog->transform()->Find("Card/" + name) : nullptr;
    return t ? t->GetComponent<engine::ui::Button>() : nullptr;
  }

  engine::EventCapture capture;
  int64_t wallNow = 1'700'000'000;
};

TEST_F(RatingTest, AWonLevelOrABeatenBestInEndlessPlayIsWorthTrying) {
  struct Case {
    bool bestScoreBeaten, success;
    int level;
    bool tries;
  };
  const Case cases[] = {
      {false, true, 3, true},   {false, false, 3, false}, {true, false, 3, false},
      {true, false, -1, true},  {false, true, -1, false},
  };
  Start();
  auto* rating = BriskRatingManager::Instance();
  ASSERT_NE(rating, nullptr);
  int tries = 0;
  for (const Case& c : cases) {
    capture.records.clear();
    // Called on the manager directly, which lets each row set bestScoreBeaten freely instead of
    // deriving it from stored scores.
    rating->NotifyShowRateBoxOpportunity(c.bestScoreBeaten, c.success, c.level);
    EXPECT_EQ(capture.Count("rating_opportunity"), 1);
    EXPECT_EQ(capture.Count("rating_tryShow"), c.tries ? 1 : 0) << c.bestScoreBeaten << c.success << c.level;
    tries += c.tries;
    // The prompt's count is cumulative while the captured records are cleared per row, so it is
    // compared with the running total, which ends at 2.
    EXPECT_EQ(services->ratePrompt.customEventCount(), tries);
  }
}

TEST_F(RatingTest, TheFifthWonGameAMinuteInAndOnlineAsksWithTheTexts) {
  Start();
  // One second past the 60 s limits, leaving the number of won games as the condition under test.
  Pass(61);
  for (int i = 0; i < 4; ++i) Game(10 + i, true);
  EXPECT_EQ(capture.Count("rating_show"), 0);
  EXPECT_FALSE(services->ratePrompt.IsDialogOpen());
  Game(1, false);  // a lost level is no opportunity to ask
  EXPECT_EQ(capture.Count("rating_tryShow"), 4);
  Game(20, true);
  EXPECT_EQ(capture.Count("rating_show"), 1);
  ASSERT_TRUE(services->ratePrompt.IsDialogOpen());
  std::vector<std::string> texts;
  for (auto* t : services->ratePrompt.dialog()->GetComponentsInChildren<engine::ui::Text>()) texts.push_back(t->text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Like the game?", "Please take a moment to rate us.", "Rate", "Later"}));
}

TEST_F(RatingTest, NotBeforeAMinuteAfterLaunchNorOffline) {
  Start();
  Pass(30);
  for (int i = 0; i < 5; ++i) Game(i, true);
  EXPECT_EQ(capture.Count("rating_show"), 0) << "30 s after launch";
  // After 30 + 31 = 61 s the delay is over and more than five wins are counted, so being offline
  // is all that holds the prompt back.
  services->options.reachability = engine::ENetworkReachability::NotReachable;
  Pass(31);
  Game(9, true);
  EXPECT_EQ(capture.Count("rating_show"), 0) << "offline";
  services->options.reachability = engine::ENetworkReachability::ReachableViaLocalAreaNetwork;
  Game(9, true);
  EXPECT_EQ(capture.Count("rating_show"), 1);
}

TEST_F(RatingTest, AfterLaterThePromptStaysAwayForADay) {
  Start();
  Pass(61);
  for (int i = 0; i < 5; ++i) Game(i, true);
  ASSERT_NE(DialogButton("Later"), nullptr);
  DialogButton("Later")->onClick.Invoke();
  Frame();
  // 86000 s is 400 s short of the 86400 s cooldown. The second Pass brings the wall clock to
  // exactly 86400 s after the click, where the prompt may show again.
  Pass(86000);
  Game(1, true);
  EXPECT_EQ(capture.Count("rating_show"), 1);
  Pass(400);
  Game(1, true);
  EXPECT_EQ(capture.Count("rating_show"), 2);
}

TEST_F(RatingTest, TheConstantsAreTheReleaseOnesUnlessADebugBuildAsksForDebugValues) {
  BriskSDK::Settings().debugRating = true;
#ifdef NDEBUG
  const bool debug = false;
#else
  const bool debug = true;
#endif
  EXPECT_EQ(BriskRatingManager::minimumGameCountBeforeRating(), debug ? 1 : 5);
  EXPECT_EQ(BriskRatingManager::delayAfterLaunchBeforeRatingInSeconds(), debug ? 0 : 60);
  EXPECT_EQ(BriskRatingManager::postponeCooldownBeforeRatingInSeconds(), debug ? 0 : 86400);
  // With the setting off, every build type must give the release value.
  BriskSDK::Settings().debugRating = false;
  EXPECT_EQ(BriskRatingManager::minimumGameCountBeforeRating(), 5);
}

TEST_F(RatingTest, ASecondRatingManagerWarnsAndGoesAway) {
  Start();
  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->AddComponent<BriskRatingManager>();
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_TRUE(extra->IsDestroyRequested());
  EXPECT_NE(BriskRatingManager::Instance()->gameObject(), extra);
}

}  // namespace
}  // namespace Brisk
