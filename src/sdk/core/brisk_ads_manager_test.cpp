/*
 * Runs the ads manager inside a simulated SDK and checks what each ad step records, stores and
 * answers. A test usually fills the service options first, then calls StartAds, which boots the
 * SDK and notes the initialisation time, and then advances frames and presses panel buttons as a
 * player would. Results are read from the captured events, the log, the stored counters and the
 * manager's own fields. Service options must be set before StartAds to shape the first loads.
 * Times in the pacing test count from initialisation, because the pacing clocks start there.
 */
#include "sdk/core/brisk_ads_manager.h"

#include <gtest/gtest.h>

#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/services/local_ad_panel.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/mediation_manager.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using engine::EMediationAdFormat;
using P = BriskPlayerPrefs;

// The SDK tree of a returning player who accepted everything: advertisements start at the first
// frame.
class AdsTest : public testing::SdkTreeTest {
 protected:
  // The assertions return only from this helper, not from the calling test, so a failed start is
  // reported here and the test body still goes on.
  void StartAds() {
    Welcomed();
    StartSdk();
    ads = BriskAdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->IsInitialized());
    // Read straight after the start, so that RunTo measures from practically the same moment as
    // the manager's own clocks.
    initializedAt = BriskClock::ElapsedSeconds();
  }
  // Runs until `seconds` after the ads manager's initialisation.
  void RunTo(double seconds) {
    while (BriskClock::ElapsedSeconds() - initializedAt < seconds - 1e-6) Frame();
  }
  // Keeps the order of recording and any repeats, so comparing the result with a list checks both
  // the sequence and the number of events.
  std::vector<std::string> Names(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& n : capture.Names()) {
      // Searching backwards from position 0 can match only at the very start, so a name that
      // merely contains the prefix further on is left out.
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    return out;
  }
  // The result can be null, so a test that is not sure a panel exists has to check it before use.
  engine::LocalAdPanel* Panel(EMediationAdFormat format) { return services->mediation.panel(format); }
  void WaitForRewarded() {
    // The loop is bounded: if no rewarded ad ever loads, the assertion below fails instead of the
    // test hanging.
    for (int i = 0; i < 40 && !BriskSDK::IsRewardedAvailable(); ++i) Frame();
    ASSERT_TRUE(BriskSDK::IsRewardedAvailable());
  }

  engine::EventCapture capture;
  BriskAdsManager* ads = nullptr;
  double initializedAt = 0;
};

// The delay is a static function of the settings and the cohort, so this test needs no ads manager
// and no started SDK. The rows also fix the precedence: cohort 1 gives 5 even with the override at
// 45, while a cohort counts for nothing when the test is disabled. A fractional setting is cut,
// not rounded: 12.9 gives 12.
TEST_F(AdsTest, TheInterstitialDelayComesFromTheTestCohortOrTheSettings) {
  struct Case {
    bool abTest;
    EABTestType type;
    int cohort;
    bool override;
    float setting;
    int delay;
  };
  const Case cases[] = {
      {false, EABTestType::Mediation, 1, false, 45, 30},  // no test, no override
      {false, EABTestType::Mediation, -1, true, 45, 45},  // override
      {true, EABTestType::Mediation, 1, true, 45, 5},
      {true, EABTestType::Mediation, 2, false, 45, 15},
      {true, EABTestType::Mediation, 0, false, 45, 30},  // the control group keeps the default
      {true, EABTestType::Custom, 1, false, 45, 30},     // a custom test does not touch ads
      {false, EABTestType::Mediation, -1, true, 12.9f, 12},
  };
  engine::GameObject* go = engine::GameObject::Create("BriskABTestManager");
  auto* abTest = go->AddComponent<BriskABTestManager>();
  for (const Case& c : cases) {
    BriskSDKSettings& s = BriskSDK::Settings();
    s.enableAbTest = c.abTest;
    s.abTestType = c.type;
    s.overrideDefaultMediationParameters = c.override;
    s.delayBetweenInterstitial = c.setting;
    // The cohort is written directly, which bypasses any drawing or storing of a cohort and makes
    // every row independent of the one before.
    abTest->currentCohortIndex = c.cohort;
    EXPECT_EQ(BriskAdsManager::InterstitialDelay(), c.delay) << c.abTest << " " << c.cohort << " " << c.override;
  }
}

TEST_F(AdsTest, PacingAt10_40_60And95SecondsAfterInitialisation) {
  // The interstitial only becomes ready 45 s in, so the first opportunities find none.
  serviceOptions.mediation.loadDelayMinSeconds = serviceOptions.mediation.loadDelayMaxSeconds = 45;
  StartAds();

  RunTo(10);
  // Cleared before each opportunity, so that the list compared next holds only what this one call
  // caused.
  capture.records.clear();
  ads->NotifyInterstitialOpportunity();
  EXPECT_EQ(Names("interstitial"), std::vector<std::string>{"interstitial_opportunity"});
  EXPECT_TRUE(log.Contains("BriskAdsManager : NotifyInterstitialOpportunity : Interstitial can only be displayed "
                           "every 30s. Time since last interstitial : 10s."));

  RunTo(40);
  capture.records.clear();
  // A trigger that finds no ad must leave this clock alone; if it moved to 40 s, the opportunity
  // at 60 s would be only 20 s later and would be refused.
  const double lastShown = ads->lastInterstitialTime;
  ads->NotifyInterstitialOpportunity();
  // At 40 s the 30 s delay has passed, so all the analytics steps are recorded although no ad is
  // loaded; the trigger then carries available = false.
  EXPECT_EQ(Names("interstitial"), (std::vector<std::string>{"interstitial_opportunity", "interstitial_ideal",
                                                             "interstitial_potential", "interstitial_trigger"}));
  EXPECT_EQ(*capture.Last("interstitial_trigger")->Find("available"), engine::EventValue(false));
  EXPECT_EQ(*capture.Last("interstitial_trigger")->Find("network"), engine::EventValue("ReachableViaLocalAreaNetwork"));
  EXPECT_EQ(ads->lastInterstitialTime, lastShown) << "nothing was shown";

  RunTo(60);
  ASSERT_TRUE(ads->isInterstitialAvailable());
  capture.records.clear();
  ads->NotifyInterstitialOpportunity();
  // The start is reported by the adapter rather than by the call itself, so one frame runs before
  // the events are compared.
  Frame();
  // 20 s since the potential clock: at least half the delay, so it counts again.
  EXPECT_EQ(Names("interstitial"), (std::vector<std::string>{"interstitial_opportunity", "interstitial_potential",
                                                             "interstitial_trigger", "interstitial_start"}));
  EXPECT_EQ(*capture.Last("interstitial_trigger")->Find("available"), engine::EventValue(true));
  EXPECT_EQ(P::GetInt(P::TOTAL_INTERSTITIAL_COUNT), 1);

  RunTo(70);
  ASSERT_TRUE(Panel(EMediationAdFormat::Interstitial)->IsOpen());
  // Closing restarts the delay. At 95 s only 95 - 70.25 = 24.75 s have passed, so nothing is
  // triggered; counted from the show at 60 s it would be 35 s and an ad would appear.
  Panel(EMediationAdFormat::Interstitial)->PressClose();
  Frame();  // the close is handled at t = 70.25
  RunTo(95);
  capture.records.clear();
  log.Clear();
  ads->NotifyInterstitialOpportunity();
  // The ideal clock last moved at 40 s, 55 s ago, so this opportunity counts as ideal even though
  // the pacing refuses to show an ad.
  EXPECT_EQ(Names("interstitial"), (std::vector<std::string>{"interstitial_opportunity", "interstitial_ideal",
                                                             "interstitial_potential"}));
  EXPECT_TRUE(log.ContainsPart("Time since last interstitial : 24.75s.")) << ::testing::PrintToString(log.Lines());
}

TEST_F(AdsTest, AFailureStreakIsReportedOnceAndRetriedEveryThreeSecondsUntilALoadSucceeds) {
  serviceOptions.mediation.answer = engine::EAdsAnswer::Fail;
  StartAds();
  Run(9.5);
  // Requests at 0, 4 and 8 s (each fails 1 s later and is retried 3 s after that).
  int loads = 0;
  // Counts the raw load calls in the outbox, because the analytics events are recorded once per
  // streak and would hide the retries.
  for (const testing::json& line : Outbox()) loads += line["call"] == "load" && line["format"] == "interstitial";
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(capture.Count("interstitial_request"), 1);
  ASSERT_EQ(capture.Count("interstitial_fetch"), 1);
  EXPECT_EQ(*capture.Last("interstitial_fetch")->Find("success"), engine::EventValue(false));
  EXPECT_EQ(*capture.Last("interstitial_fetch")->Find("error"), engine::EventValue("204"));
  EXPECT_EQ(capture.Count("rewarded_fetch"), 1);
  EXPECT_TRUE(ads->isInterstitialFailed);

  // The services are already running, so the answer is changed on them. The next retry is due at
  // 12 s, inside the 4 s run from 9.5 s, and its success ends the streak with a second fetch
  // event.
  services->options.mediation.answer = engine::EAdsAnswer::Watch;
  Run(4);
  ASSERT_EQ(capture.Count("interstitial_fetch"), 2);
  EXPECT_EQ(*capture.Last("interstitial_fetch")->Find("success"), engine::EventValue(true));
  EXPECT_FALSE(ads->isInterstitialFailed);
  EXPECT_TRUE(ads->isInterstitialAvailable());
}

// The rewarded answer for each way the reward can come, with the 5 s wait after the close.
struct RewardCase {
  engine::ERewardTiming timing;
  // Matters only for AfterClose; the other timings pass 0.
  float delayAfterClose;
  bool success;
  double answeredAfterClose;  // seconds
};

class RewardTimingTest : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

// The answer is bracketed by half a second on either side: for an expected 5 s the list must be
// empty at 4.5 s and filled by 5.5 s. The last 10 s catch a second answer, such as the reward that
// arrives 6 s after the close, when the 5 s wait has already answered false.
TEST_P(RewardTimingTest, TheAnswerComesOnceWhateverTheRewardsTiming) {
  const RewardCase& c = GetParam();
  serviceOptions.mediation.rewardTiming = c.timing;
  serviceOptions.mediation.rewardDelayAfterCloseSeconds = c.delayAfterClose;
  StartAds();
  WaitForRewarded();

  std::vector<bool> answers;
  BriskSDK::ShowRewarded("continue", [&](bool success) { answers.push_back(success); });
  Run(3.5);  // the countdown
  Panel(EMediationAdFormat::Rewarded)->PressClose();
  // For the case answered after 0.5 s this runs for 0 s, so the check falls directly after the
  // press.
  Run(c.answeredAfterClose - 0.5);
  EXPECT_TRUE(answers.empty()) << "too early";
  Run(1);
  EXPECT_EQ(answers, std::vector<bool>{c.success});
  Run(10);
  EXPECT_EQ(answers, std::vector<bool>{c.success}) << "never twice";
  EXPECT_EQ(capture.Count("rewarded_end"), 1);
  EXPECT_EQ(P::GetInt(P::TOTAL_REWARDED_COUNT), 1);
}

INSTANTIATE_TEST_SUITE_P(Timings, RewardTimingTest,
                         ::testing::Values(RewardCase{engine::ERewardTiming::BeforeClose, 0, true, 0.5},
                                           RewardCase{engine::ERewardTiming::AfterClose, 2, true, 2},
                                           RewardCase{engine::ERewardTiming::AfterClose, 6, false, 5},
                                           RewardCase{engine::ERewardTiming::Never, 0, false, 5}));

TEST_F(AdsTest, AnEarnedRewardHoldsBackTheNextInterstitial) {
  StartAds();
  RunTo(40);
  WaitForRewarded();
  // At 40 s the initial delay is over and an interstitial is ready, so the rewarded ad is the only
  // thing left that can hold it back.
  ASSERT_TRUE(ads->isInterstitialAvailable());
  BriskSDK::ShowRewarded("multiply_money", [](bool) {});
  Run(3.5);
  Panel(EMediationAdFormat::Rewarded)->PressClose();
  Run(0.5);
  capture.records.clear();
  ads->NotifyInterstitialOpportunity();
  EXPECT_EQ(capture.Count("interstitial_trigger"), 0);
  // The panel may not exist at all if no interstitial was ever opened, hence the null check first.
  EXPECT_FALSE(Panel(EMediationAdFormat::Interstitial) && Panel(EMediationAdFormat::Interstitial)->IsOpen());
}

TEST_F(AdsTest, ASecondTapWhileARewardedAdRunsKeepsTheFirstCallersAnswer) {
  StartAds();
  WaitForRewarded();
  std::vector<std::string> answered;
  BriskSDK::ShowRewarded("continue", [&](bool) { answered.push_back("continue"); });
  // Called in the same frame as the first, before any frame has run. The refusal leaves no trigger
  // event either, which the count of 1 below confirms.
  BriskSDK::ShowRewarded("skip_button", [&](bool) { answered.push_back("skip_button"); });
  Run(3.5);
  Panel(EMediationAdFormat::Rewarded)->PressClose();
  Run(1);
  EXPECT_EQ(answered, std::vector<std::string>{"continue"});
  EXPECT_EQ(capture.Count("rewarded_trigger"), 1);
}

// Only the callback is dropped. The end is still recorded and the pending state cleared, otherwise
// every later ShowRewarded would be refused.
TEST_F(AdsTest, AnAnswerIsDroppedWhenItsOwnerIsGone) {
  StartAds();
  WaitForRewarded();
  engine::GameObject* offer = engine::GameObject::Create("ContinueOffer");
  bool called = false;
  BriskSDK::ShowRewarded("continue", [&](bool) { called = true; }, offer);
  engine::Object::Destroy(offer);  // a scene reload while the ad plays
  Run(3.5);
  Panel(EMediationAdFormat::Rewarded)->PressClose();
  Run(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(capture.Count("rewarded_end"), 1);
  EXPECT_FALSE(ads->IsRewardedPending());
}

TEST_F(AdsTest, WithoutAnAdvertisementTheCallbackNeverRunsAndTheOfferStaysUsable) {
  serviceOptions.mediation.answer = engine::EAdsAnswer::Fail;
  StartAds();
  Run(2);
  bool called = false;
  BriskSDK::ShowRewarded("get_skin", [&](bool) { called = true; });
  // Long enough to outlast the 5 s wait for a late reward, so a callback kept by mistake would
  // have had time to run.
  Run(10);
  EXPECT_FALSE(called);
  EXPECT_FALSE(ads->IsRewardedPending());
  ASSERT_EQ(capture.Count("rewarded_trigger"), 1);
  EXPECT_EQ(*capture.Last("rewarded_trigger")->Find("available"), engine::EventValue(false));
  EXPECT_EQ(*capture.Last("rewarded_trigger")->Find("caller_id"), engine::EventValue("get_skin"));
}

TEST_F(AdsTest, AvailabilityListenersHearEachChangeOnceAndMaySubscribeBeforeTheSdkExists) {
  std::vector<bool> heard;
  engine::Subscription listener = BriskSDK::AddRewardedAvailableListener([&](bool a) { heard.push_back(a); });
  StartAds();
  WaitForRewarded();
  // Repeats the value already reported, so it must raise nothing; the list still holds a single
  // true.
  ads->NotifyRewardedAvailable(true);
  EXPECT_EQ(heard, std::vector<bool>{true});
  BriskSDK::ShowRewarded("continue", [](bool) {});
  Frame();
  EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "a displayed ad is no longer available";
  BriskSDK::RemoveRewardedAvailableListener(listener);
  // Availability is false at this point, so this is a real change that a listener still subscribed
  // would hear.
  ads->NotifyRewardedAvailable(true);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AdsTest, BeforeInitialisationEveryRequestLogsAndDoesNothing) {
  StartServices();
  // Created without Initialize, so there is no adapter behind it. The requests must also leave no
  // analytics events, not even a trigger.
  auto* manager = engine::GameObject::Create("BriskAdsManager")->AddComponent<BriskAdsManager>();
  bool called = false;
  manager->ShowRewarded("continue", [&](bool) { called = true; });
  manager->NotifyInterstitialOpportunity();
  manager->ShowBanner();
  manager->ShowMediationTestSuite();
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains("BriskAdsManager : ShowRewarded : No ads manager set up"));
  EXPECT_TRUE(log.Contains("BriskAdsManager : NotifyInterstitialOpportunity : No ads manager set up"));
  EXPECT_TRUE(log.Contains("BriskAdsManager : ShowBanner : No ads manager set up"));
  EXPECT_TRUE(log.Contains("BriskAdsManager : ShowMediationTestSuite : No ads manager set up"));
  EXPECT_TRUE(capture.records.empty());
}

TEST_F(AdsTest, BannerStepsAreCountedAndEachLoadedBannerStarts) {
  serviceOptions.mediation.bannerRefreshSeconds = 30;
  StartAds();
  Run(1.5);
  EXPECT_EQ(Names("banner").front(), "banner_created");
  EXPECT_EQ(capture.Count("banner_request"), 1);
  EXPECT_EQ(capture.Count("banner_start"), 1);
  EXPECT_NE(capture.Last("banner_start")->Find("network"), nullptr);
  EXPECT_NE(capture.Last("banner_start")->Find("revenue"), nullptr);
  // Carries the run to 32.5 s, past one 30 s refresh, so exactly one more banner has loaded and
  // the stored total counts both.
  Run(31);
  EXPECT_EQ(capture.Count("banner_start"), 2);
  EXPECT_EQ(P::GetInt(P::TOTAL_BANNER_COUNT), 2);
  EXPECT_TRUE(Panel(EMediationAdFormat::Banner)->IsOpen()) << "wished from the start";
  // Takes effect without a frame in between, and also withdraws the wish to show a banner at
  // start.
  BriskSDK::HideBanner();
  EXPECT_FALSE(Panel(EMediationAdFormat::Banner)->IsOpen());
  EXPECT_FALSE(ads->autoShowBannerAtStart);
}

}  // namespace
}  // namespace Brisk
