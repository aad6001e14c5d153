#include "platform/services/local_mediation_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/core/class_wide.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/services/local_ad_panel.h"
#include "platform/services/local_services.h"
#include "platform/services/services_test_support.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

using services_test::ReadAll;
using services_test::ReadLines;
using services_test::TempFolder;
using E = EMediationEvent;
using F = EMediationAdFormat;

// One delivered event. Equality covers all four fields, so comparing two vectors checks order,
// error code and thread together.
struct Seen {
  E kind;
  F format;
  int errorCode;
  bool onWorker;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// The stand-in on a headless world, with every event it delivers recorded (with the thread it
// came on). Load delays are whole seconds; frames are 0.1 s so delays can be stepped exactly.
class MediationStandInTest : public ::testing::Test {
 protected:
  // Size and density are static state that the banner test changes, so they are set again here. A
  // density of 0 stands for an unknown one.
  void SetUp() override {
    ClassWide::ResetAll();
    Screen::SetSize(540, 960);
    Screen::SetDpi(0);
  }

  // Overrides two of the caller's options: without jitter and with settled frames, the events a
  // frame causes are delivered before Run returns. A test that needs slow deliveries has to build
  // the services itself.
  void Start(LocalMediationOptions options) {
    options.deliveryJitterSeconds = 0;
    options.settleEachFrame = true;
    serviceOptions.saveFolder = save.path.string();
    serviceOptions.mediation = options;
    services = std::make_unique<LocalServices>(serviceOptions);
    // Installed before Initialize so that the initialised event has a receiver. It is called on
    // the worker, hence the lock around both vectors.
    sdk().SetEventHandler([this](const MediationEvent& e) {
      std::lock_guard lock(mutex);
      seen.push_back({e.kind, e.format, e.errorCode, std::this_thread::get_id() != mainThread});
      infos.push_back(e.info);
    });
    sdk().Initialize();
  }
  LocalMediationSdk& sdk() { return services->mediation; }

  // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole number
  // loses none: 2.9 gives 29.5 and so 29 frames.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world.Frame(0.1);
  }
  // The wait has to come before the lock: the handler takes the same mutex, so waiting while
  // holding it would block the worker for good. The result is a copy that can be read without the
  // lock.
  std::vector<Seen> Events() {
    sdk().WaitForDeliveries();
    std::lock_guard lock(mutex);
    return seen;
  }
  // SdkInitialized arrives with the format Banner, as the first test shows, so it is left out
  // here; otherwise it would head the banner's list.
  std::vector<E> Kinds(F format) {
    std::vector<E> out;
    for (const Seen& s : Events()) {
      if (s.format == format && s.kind != E::SdkInitialized) out.push_back(s.kind);
    }
    return out;
  }
  void Clear() {
    sdk().WaitForDeliveries();
    std::lock_guard lock(mutex);
    seen.clear();
  }

  TempFolder save;
  World world;
  LocalServicesOptions serviceOptions;
  std::unique_ptr<LocalServices> services;
  std::thread::id mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<Seen> seen;
  std::vector<MediationAdInfo> infos;
};

TEST_F(MediationStandInTest, UnitsLoadAfterTheirDelayAndEveryEventComesOnTheWorkerInOrder) {
  // Equal bounds turn the random draw of whole seconds into a fixed 3 s.
  Start({.initDelaySeconds = 0.2f, .loadDelayMinSeconds = 3, .loadDelayMaxSeconds = 3});
  Run(0.1);
  EXPECT_FALSE(sdk().IsInitialized());
  Run(0.1);
  ASSERT_TRUE(sdk().IsInitialized());
  sdk().LoadInterstitial("unit-i");
  sdk().LoadRewarded("unit-r");
  // These 29 frames leave both loads one frame short; the next one brings them to 3.0 s.
  Run(2.9);
  EXPECT_FALSE(sdk().IsInterstitialReady("unit-i"));
  Run(0.1);
  EXPECT_TRUE(sdk().IsInterstitialReady("unit-i"));
  EXPECT_TRUE(sdk().IsRewardedReady("unit-r"));
  // Both loads fall due in the same frame, so the expected order is the one in which they were
  // asked for.
  EXPECT_EQ(Events(), (std::vector<Seen>{{E::SdkInitialized, F::Banner, 0, true},
                                         {E::Loaded, F::Interstitial, 0, true},
                                         {E::Loaded, F::Rewarded, 0, true}}));
  // Read without the lock: Events has just waited for the worker and no frame has run since.
  EXPECT_FALSE(infos.back().networkName.empty());
  EXPECT_GT(infos.back().revenue, 0);
  // What a network would receive; the units are account data and stay home.
  const std::string outbox = ReadAll(services->outbox.filePath());
  // Both ids start with this prefix, so one search covers them.
  EXPECT_EQ(outbox.find("unit-"), std::string::npos);
  int loads = 0;
  // The comparison adds 1 for a line that records a load and 0 for any other.
  for (auto& line : ReadLines(services->outbox.filePath())) loads += line["call"] == "load";
  EXPECT_EQ(loads, 2);
}

TEST_F(MediationStandInTest, TheKeyNeverLeavesAndNothingLoadsBeforeInitialisation) {
  Start({.initDelaySeconds = 1});
  // A run of 86 equal letters will not turn up in the outbox by chance.
  const std::string key(86, 'k');
  sdk().SetSdkKey(key);
  sdk().LoadInterstitial("i");
  // Five seconds cover the 1 s initialisation and the longest default load of 4 s, so a load
  // merely held back until initialisation would show up too.
  Run(5);
  EXPECT_EQ(Kinds(F::Interstitial), std::vector<E>{});
  const std::string outbox = ReadAll(services->outbox.filePath());
  EXPECT_EQ(outbox.find(key), std::string::npos);
  // What does go out is the fact that a key was set.
  EXPECT_NE(outbox.find("\"keySet\":true"), std::string::npos);
}

TEST_F(MediationStandInTest, FailAnswersEveryLoadWithTheErrorCode) {
  Start({.answer = EAdsAnswer::Fail, .initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1,
         .loadErrorCode = 204});
  // Even a delay of zero needs a frame, because due work runs when the clock ticks.
  Run(0.1);
  sdk().LoadRewarded("r");
  Run(1);
  EXPECT_FALSE(sdk().IsRewardedReady("r"));
  ASSERT_EQ(Kinds(F::Rewarded), std::vector<E>{E::LoadFailed});
  EXPECT_EQ(Events().back().errorCode, 204);
}

TEST_F(MediationStandInTest, ShowingAnUnreadyUnitFailsToDisplayAndAReadyOneIsUsedUp) {
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1});
  Run(0.1);
  // Nothing has been loaded yet, so this fails at once, and its event comes ahead of the load
  // requested on the next line.
  sdk().ShowInterstitial("i");
  sdk().LoadInterstitial("i");
  Run(1);
  sdk().ShowInterstitial("i");
  // No frame has run since the show, so the call itself uses the unit up.
  EXPECT_FALSE(sdk().IsInterstitialReady("i"));
  EXPECT_EQ(Kinds(F::Interstitial), (std::vector<E>{E::DisplayFailed, E::Loaded, E::Displayed}));
  // Index 0 holds the initialised event.
  EXPECT_EQ(Events()[1].kind, E::DisplayFailed);
  EXPECT_EQ(Events()[1].errorCode, LocalMediationSdk::kNotReadyErrorCode);
}

TEST_F(MediationStandInTest, AskedToLoadWhileReadyItReportsLoadedAgain) {
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1});
  Run(0.1);
  sdk().LoadRewarded("r");
  Run(1);
  sdk().LoadRewarded("r");
  // One frame is enough: a ready unit answers without going through its 1 s delay again.
  Run(0.1);
  EXPECT_EQ(Kinds(F::Rewarded), (std::vector<E>{E::Loaded, E::Loaded}));
}

TEST_F(MediationStandInTest, ARewardComesBeforeTheCloseAfterItOrNever) {
  struct Case {
    ERewardTiming timing;
    std::vector<E> events;
  };
  const Case cases[] = {
      {ERewardTiming::BeforeClose, {E::Loaded, E::Displayed, E::RewardReceived, E::Hidden}},
      {ERewardTiming::AfterClose, {E::Loaded, E::Displayed, E::Hidden, E::RewardReceived}},
      {ERewardTiming::Never, {E::Loaded, E::Displayed, E::Hidden}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.timing));
    // The old services go first: their destructor stops the worker, so nothing can write to the
    // record while it is cleared without the lock.
    services.reset();
    seen.clear();
    Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1, .rewardTiming = c.timing,
           .rewardDelayAfterCloseSeconds = 2});
    Run(0.1);
    sdk().LoadRewarded("r");
    Run(1);
    sdk().ShowRewarded("r");
    LocalAdPanel* panel = sdk().panel(F::Rewarded);
    ASSERT_NE(panel, nullptr);
    // 31 frames, one more than the default 3 s countdown needs. Closing sooner would open the quit
    // prompt instead.
    Run(3.1);  // the countdown
    ASSERT_TRUE(panel->countdownDone());
    panel->PressClose();
    EXPECT_FALSE(panel->IsOpen());
    // 1.9 s after the close the late reward is still 0.1 s away; the 0.2 s stepped further down
    // take it past 2 s. The Never case must stay without a reward at both checks.
    Run(1.9);
    const std::vector<E> sofar = Kinds(F::Rewarded);
    const bool rewardYet = std::count(sofar.begin(), sofar.end(), E::RewardReceived) > 0;
    EXPECT_EQ(rewardYet, c.timing == ERewardTiming::BeforeClose) << "the late reward waits its 2 s";
    Run(0.2);
    EXPECT_EQ(Kinds(F::Rewarded), c.events);
  }
}

TEST_F(MediationStandInTest, ClosingARewardedAdEarlyAsksFirstPausesTheCountdownAndGivesNoReward) {
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1, .rewardedCountdownSeconds = 3});
  Run(0.1);
  sdk().LoadRewarded("r");
  Run(1);
  sdk().ShowRewarded("r");
  LocalAdPanel* panel = sdk().panel(F::Rewarded);
  // One second into a 3 s countdown, so about 2 s remain when the close button is pressed.
  Run(1);
  panel->PressClose();
  ASSERT_TRUE(panel->quitPromptOpen());
  const float remaining = panel->remainingSeconds();
  // Longer than the 2 s that remain, so a countdown still running behind the prompt would have
  // finished.
  Run(5);
  EXPECT_FLOAT_EQ(panel->remainingSeconds(), remaining);
  EXPECT_TRUE(panel->IsOpen());
  panel->Resume();
  // About 1.5 s are left after this, so the second press asks again and the quit has to be
  // confirmed.
  Run(0.5);
  EXPECT_LT(panel->remainingSeconds(), remaining);
  panel->PressClose();
  panel->ConfirmQuit();
  EXPECT_FALSE(panel->IsOpen());
  // Gives a wrongly granted reward time to arrive, even one sent the default 2 s after the close.
  Run(3);
  EXPECT_EQ(Kinds(F::Rewarded), (std::vector<E>{E::Loaded, E::Displayed, E::Hidden}));
}

TEST_F(MediationStandInTest, TheScriptedPlayerWatchesOrRefusesLikeAPlayer) {
  struct Case {
    EAdsAnswer answer;
    F format;
    std::vector<E> events;
  };
  // An interstitial has no reward to lose, so watching and refusing it give the same events.
  const Case cases[] = {
      {EAdsAnswer::Watch, F::Rewarded, {E::Loaded, E::Displayed, E::RewardReceived, E::Hidden}},
      {EAdsAnswer::Refuse, F::Rewarded, {E::Loaded, E::Displayed, E::Hidden}},
      {EAdsAnswer::Watch, F::Interstitial, {E::Loaded, E::Displayed, E::Hidden}},
      {EAdsAnswer::Refuse, F::Interstitial, {E::Loaded, E::Displayed, E::Hidden}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    services.reset();
    seen.clear();
    Start({.answer = c.answer, .scriptedPlayer = true, .scriptedDelaySeconds = 0.5f, .initDelaySeconds = 0,
           .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1});
    Run(0.1);
    if (c.format == F::Rewarded) {
      sdk().LoadRewarded("r");
      Run(1);
      sdk().ShowRewarded("r");
    } else {
      sdk().LoadInterstitial("i");
      Run(1);
      sdk().ShowInterstitial("i");
    }
    // The longest case is the watched rewarded ad: 3 s of default countdown and 0.5 s of the
    // scripted player's delay, 3.5 s together.
    Run(5);
    EXPECT_FALSE(sdk().panel(c.format)->IsOpen());
    EXPECT_EQ(Kinds(c.format), c.events);
  }
}

TEST_F(MediationStandInTest, SkippedAdsCloseAtOnceAndASkippedRewardedAdEarnsItsReward) {
  Start({.skipAds = true, .initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1});
  Run(0.1);
  sdk().LoadRewarded("r");
  Run(1);
  sdk().ShowRewarded("r");
  // No frame has run since the show, so the panel opened and closed within that call. It still
  // exists, which is why it can be asked, and Displayed is still reported before the close.
  EXPECT_FALSE(sdk().panel(F::Rewarded)->IsOpen());
  EXPECT_EQ(Kinds(F::Rewarded), (std::vector<E>{E::Loaded, E::Displayed, E::RewardReceived, E::Hidden}));
}

TEST_F(MediationStandInTest, AFullScreenAdSlidesInOnTheUnscaledClockAndItsCloseButtonCanBeTapped) {
  UiSystem ui(world);
  ui.readDeviceInput = false;
  world.AddSystem(&ui);
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1});
  Run(0.1);
  sdk().LoadInterstitial("i");
  Run(1);
  Time::SetTimeScale(0);  // a paused game cannot hold an ad on screen
  sdk().ShowInterstitial("i");
  LocalAdPanel* panel = sdk().panel(F::Interstitial);
  auto* page = panel->transform()->Find("Page")->GetComponent<RectTransform>();
  auto* group = page->GetComponent<CanvasGroup>();
  // Catches the slide halfway. With the time scale at 0, an animation on the scaled clock would
  // still be at its starting alpha.
  world.Frame(0.25);
  EXPECT_LT(page->anchoredPosition().y, 0);
  EXPECT_GT(group->alpha, LocalAdPanel::kStartAlpha);
  EXPECT_LT(group->alpha, 1);
  Run(0.5);
  EXPECT_FLOAT_EQ(page->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  Transform* close = page->transform()->Find("Close");
  ASSERT_NE(close, nullptr);
  // The tap goes to where the button is laid out on the screen, so it passes through the UI's hit
  // testing, which calling PressClose would skip.
  const Vector2 at = close->GetComponent<RectTransform>()->WorldRect().center();
  ui.InjectPointer(0, at, true);
  ui.InjectPointer(0, at, false);
  Run(0.2);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(Kinds(F::Interstitial), (std::vector<E>{E::Loaded, E::Displayed, E::Hidden}));
  Time::SetTimeScale(1);
}

TEST_F(MediationStandInTest, AnOpenFullScreenAdTakesEveryTapFromItsFirstFrameToItsClose) {
  UiSystem ui(world);
  ui.readDeviceInput = false;
  world.AddSystem(&ui);
  // The game underneath: a full-screen tap surface, as the game's restart button is.
  GameObject* game = GameObject::Create("Game Interface");
  game->AddComponent<RectTransform>();
  game->AddComponent<Canvas>();
  GameObject* surface = GameObject::Create("Tap Surface");
  surface->transform()->SetParent(game->transform(), false);
  auto* rect = surface->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size stretch the surface over the whole canvas. The
  // image is fully transparent but still receives taps, as the first round of ten proves.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
  surface->AddComponent<ui::Image>([](ui::Image& i) { i.color = Color(0, 0, 0, 0); });
  // Counted on the press alone, so one tap adds one.
  int reachedTheGame = 0;
  surface->AddComponent<EventTrigger>()->Add(EEventTriggerType::PointerDown).SubscribeUntilDestroyed(
      [&](const PointerEventData&) { ++reachedTheGame; });
  // Taps down the middle of the screen, top to bottom, each pressed and released.
  auto tapEverywhere = [&] {
    // Ten taps, from 0.05 to 0.95 of the height, or 48 to 912 pixels on this 960-pixel screen.
    for (float y = 0.05f; y < 1; y += 0.1f) {
      const Vector2 at(Screen::width() * 0.5f, Screen::height() * y);
      ui.InjectPointer(0, at, true);
      ui.InjectPointer(0, at, false);
    }
    world.Frame(0.05);
  };

  // The slide-in rounds take 12 frames of 0.05 s, 0.6 s in all, so a 30 s countdown is still
  // running and closing opens the quit prompt.
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1, .rewardedCountdownSeconds = 30});
  Run(0.1);
  sdk().LoadRewarded("r");
  Run(1);
  tapEverywhere();
  ASSERT_EQ(reachedTheGame, 10) << "without an ad every tap reaches the game";

  reachedTheGame = 0;
  sdk().ShowRewarded("r");
  LocalAdPanel* panel = sdk().panel(F::Rewarded);
  // While the page slides in, the screen above it is already the ad's.
  for (int frame = 0; frame < 12; ++frame) tapEverywhere();
  panel->PressClose();
  ASSERT_TRUE(panel->quitPromptOpen());
  tapEverywhere();  // on the "Close the video?" card and the dimmed page around it
  // By now 130 taps have been made over the ad: twelve rounds of ten during the slide and one on
  // the prompt.
  EXPECT_EQ(reachedTheGame, 0);
  EXPECT_TRUE(panel->IsOpen()) << "the taps pressed none of the ad's own buttons";

  panel->ConfirmQuit();
  tapEverywhere();
  EXPECT_EQ(reachedTheGame, 10) << "the closed ad leaves the screen to the game";
}

TEST_F(MediationStandInTest, TheBannerLoadsShowsAtTheStandardSizeRefreshesAndHides) {
  // At 160 dpi one dp is one pixel, so 320 dpi doubles the 320 by 50 dp banner to 640 by 100
  // pixels.
  Screen::SetDpi(320);
  Start({.initDelaySeconds = 0, .loadDelayMinSeconds = 1, .loadDelayMaxSeconds = 1, .bannerRefreshSeconds = 30});
  Run(0.1);
  sdk().CreateBanner("b", EBannerPosition::BottomCenter);
  sdk().ShowBanner("b");
  Run(1);
  LocalAdPanel* banner = sdk().panel(F::Banner);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->IsOpen());
  auto* strip = banner->transform()->GetChild(0)->GetComponent<RectTransform>();
  const Rect pixels = strip->WorldRect();
  EXPECT_NEAR(pixels.width, 640, 0.5);  // 320 dp at 320 dpi
  EXPECT_NEAR(pixels.height, 100, 0.5);
  EXPECT_NEAR(pixels.y, 0, 0.5);
  Run(31.5);  // refreshed 30 s after the first load, which takes its second
  // The second load ends 1 + 30 + 1 = 32 s after the banner's creation, inside the 32.5 s stepped;
  // another refresh is still far off.
  EXPECT_EQ(Kinds(F::Banner), (std::vector<E>{E::Loaded, E::Loaded}));
  sdk().HideBanner("b");
  EXPECT_FALSE(banner->IsOpen());
}

// The expected size is 320 by 50 dp or 728 by 90 dp times dpi / 160. For the tablet, 264 / 160 =
// 1.65, which gives 1201.2 by 148.5.
TEST(StandardBannerTest, PhonesGetTheSmallBannerTabletsTheLeaderboardInPixelsOfTheDensity) {
  struct Case {
    int width, height;
    float dpi;
    Vector2 pixels;
  };
  const Case cases[] = {
      {1080, 1920, 480, {960, 150}},     // a 4.6-inch phone at 3x
      {1080, 1920, 0, {600, 93.75f}},    // no density: 300 dpi assumed (x1.875)
      {1536, 2048, 264, {1201.2f, 148.5f}},  // 9.7 inches: a tablet
      {540, 960, 160, {320, 50}},        // 6.9 inches at 1x: still a phone
  };
  for (const Case& c : cases) {
    const Vector2 got = StandardBannerPixelSize(c.width, c.height, c.dpi);
    EXPECT_NEAR(got.x, c.pixels.x, 0.01) << c.width << "x" << c.height << "@" << c.dpi;
    EXPECT_NEAR(got.y, c.pixels.y, 0.01) << c.width << "x" << c.height << "@" << c.dpi;
  }
}

// Builds the services without Start, which would set the jitter back to 0 and make the frame wait
// for its deliveries. No time is measured: a destructor that waited would show as a test that
// hangs.
TEST_F(MediationStandInTest, GoingAwayWithEventsStillWaitingReturnsAtOnceAndCallsNobody) {
  LocalMediationOptions options{.initDelaySeconds = 0};
  serviceOptions.mediation = options;
  serviceOptions.mediation.deliveryJitterSeconds = 3600;
  services = std::make_unique<LocalServices>(serviceOptions);
  bool called = false;
  sdk().SetEventHandler([&](const MediationEvent&) { called = true; });
  sdk().Initialize();
  world.Frame(0.1);  // the initialised event now waits its hour on the worker
  services.reset();  // must not wait for it
  // Read without a lock because the worker that could write it has been stopped.
  EXPECT_FALSE(called);
}

// Matching is exact: capitals, a trailing space and empty text give no answer, and empty text does
// not count as None.
TEST(AdsAnswerTest, OnlyTheFourAnswersParse) {
  EXPECT_EQ(ParseAdsAnswer("watch"), EAdsAnswer::Watch);
  EXPECT_EQ(ParseAdsAnswer("refuse"), EAdsAnswer::Refuse);
  EXPECT_EQ(ParseAdsAnswer("fail"), EAdsAnswer::Fail);
  EXPECT_EQ(ParseAdsAnswer("none"), EAdsAnswer::None);
  for (const char* bad : {"", "Watch", "watch ", "yes"}) EXPECT_EQ(ParseAdsAnswer(bad), std::nullopt) << bad;
}

TEST(AdsAnswerTest, NoneLeavesTheMediationSdkOut) {
  LocalServicesOptions options;
  options.mediation.answer = EAdsAnswer::None;
  LocalServices services(options);
  EXPECT_EQ(services.services().mediation, nullptr);
  // Fail differs from None: the SDK is still handed out, and it is its loads that fail.
  options.mediation.answer = EAdsAnswer::Fail;
  LocalServices failing(options);
  EXPECT_EQ(failing.services().mediation, &failing.mediation);
}

}  // namespace
}  // namespace engine
