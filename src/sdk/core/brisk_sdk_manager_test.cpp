/*
 * Drives the SDK as a game would, through the start-up component and the BriskSDK facade, and
 * checks the outcome in the log, the captured events, the preference store and the services'
 * recorded calls. Tests of a running SDK set up consent or options first, then start the tree,
 * then let time pass with Run before looking at what was sent. One test deliberately starts
 * nothing, to pin down how the facade behaves without a tree. The last two tests need no tree:
 * they check how the two start-up flags are parsed and how the parsed options change the local
 * services.
 */
#include "sdk/core/brisk_sdk_manager.h"

#include <gtest/gtest.h>

#include "platform/core/event_log.h"
#include "platform/core/transform.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/main_thread_executer.h"
#include "sdk/core/sdk_startup_options.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using P = BriskPlayerPrefs;

class SdkStartUpTest : public testing::SdkTreeTest {
 protected:
  // Names come back in child order, so comparing the list checks the creation order as well as the
  // set of sub-managers.
  std::vector<std::string> ChildNames(engine::GameObject* root) {
    std::vector<std::string> names;
    for (engine::Transform* child : root->transform()->children()) names.push_back(child->gameObject()->name);
    return names;
  }
  engine::EventCapture capture;
};

TEST_F(SdkStartUpTest, TheTreeIsBuiltInItsOrderDetachedAndKeptAcrossSceneLoads) {
  engine::GameObject* parent = engine::GameObject::Create("SceneRoot");
  engine::GameObject* go = engine::GameObject::Create("BriskSDK");
  // The object starts under a parent so that the null parent checked below proves the detaching;
  // an object created at the root would pass without it.
  go->transform()->SetParent(parent->transform(), false);
  StartServices();
  // The checks follow with no frame in between, so the whole tree has to be built inside this
  // call.
  go->AddComponent<BriskSDKManager>();
  EXPECT_EQ(go->transform()->parent(), nullptr);
  EXPECT_EQ(ChildNames(go), (std::vector<std::string>{"BriskABTestManager", "BriskPrivacyManager",
                                                      "BriskAnalyticsManager", "BriskAdsManager", "BriskRatingManager",
                                                      "FirebaseManager", "BannerInsert"}));
  EXPECT_NE(MainThreadExecuter::Instance(), nullptr);

  // Each scene of the game holds a start-up component; reloading must not build anything twice.
  world.SetSceneLoader([](engine::World& w, const std::string&) {
    // Each load adds one more start-up component, which has to notice the first one and destroy
    // its own object.
    w.CreateGameObject("BriskSDK")->AddComponent<BriskSDKManager>();
  });
  // The pointer is kept to show that the same ads manager survives the loads, not that an equal
  // one was rebuilt.
  BriskAdsManager* ads = BriskAdsManager::Instance();
  for (int load = 0; load < 3; ++load) {
    world.RequestSceneLoad("game");
    Frame();
    Frame();
  }
  EXPECT_EQ(BriskSDKManager::Instance()->gameObject(), go);
  EXPECT_EQ(BriskAdsManager::Instance(), ads);
  // SceneRoot was the tree's former parent. Its absence shows that the loads really replaced the
  // scene, so the tree survived by being detached and persistent.
  EXPECT_EQ(world.FindObject("SceneRoot"), nullptr) << "the scene itself was reloaded";
  int trees = 0;
  // Adds one for each root of that name, so a duplicate that failed to destroy itself would make
  // the sum 2 or more.
  for (engine::GameObject* root : world.RootObjects()) trees += root->name == "BriskSDK";
  EXPECT_EQ(trees, 1);
  EXPECT_EQ(ChildNames(go).size(), 7u);
}

TEST_F(SdkStartUpTest, TheLaunchLogIsPrintedInMessagesOfAtMost500Characters) {
  StartSdk();
  EXPECT_TRUE(log.Contains(std::string("BriskSDK ") + std::string(BriskSDK::version) + "\nServices: consent, "
                           "advertisements (banner, interstitial, rewarded), analytics, attribution, A/B cohorts, "
                           "rating prompt\nConfiguration: sdk/BriskSDKSettings.json, sdk/BriskSDKSampleAppConfig.xml\n"
                           "Account identifiers and keys come from the configuration and are never printed."));

  // Sizes are picked around the limit of 500: a, a newline and b make 300 + 1 + 199 = 500, while
  // adding another newline and c would make 701.
  const std::string a(300, 'a'), b(199, 'b'), c(200, 'c'), d(1100, 'd');
  // Empty text gives no message at all, not one empty message.
  EXPECT_EQ(BriskSDKManager::GatherLaunchLog(""), std::vector<std::string>{});
  EXPECT_EQ(BriskSDKManager::GatherLaunchLog(a + "\n" + b + "\n" + c),
            (std::vector<std::string>{a + "\n" + b, c}))
      << "300 + 1 + 199 fits exactly; the next line starts a new message";
  // The carriage return is dropped, and the newline at the end adds no empty line to the message.
  EXPECT_EQ(BriskSDKManager::GatherLaunchLog("x\r\ny\n"), std::vector<std::string>{"x\ny"});
  // 1100 characters are cut at 500 and 1000, leaving a last piece of 100.
  EXPECT_EQ(BriskSDKManager::GatherLaunchLog(d), (std::vector<std::string>{d.substr(0, 500), d.substr(500, 500),
                                                                           d.substr(1000)}));
}

TEST_F(SdkStartUpTest, AGameEndIsReportedOncePerStartAndKeepsTheBestScoreUnderTheSdksKey) {
  Welcomed();
  StartSdk();
  std::vector<std::string> seen;
  engine::Subscription started = BriskSDK::onGameStart.Subscribe([&](int level) { seen.push_back("start " + std::to_string(level)); });
  engine::Subscription ended = BriskSDK::onGameEnd.Subscribe([&](int score, bool success, int level) {
    seen.push_back("end " + std::to_string(score) + " " + (success ? "won" : "lost") + " " + std::to_string(level));
  });
  BriskSDK::NotifyGameStart(3);
  BriskSDK::NotifyGameEnd(120, true);
  BriskSDK::NotifyGameEnd(500, true);  // the same game, reported twice
  // NotifyGameEnd takes no level: the 3 is remembered from the start. The second end finds no game
  // running, so it raises no event and its 500 never becomes the best score.
  EXPECT_EQ(seen, (std::vector<std::string>{"start 3", "end 120 won 3"}));
  // Read straight from the store with -1 as the fallback, so a key that was never written cannot
  // pass for a score.
  EXPECT_EQ(store->GetInt("BriskSDK_BestScore", -1), 120);
  EXPECT_EQ(BriskSDK::BestScore(), 120);
  EXPECT_EQ(capture.Count("game_end"), 1);

  // An equal score beats nothing: in endless play only a beaten best is worth a rating try.
  capture.records.clear();
  BriskSDK::NotifyGameStart(-1);
  BriskSDK::NotifyGameEnd(120, false);
  // The best is 120 from the game above, so 120 makes no rating try and 121 below makes exactly
  // one.
  EXPECT_EQ(capture.Count("rating_tryShow"), 0);
  BriskSDK::NotifyGameStart(-1);
  BriskSDK::NotifyGameEnd(121, false);
  EXPECT_EQ(capture.Count("rating_tryShow"), 1);
  EXPECT_EQ(BriskSDK::BestScore(), 121);
  EXPECT_EQ(BriskSDK::currentLevel.get(), -1);
}

TEST_F(SdkStartUpTest, BeforeTheTreeExistsTheFacadeLogsAndDoesNothing) {
  bool called = false;
  BriskSDK::ShowBanner();
  BriskSDK::HideBanner();
  BriskSDK::NotifyInterstitialOpportunity();
  BriskSDK::NotifyRewardedOpportunityStart("continue");
  // The callback is not run at all, not even with false, so a caller gets no answer from a request
  // made this early.
  BriskSDK::ShowRewarded("continue", [&](bool) { called = true; });
  BriskSDK::NotifyRewardedOpportunityEnd("continue");
  BriskSDK::TrackEvent("skin_bought", {{"skin", "red"}});
  BriskSDK::NotifyGameStart(1);
  BriskSDK::NotifyGameEnd(10, true);
  BriskSDK::ShowPrivacySettings();
  EXPECT_FALSE(called);
  EXPECT_FALSE(BriskSDK::IsRewardedAvailable());
  EXPECT_EQ(BriskSDK::ABTestCohortVariantIndex(), -1);
  // The game end reported above with 10 points stored nothing.
  EXPECT_EQ(BriskSDK::BestScore(), 0);
  EXPECT_EQ(BriskSDK::AdsManager(), nullptr);
  EXPECT_TRUE(log.Contains("BriskSDK : ShowRewarded : The SDK is not running"));
}

TEST_F(SdkStartUpTest, AfterAcceptTheSessionStartLeavesFirstThenTheGamesStartAndEnd) {
  StartSdk();
  Run(5);
  // Time passes with the welcome unanswered, and no analytics event may leave in that time.
  EXPECT_EQ(AnalyticsEventNames(), std::vector<std::string>{});
  // A fatal check, because the next line uses the pointer.
  ASSERT_NE(Welcome(), nullptr);
  Welcome()->AnswerForPlayer(true);
  Run(1);
  BriskSDK::NotifyGameStart(1);
  Run(1);
  BriskSDK::TrackEvent("skin_bought", {{"skin", "red"}});
  BriskSDK::NotifyGameEnd(42, true);
  Run(1);
  std::vector<std::string> progress;
  for (const std::string& name : AnalyticsEventNames()) {
    // rfind(prefix, 0) == 0 is a starts-with test. Other analytics events are filtered out so that
    // they cannot disturb the order being compared.
    if (name.rfind("brisksdk_", 0) == 0 || name.rfind("game_", 0) == 0 || name.rfind("x_", 0) == 0) {
      progress.push_back(name);
    }
  }
  // The game's own event leaves with "x_" in front of its name, which keeps it apart from the
  // SDK's events.
  EXPECT_EQ(progress, (std::vector<std::string>{"brisksdk_session_start", "game_start", "x_skin_bought", "game_end"}));
}

TEST_F(SdkStartUpTest, ARefusedConsentSendsNoAnalyticsAndOnlyNonPersonalisedAdRequests) {
  // Applied before the start so that the refusal is already in place when consent is asked for;
  // the test never answers the welcome itself.
  ApplySdkStartupOptions({.consent = EConsentAnswer::Refuse}, serviceOptions, /*interactive=*/true);
  StartSdk();
  Run(2);
  BriskSDK::NotifyGameStart(1);
  BriskSDK::NotifyInterstitialOpportunity();
  BriskSDK::NotifyGameEnd(7, false);
  Run(2);
  // A refusal is an answer too: it counts as welcomed.
  EXPECT_TRUE(BriskPrivacyManager::HasBeenWelcomed());
  EXPECT_EQ(CountCalls("analytics.log_event"), 0);
  EXPECT_EQ(CountCalls("social.activate_app"), 0);
  EXPECT_GT(CountCalls("mediation.load"), 0) << "advertisements run, without personal data";
  EXPECT_EQ(services->mediation.hasUserConsent(), false);
  EXPECT_EQ(services->mediation.doNotSell(), true);
  EXPECT_FALSE(services->analytics.collectionEnabled());
}

TEST_F(SdkStartUpTest, QuittingBeforeTheWelcomeIsAnsweredEndsNoSession) {
  StartSdk();
  world.Quit();
  // The session has not started before consent is answered, so quitting has nothing to end. The
  // log is searched as well as the captured events.
  EXPECT_EQ(capture.Count("brisksdk_session_end"), 0);
  EXPECT_FALSE(log.ContainsPart("brisksdk_session_end"));
}

TEST(SdkStartupOptionsTest, TheTwoFlagsParseTheirValuesOnly) {
  std::string error;
  auto options = SdkStartupOptions::Parse("fail", "accept", error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->ads, engine::EAdsAnswer::Fail);
  EXPECT_EQ(options->consent, EConsentAnswer::Accept);
  // "watch" is a valid ads answer, so the error must come from the consent value.
  EXPECT_FALSE(SdkStartupOptions::Parse("watch", "yes", error));
  EXPECT_EQ(error, "--consent must be accept, refuse or ask, not 'yes'");
  // An empty value is an error, not a request for the default.
  EXPECT_FALSE(SdkStartupOptions::Parse("", "ask", error));
  EXPECT_EQ(error, "--ads must be watch, refuse, fail or none, not ''");
}

TEST(SdkStartupOptionsTest, AHeadlessRunGetsScriptedAnswersAndSettledFramesAndAWindowGetsThePlayersTaps) {
  // The applied options are class-wide state, and this test has no fixture to clear what an
  // earlier test left behind.
  engine::ClassWide::ResetAll();
  engine::LocalServicesOptions headless, window;
  ApplySdkStartupOptions({.ads = engine::EAdsAnswer::Refuse}, headless, /*interactive=*/false);
  EXPECT_TRUE(headless.mediation.scriptedPlayer);
  EXPECT_TRUE(headless.mediation.settleEachFrame);
  EXPECT_EQ(headless.mediation.deliveryJitterSeconds, 0);
  EXPECT_EQ(headless.mediation.answer, engine::EAdsAnswer::Refuse);
  EXPECT_EQ(headless.ratePrompt.scriptedAnswer, engine::ERatePromptAnswer::Later);
  EXPECT_FALSE(headless.openLinksInSystem);
  ApplySdkStartupOptions({.consent = EConsentAnswer::Accept}, window, /*interactive=*/true);
  EXPECT_FALSE(window.mediation.scriptedPlayer);
  EXPECT_GT(window.mediation.deliveryJitterSeconds, 0);
  EXPECT_TRUE(window.openLinksInSystem);
  // The second call replaced the options of the first; they are kept for the whole process, not
  // per services object.
  EXPECT_EQ(CurrentSdkStartupOptions().consent, EConsentAnswer::Accept);
  engine::ClassWide::ResetAll();
  EXPECT_EQ(CurrentSdkStartupOptions().consent, EConsentAnswer::Ask);
}

}  // namespace
}  // namespace Brisk
