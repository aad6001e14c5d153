// The game-side advertisement entry: the manager without a caller, caller selection and
// replacement, the base caller, late rewarded answers and the selectors.
#include "sdk/game_side/ads_entry/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "sdk/game_side/ads_entry/ads_caller_selector.h"
#include "sdk/game_side/ads_entry/ads_entry_components.h"

namespace UniAds {
namespace {

using Trace = std::vector<std::string>;

// A caller that writes its lifecycle into a trace and keeps the last rewarded callback, so a test
// can answer when it likes.
class RecordingCaller final : public AdsCaller {
  SNOWROLL_COMPONENT("RecordingCaller")

 public:
  // Points at the fixture's trace. Initialize and Terminate use it unchecked, so it must be set
  // before the caller is selected.
  Trace* trace = nullptr;
  std::string label = "C";
  RewardedCallback pending;

  void Initialize(AdsManager* manager) override {
    // Reads the link before the base call sets it: "free" means no manager was held, "serving"
    // that the caller was still linked when initialised again.
    trace->push_back(label + ".Initialize(" + (adsManager ? "serving" : "free") + ")");
    AdsCaller::Initialize(manager);
  }
  void Terminate() override {
    trace->push_back(label + ".Terminate");
    AdsCaller::Terminate();
  }
  void ShowRewardedAd(std::string_view, RewardedCallback onRewardedEnd, engine::Object*) override {
    // Holds the callback as the manager passed it on, owner check included, so running `pending`
    // tests that check too. A second request replaces the first.
    pending = std::move(onRewardedEnd);
  }
};

// Each test gets a fresh world with one AdsManager and no caller selected. C++ builds the members
// in declaration order before the constructor body runs, so the captures and the world already
// exist when the manager is created.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    RegisterAdsEntryComponents();
    manager = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
  }

  RecordingCaller* Caller(const std::string& label) {
    // The setup lambda gives the new caller its trace and label, so both are in place before a
    // test can select it.
    return engine::GameObject::Create(label)->AddComponent<RecordingCaller>([&](RecordingCaller& c) {
      c.trace = &trace;
      c.label = label;
    });
  }

  // Class-wide state (the event log's listeners among it) is reset before the captures subscribe.
  struct ResetFirst {
    ResetFirst() { engine::ClassWide::ResetAll(); }
  } resetFirst;
  engine::LogCapture log;
  engine::EventCapture events;
  engine::World world;
  Trace trace;
  AdsManager* manager = nullptr;
};

TEST_F(AdsManagerTest, WithoutACallerNothingIsAvailableNothingShowsAndTheGameRunsOn) {
  EXPECT_EQ(manager->Caller(), nullptr);
  EXPECT_FALSE(manager->RewardedAdAvailable());

  bool answered = false;
  manager->ShowRewardedAd("continue", [&](bool) { answered = true; });
  manager->NotifyRewardedOpportunityStart("continue");
  manager->NotifyRewardedOpportunityEnd("continue");
  manager->NotifyInterstitialPlacementOpportunity();
  // An answer may come later by contract, so time passes before the flag is checked.
  world.Step(10);

  EXPECT_FALSE(answered);
  // The exact list also shows that the opportunity start and end calls write no line of their own.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AdsManager : ShowRewardedAd", "AdsManager : InterstitialPlacementOpportunity"}));
  ASSERT_EQ(events.Count("interstitialOpportunity"), 1);
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(false));
}

TEST_F(AdsManagerTest, ASecondCallerTerminatesTheFirstBeforeItIsInitialised) {
  RecordingCaller* first = Caller("A");
  RecordingCaller* second = Caller("B");
  manager->Select(first);
  manager->Select(second);

  // B logs "free" because it was never linked. A's Terminate stands before B's Initialize, so the
  // two callers never serve the manager at once.
  EXPECT_EQ(trace, (Trace{"A.Initialize(free)", "A.Terminate", "B.Initialize(free)"}));
  EXPECT_EQ(manager->Caller(), second);
  EXPECT_EQ(first->adsManager.get(), nullptr);
  EXPECT_EQ(second->adsManager.get(), manager);

  // Selecting null still terminates B but has nobody to initialise, so B's Terminate is the last
  // trace entry.
  manager->Select(nullptr);
  EXPECT_EQ(trace.back(), "B.Terminate");
  EXPECT_FALSE(manager->RewardedAdAvailable());
}

TEST_F(AdsManagerTest, TheBaseCallerReportsEverythingAvailableButNeverShowsOrAnswers) {
  AdsCaller* base = engine::GameObject::Create("Base")->AddComponent<AdsCaller>();
  manager->Select(base);
  EXPECT_TRUE(manager->RewardedAdAvailable());
  EXPECT_TRUE(base->BannerAvailable());
  EXPECT_TRUE(base->InterstitialAvailable());

  bool answered = false;
  manager->ShowRewardedAd("skip_button", [&](bool) { answered = true; });
  manager->NotifyInterstitialPlacementOpportunity();
  world.Step(100);
  EXPECT_FALSE(answered);
  // Here "shown" is false because the base caller returns false, not because a caller is missing.
  EXPECT_EQ(*events.Last("interstitialOpportunity")->Find("shown"), engine::EventValue(false));
}

// RecordingCaller ignores the owner it is given, so only the manager's wrapper can deliver or drop
// these answers.
TEST_F(AdsManagerTest, AnAnswerReachesALiveOwnerAndIsDroppedOnceTheOwnerIsGone) {
  RecordingCaller* caller = Caller("A");
  manager->Select(caller);

  engine::GameObject* offer = engine::GameObject::Create("Offer");
  std::vector<bool> answers;
  manager->ShowRewardedAd("continue", [&](bool success) { answers.push_back(success); }, offer);
  ASSERT_TRUE(caller->pending);
  caller->pending(true);
  EXPECT_EQ(answers, std::vector<bool>{true});

  manager->ShowRewardedAd("continue", [&](bool success) { answers.push_back(success); }, offer);
  engine::Object::Destroy(offer);  // the scene reloads while the advertisement plays
  // The callback can still be called, but its owner check now fails and `answers` keeps its single
  // entry. No frame runs in between, so the owner must count as gone as soon as Destroy returns.
  caller->pending(true);
  EXPECT_EQ(answers, std::vector<bool>{true}) << "the second answer found its offer gone";
}

// Four changes are reported and two are heard: the first comes before Initialize sets the link and
// the last after Terminate clears it, and without a link NotifyRewardedAvailable does nothing.
TEST_F(AdsManagerTest, AvailabilityChangesReachListenersOnlyWhileTheCallerServesTheManager) {
  std::vector<bool> heard;
  engine::Subscription listening = AdsManager::onRewardedAvailable.Subscribe([&](bool a) { heard.push_back(a); });
  RecordingCaller* caller = Caller("A");
  caller->NotifyRewardedAvailable(true);  // not selected yet
  manager->Select(caller);
  caller->NotifyRewardedAvailable(true);
  caller->NotifyRewardedAvailable(false);
  manager->Select(nullptr);
  caller->NotifyRewardedAvailable(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// The order of creation decides: the fixture's manager came first, so it stays the instance.
TEST_F(AdsManagerTest, ASecondManagerWarnsAndRemovesItsOwnObject) {
  engine::GameObject* duplicate = engine::GameObject::Create("Ads 2");
  duplicate->AddComponent<AdsManager>();
  world.Step(1);
  EXPECT_TRUE(log.Contains("A singleton can only be instantiated once!"));
  EXPECT_EQ(AdsManager::Instance(), manager);
}

// ---- selectors --------------------------------------------------------------------------------

TEST_F(AdsManagerTest, SelectorsPickTheCallerOnTheirObjectWhenTheySaySoAndTheLastOneWins) {
  auto* refused = engine::GameObject::Create("Refused");
  refused->AddComponent<RecordingCaller>([&](RecordingCaller& c) { c.trace = &trace; c.label = "R"; });
  // The base ShouldSelect returns false, so Awake leaves before it looks for a manager, and "R"
  // never enters the trace.
  refused->AddComponent<AdsCallerSelector>();
  EXPECT_EQ(manager->Caller(), nullptr) << "the base selector never selects";

  auto* first = engine::GameObject::Create("First");
  auto* firstCaller = first->AddComponent<RecordingCaller>([&](RecordingCaller& c) { c.trace = &trace; c.label = "A"; });
  // The caller has to be on the object before its selector: the selector looks for it while being
  // added, and no frame runs before the check below.
  first->AddComponent<AdsCallerSelector_Always>();
  EXPECT_EQ(manager->Caller(), firstCaller);

  auto* second = engine::GameObject::Create("Second");
  auto* secondCaller = second->AddComponent<RecordingCaller>([&](RecordingCaller& c) { c.trace = &trace; c.label = "B"; });
  // The list is filled in the setup lambda because the selector decides as it wakes. Filled in
  // afterwards, it would still be empty at that point and, with `invert` false, would select
  // nothing.
  second->AddComponent<AdsCallerSelector_ByRuntimePlatform>([](AdsCallerSelector_ByRuntimePlatform& s) {
    s.runtimePlatforms = {engine::Application::platform()};
  });
  EXPECT_EQ(manager->Caller(), secondCaller);
  EXPECT_EQ(trace, (Trace{"A.Initialize(free)", "A.Terminate", "B.Initialize(free)"}));
}

TEST_F(AdsManagerTest, ASelectorWithoutAManagerDoesNothing) {
  // Removes the manager at once, without a frame, so the selector below wakes with no instance to
  // find.
  engine::Object::DestroyImmediate(manager->gameObject());
  ASSERT_EQ(AdsManager::Instance(), nullptr);
  auto* go = engine::GameObject::Create("Caller");
  go->AddComponent<RecordingCaller>([&](RecordingCaller& c) { c.trace = &trace; });
  go->AddComponent<AdsCallerSelector_Always>();
  // An empty trace shows that the caller was never initialised, although its selector said yes.
  EXPECT_TRUE(trace.empty());
}

// One row of the table: the selector's two fields, the platform to assume and the expected answer.
struct PlatformCase {
  std::vector<engine::ERuntimePlatform> listed;
  bool invert;
  engine::ERuntimePlatform running;
  bool selects;
};

class ByRuntimePlatformTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ByRuntimePlatformTest, SelectsWhenTheRunningPlatformIsListedInvertedByInvert) {
  const PlatformCase& c = GetParam();
  // A plain local, never added to an object, so Awake does not run. The platform is passed in,
  // which lets the Android rows run on any machine.
  AdsCallerSelector_ByRuntimePlatform selector;
  selector.runtimePlatforms = c.listed;
  selector.invert = c.invert;
  EXPECT_EQ(selector.ShouldSelectOn(c.running), c.selects);
}

using P = engine::ERuntimePlatform;
// A row selects when "listed" and `invert` differ. For {Android}, inverted, on LinuxPlayer: listed
// is false, invert is true, so it selects; on Android both are true, so it does not. The first two
// rows cover the empty list, which selects nowhere, or everywhere when inverted.
INSTANTIATE_TEST_SUITE_P(Table, ByRuntimePlatformTest,
                         ::testing::Values(PlatformCase{{}, false, P::LinuxPlayer, false},
                                           PlatformCase{{}, true, P::LinuxPlayer, true},
                                           PlatformCase{{P::Android}, false, P::Android, true},
                                           PlatformCase{{P::Android}, false, P::LinuxPlayer, false},
                                           PlatformCase{{P::Android}, true, P::LinuxPlayer, true},
                                           PlatformCase{{P::Android}, true, P::Android, false},
                                           PlatformCase{{P::LinuxPlayer, P::Android}, false, P::LinuxPlayer, true}));

}  // namespace
}  // namespace UniAds
