// The SDK caller on the real SDK tree and the local mediation stand-in: rewarded advertisements
// through AdsManager, late answers, interstitial pacing in the event log, banners; the game's
// progress reports; the privacy settings button.
#include "sdk/game_side/sdk_caller/brisk_sdk_ads_caller.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game_flow/continue/continue_manager.h"
#include "game_flow/game.h"
#include "game_flow/game_flow_components.h"
#include "game_flow/level_manager.h"
#include "game_flow/score_manager.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/services/local_ad_panel.h"
#include "platform/ui/selectable.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/privacy_pop_ups.h"
#include "sdk/core/sdk_test_support.h"
#include "sdk/game_side/ads_entry/ads_caller_selector.h"
#include "sdk/game_side/ads_entry/ads_entry_components.h"
#include "sdk/game_side/ads_entry/ads_manager.h"
#include "sdk/game_side/sdk_caller/brisk_sdk_track_events.h"
#include "sdk/game_side/sdk_caller/privacy.h"
#include "sdk/game_side/sdk_caller/sdk_caller_components.h"

namespace BriskGameSide {
namespace {

using Brisk::BriskSDK;
using engine::EMediationAdFormat;
using GameFramework::Game;

// The game side of a returning player who accepted everything: the SDK tree runs, and the scene
// holds an AdsManager whose caller is the SDK caller, selected as the snowball scene does.
class SdkCallerTest : public Brisk::testing::SdkTreeTest {
 protected:
  // The base fixture is constructed first; the game-side component types are then registered
  // before a test creates any of them.
  SdkCallerTest() {
    GameFramework::RegisterGameFlowComponents();
    UniAds::RegisterAdsEntryComponents();
    RegisterSdkCallerComponents();
  }

  // Starts the SDK first and builds the scene afterwards, so the caller is initialised against a
  // running SDK. Tests that need the state before the SDK runs build the scene themselves.
  void StartGameSide() {
    Welcomed();
    StartSdk();
    // The zero point for RunTo, whose seconds count from here and not from the clock's own zero.
    initializedAt = Brisk::BriskClock::ElapsedSeconds();
    ads = engine::GameObject::Create("Ads")->AddComponent<UniAds::AdsManager>();
    auto* go = engine::GameObject::Create("BriskSDK Ads Caller");
    caller = go->AddComponent<BriskSDKAdsCaller>();
    // The selector sits on the caller's object and makes it the manager's caller, so the tests
    // need no Select() of their own.
    go->AddComponent<UniAds::AdsCallerSelector_Always>();
  }
  // Gives up after 40 frames. A failed ASSERT_TRUE marks the test as failed but returns only from
  // this helper, so the lines after the call still run.
  void WaitForRewarded() {
    for (int i = 0; i < 40 && !BriskSDK::IsRewardedAvailable(); ++i) Frame();
    ASSERT_TRUE(BriskSDK::IsRewardedAvailable());
  }
  // Takes a point in time, not a duration: RunTo(40) after RunTo(10) runs about 30 seconds more.
  // The 1e-6 absorbs rounding in the clock, so 9.9999999 counts as 10 and no extra frame runs.
  void RunTo(double secondsAfterStart) {
    while (Brisk::BriskClock::ElapsedSeconds() - initializedAt < secondsAfterStart - 1e-6) Frame();
  }
  // Watches the open rewarded advertisement to its end.
  void WatchRewarded() {
    Run(3.5);
    services->mediation.panel(EMediationAdFormat::Rewarded)->PressClose();
    // Leaves frames after the close press in which the answer can be delivered.
    Run(1);
  }

  engine::EventCapture events;
  UniAds::AdsManager* ads = nullptr;
  BriskSDKAdsCaller* caller = nullptr;
  double initializedAt = 0;
};

TEST_F(SdkCallerTest, ARewardedAdvertisementGoesThroughTheEntryToTheStandInAndAnswersOnce) {
  std::vector<bool> heard;
  // Subscribed before the SDK starts, because the change to available is announced once; a
  // listener added after WaitForRewarded would have missed it.
  engine::Subscription listening = UniAds::AdsManager::onRewardedAvailable.Subscribe([&](bool a) { heard.push_back(a); });
  StartGameSide();
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : Initialize"));
  ASSERT_EQ(ads->Caller(), caller);
  WaitForRewarded();
  EXPECT_EQ(heard, std::vector<bool>{true}) << "the SDK's availability reaches the game's listeners";

  // Drops the start-up lines, so the log checks below can match only what these requests write.
  log.Clear();
  EXPECT_TRUE(ads->RewardedAdAvailable());
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : RewardedAdAvailable : rewardedAvailable = True"));

  // Passed as the owner of the request; it stays alive here, so the answer may be delivered.
  auto* offer = engine::GameObject::Create("Continue Offer");
  std::vector<bool> answers;
  ads->NotifyRewardedOpportunityStart("continue");
  ads->ShowRewardedAd("continue", [&](bool success) { answers.push_back(success); }, offer);
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : NotifyRewardedOpportunityStart"));
  EXPECT_TRUE(log.Contains("AdsManager : ShowRewardedAd"));
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : ShowRewardedAd : rewardedAdId = continue"));
  EXPECT_TRUE(answers.empty()) << "the answer comes when the advertisement ends";
  WatchRewarded();
  EXPECT_EQ(answers, std::vector<bool>{true});
  // Gives a second answer time to turn up; the list must still hold one entry.
  Run(10);
  EXPECT_EQ(answers, std::vector<bool>{true}) << "exactly once";
  ASSERT_EQ(events.Count("rewardedAnswer"), 1);
  EXPECT_EQ(*events.Last("rewardedAnswer")->Find("caller_id"), engine::EventValue("continue"));
}

TEST_F(SdkCallerTest, AnAnswerAfterTheOfferWasReloadedAwayIsDropped) {
  StartGameSide();
  WaitForRewarded();
  auto* offer = engine::GameObject::Create("Continue Offer");
  bool answered = false;
  ads->ShowRewardedAd("continue", [&](bool) { answered = true; }, offer);
  // The owner goes while the advertisement is still open, so the answer produced by WatchRewarded
  // has nobody to reach.
  engine::Object::Destroy(offer);
  WatchRewarded();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(Brisk::BriskAdsManager::Instance()->IsRewardedPending()) << "the SDK is free for the next offer";
}

// Three opportunities, three records: at 10 seconds the pacing refuses, at 40 it allows, and one
// frame after that it refuses again. A refused opportunity is recorded too, with "shown" false.
TEST_F(SdkCallerTest, EachInterstitialOpportunityJoinsTheEventLogWithWhetherThePacingLetItShow) {
  StartGameSide();
  RunTo(10);
  ads->NotifyInterstitialPlacementOpportunity();
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : ShowInterstitial"));
  ASSERT_EQ(events.Count("interstitialOpportunity"), 1);
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(false)) << "too early";

  RunTo(40);
  // Asserted first, so that a false "shown" below would point to the pacing and not to an
  // advertisement that had not loaded.
  ASSERT_TRUE(Brisk::BriskAdsManager::Instance()->isInterstitialAvailable());
  ads->NotifyInterstitialPlacementOpportunity();
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(true));
  Frame();
  EXPECT_TRUE(services->mediation.panel(EMediationAdFormat::Interstitial)->IsOpen());

  ads->NotifyInterstitialPlacementOpportunity();
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(false)) << "one just showed";
  EXPECT_EQ(events.Count("interstitialOpportunity"), 3);
}

// Builds the same scene as StartGameSide but leaves out Welcomed() and StartSdk(), so the requests
// meet a facade with no SDK behind it.
TEST_F(SdkCallerTest, BeforeTheSdkRunsNothingIsAvailableAndNothingShows) {
  ads = engine::GameObject::Create("Ads")->AddComponent<UniAds::AdsManager>();
  auto* go = engine::GameObject::Create("BriskSDK Ads Caller");
  go->AddComponent<BriskSDKAdsCaller>();
  go->AddComponent<UniAds::AdsCallerSelector_Always>();
  bool answered = false;
  EXPECT_FALSE(ads->RewardedAdAvailable());
  // No owner is named, so the missing answer cannot be due to an owner that has gone.
  ads->ShowRewardedAd("skip_button", [&](bool) { answered = true; });
  ads->NotifyInterstitialPlacementOpportunity();
  Run(2);
  EXPECT_FALSE(answered);
  // The opportunity is recorded even though no SDK runs.
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(false));
}

TEST_F(SdkCallerTest, BannerRequestsLogTheirLineAndReachTheSdk) {
  StartGameSide();
  // Goes first because it clears autoShowBannerAtStart; the flag's return to true further down can
  // then only come from ShowBanner.
  caller->DestroyBanner();
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : DestroyBanner"));
  EXPECT_FALSE(Brisk::BriskAdsManager::Instance()->autoShowBannerAtStart);
  // The argument reaches the log line as False but does not hide the banner: the flag still
  // becomes true.
  caller->ShowBanner(false);
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : ShowBanner : False"));
  EXPECT_TRUE(Brisk::BriskAdsManager::Instance()->autoShowBannerAtStart) << "the banner always shows";
  caller->DestroyInterstitial();
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : DestroyInterstitial"));

  // Selecting no caller makes the manager terminate the one it had.
  ads->Select(nullptr);
  EXPECT_TRUE(log.Contains("BriskSDKAdsCaller : Terminate"));
}

// ---- game progress --------------------------------------------------------------------------

class TrackEventsTest : public SdkCallerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Takes leveling as an argument instead of reading GetParam(), because the TEST_F tests below
  // share this fixture and have no parameter.
  void StartGame(bool leveling) {
    Welcomed();
    StartSdk();
    // Set in both modes, so that a reported -1 in endless play shows that the stored index 7 was
    // passed over.
    GameFramework::LevelManager::SetLevelIndex_RawAndContinuous(7);
    game = engine::GameObject::Create("Game")->AddComponent<Game>(
        [](Game& g) { g.restartMode = GameFramework::EGameRestartMode::ManagedRestart; });
    auto* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<GameFramework::LevelManager>([&](GameFramework::LevelManager& m) { m.leveling = leveling; });
    score = managers->AddComponent<GameFramework::ScoreManager>();
    managers->AddComponent<BriskSDKTrackEvents>();
    // The first load belongs to the setup; the tests begin with no start and no end reported.
    game->CallFirstLoadGame();
  }

  std::vector<int> starts;
  std::vector<std::tuple<int, bool, int>> ends;  // score, success, level
  // Listens to the SDK's own events, so the lists hold what remains after it has ignored repeated
  // ends. The subscriptions are declared after the lists and are therefore destroyed before them.
  engine::Subscription s1 = BriskSDK::onGameStart.Subscribe([this](int level) { starts.push_back(level); });
  engine::Subscription s2 = BriskSDK::onGameEnd.Subscribe(
      [this](int s, bool success, int level) { ends.emplace_back(s, success, level); });
  Game* game = nullptr;
  GameFramework::ScoreManager* score = nullptr;
};

TEST_P(TrackEventsTest, AConfirmedGameOverIsAFailureInLevelledPlayAndANormalEndInEndlessPlay) {
  const bool leveling = GetParam();
  StartGame(leveling);
  const int level = leveling ? 7 : -1;
  game->GameStart();
  EXPECT_EQ(starts, std::vector<int>{level});
  score->AddScore(12);
  game->GameOver();
  EXPECT_TRUE(ends.empty()) << "a game over can still be continued";
  GameFramework::ContinueManager::onGameOverConfirmed.Invoke();
  // With leveling on this is {12, false, 7}, with leveling off {12, true, -1}.
  EXPECT_EQ(ends, (std::vector<std::tuple<int, bool, int>>{{12, !leveling, level}}));

  // The end of the restart's load reports once more, but this game already has its end, so the
  // count stays at 1.
  game->Restart();
  EXPECT_EQ(ends.size(), 1u) << "one end per start";
}

INSTANTIATE_TEST_SUITE_P(Leveling, TrackEventsTest, ::testing::Bool());

TEST_F(TrackEventsTest, ALevelEndAndAnInterludeEndTheGameAndTheInterludesEndStartsTheNext) {
  StartGame(true);
  game->GameStart();
  game->Interlude();
  game->InterludeEnd();
  // The 3 points come after the interlude, so the first end carries a score of 0 and the second a
  // score of 3: each end reads the score when it is reported.
  score->AddScore(3);
  game->LevelCompleted(true);
  EXPECT_EQ(starts, (std::vector<int>{7, 7}));
  EXPECT_EQ(ends, (std::vector<std::tuple<int, bool, int>>{{0, true, 7}, {3, true, 7}}));
}

TEST_F(TrackEventsTest, AGameLeftWithoutAnEndIsReportedWhenItsLoadEnds) {
  StartGame(true);
  game->GameStart();
  score->AddScore(5);
  // The end is reported from OnLoadGameEnd, so the expected 5 also requires that the abandoned
  // game's score is still in place at that moment; a reset earlier in the load would give 0.
  game->Restart();  // the restart button during play
  EXPECT_EQ(ends, (std::vector<std::tuple<int, bool, int>>{{5, false, 7}}));
  game->Restart();  // from the cover: nothing was started
  EXPECT_EQ(ends.size(), 1u);
}

// ---- privacy ----------------------------------------------------------------------------------

TEST_F(SdkCallerTest, ThePrivacyButtonOpensTheSdksSettingsPopUp) {
  Welcomed();
  StartSdk();
  auto* glue = engine::GameObject::Create("Privacy");
  // Created before the caller, which looks for the manager only in its Awake.
  auto* manager = glue->AddComponent<PrivacyManager>();
  auto* sdkCaller = engine::GameObject::Create("Privacy Caller")->AddComponent<BriskSDKPrivacyCaller>();
  EXPECT_EQ(manager->Caller(), sdkCaller) << "a caller registers itself at creation";
  auto* buttonObject = engine::GameObject::Create("Privacy Settings Button");
  auto* button = buttonObject->AddComponent<engine::ui::Button>();
  buttonObject->AddComponent<ShowPrivacySettingsButton>();

  Brisk::PrivacySettingsPopUp* settings = Brisk::BriskPrivacyManager::Instance()->settingsPopUp.get();
  ASSERT_NE(settings, nullptr);
  // Checked before the click, so that the open pop-up afterwards is the click's doing.
  ASSERT_FALSE(settings->IsOpen());
  button->onClick.Invoke();
  EXPECT_TRUE(settings->IsOpen());
}

TEST_F(SdkCallerTest, WithoutAPrivacyManagerTheButtonDoesNothing) {
  auto* buttonObject = engine::GameObject::Create("Privacy Settings Button");
  auto* button = buttonObject->AddComponent<engine::ui::Button>();
  buttonObject->AddComponent<ShowPrivacySettingsButton>();
  // This caller finds no manager to register with, so the click stops at the button although a
  // caller exists.
  engine::GameObject::Create("Privacy Caller")->AddComponent<BriskSDKPrivacyCaller>();
  button->onClick.Invoke();
  EXPECT_FALSE(log.ContainsPart("ShowPrivacySettings"));
}

}  // namespace
}  // namespace BriskGameSide
