/*
 * Drives the analytics manager through sessions, games, monetisation steps and consent changes,
 * then checks what got out by reading back the outbox that the local services write as JSON lines.
 * The fixture builds the component tree but leaves consent, readiness and Initialize() to the
 * tests, because the order of those three decides whether an event is sent, held back or refused.
 * Counters live in BriskPlayerPrefs, so an expected index depends on what the test tracked before
 * it. The last test does without the fixture and looks at component registration.
 */
#include "sdk/core/brisk_analytics_manager.h"

#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/local_services.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_application.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "platform/core/component_registry.h"
#include "sdk/core/main_thread_executer.h"
#include "sdk/core/sdk_core_components.h"
#include "sdk/core/sdk_test_support.h"

namespace Brisk {
namespace {

using json = nlohmann::ordered_json;
using P = BriskPlayerPrefs;

// Thirty-two digits and capitals, the form IsValidApiKey() accepts. The log test searches for this
// exact text, so it must not resemble ordinary log wording.
constexpr const char* kApiKey = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr const char* kAdvertisingId = "6f1e2d3c-4b5a-4978-8a7b-6c5d4e3f2a1b";

// The SDK tree as start-up builds it (cohorts, analytics, readiness), on the local stand-ins.
class AnalyticsTest : public testing::SdkTest {
 protected:
  // The services are installed before any component is added, so a component that looks them up as
  // it wakes finds these.
  AnalyticsTest()
      : services({.saveFolder = save.path.string(),
                  .analyticsReadyDelaySeconds = 0,
                  .advertisingId = kAdvertisingId}) {
    services.Install();
    // A test may still replace the key in its body, as the malformed-key test does, provided it
    // does so before Initialize().
    BriskSDK::Settings().attributionApiKey = kApiKey;
    engine::GameObject* root = engine::GameObject::Create("BriskSDK");
    auto child = [&](const char* name) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->transform()->SetParent(root->transform(), false);
      return go;
    };
    // The cohort manager is added ahead of analytics, the same order the registration test expects
    // from the registry.
    child("BriskABTestManager")->AddComponent<BriskABTestManager>();
    analytics = child("BriskAnalyticsManager")->AddComponent<BriskAnalyticsManager>();
    firebase = child("FirebaseManager")->AddComponent<FirebaseManager>();
  }

  // Age is true in both cases, so a refusal comes from the ads and analytics switches. Tests that
  // change consent after Initialize() follow with UpdatePrivacySettings(), which makes the running
  // managers apply it.
  void Consent(bool analyticsConsent) {
    BriskPrivacyManager::SetAdsEnabled(analyticsConsent);
    BriskPrivacyManager::SetAnalyticsEnabled(analyticsConsent);
    BriskPrivacyManager::SetAgeEnabled(true);
  }
  // Lets the readiness answer arrive and be completed on the main thread.
  void BecomeReady() {
    // The wait has to come first: a frame stepped before the answer arrived would have nothing to
    // complete, and readiness would slip to a later step.
    services.analytics.WaitForAnswers();
    world.Step();
  }

  std::vector<json> Outbox() { return testing::ReadJsonLines(services.outbox.filePath()); }
  // Filters a fresh read of the outbox, in the order the calls were written. The result is a
  // snapshot, so a test that tracks more afterwards must ask again.
  std::vector<json> Lines(const std::string& service, const std::string& call) {
    std::vector<json> out;
    for (json& line : Outbox()) {
      if (line["service"] == service && line["call"] == call) out.push_back(std::move(line));
    }
    return out;
  }
  std::vector<json> AnalyticsEvents() { return Lines("analytics", "log_event"); }
  // The json alias is ordered_json, which keeps insertion order, so comparing these names checks
  // the order of the properties as well as their presence.
  static std::vector<std::string> Names(const json& object) {
    std::vector<std::string> names;
    for (auto& [key, value] : object.items()) names.push_back(key);
    return names;
  }

  // Declared ahead of services because members are constructed in declaration order and services
  // takes its folder from save.path.
  testing::TempFolder save;
  engine::LocalServices services;
  BriskAnalyticsManager* analytics = nullptr;
  FirebaseManager* firebase = nullptr;
};

const std::vector<std::string> kBase = {"ab_test_variant_index", "ab_test_name", "event_index"};
// The eleven properties of a full snapshot. With the three of kBase they make the 14 that the log
// test expects for game_start.
const std::vector<std::string> kComplete = {
    "brisksdk_version", "first_brisksdk_version", "app_version", "first_app_version", "level_index", "game_count",
    "session_count",    "total_banner",           "total_interstitial", "total_rewarded", "total_game_time"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Runs one full game with consent and readiness in place, so nothing is queued and the three
// events can be read straight away.
TEST_F(AnalyticsTest, SessionGameStartAndGameEndReachTheOutboxWithTheStoredCounters) {
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  analytics->TrackGameStart(4);
  // The manager is not told about advertisements here; it has to find them by comparing the stored
  // totals at the end of the game with those at its start.
  P::SetInt(P::TOTAL_INTERSTITIAL_COUNT, P::GetInt(P::TOTAL_INTERSTITIAL_COUNT) + 1);  // two interstitials
  P::SetInt(P::TOTAL_INTERSTITIAL_COUNT, P::GetInt(P::TOTAL_INTERSTITIAL_COUNT) + 1);  // during the game
  world.Step(30);
  analytics->TrackGameEnd(120, true, 4);

  auto events = AnalyticsEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["name"], "brisksdk_session_start");
  EXPECT_EQ(events[1]["name"], "game_start");
  EXPECT_EQ(events[2]["name"], "game_end");
  const json& session = events[0]["parameters"];
  const json& start = events[1]["parameters"];
  const json& end = events[2]["parameters"];
  // Property order is base, then snapshot, then the event's own, here lat_status.
  EXPECT_EQ(Names(session), Concat({kBase, kComplete, {"lat_status"}}));
  EXPECT_EQ(Names(start), Concat({kBase, kComplete}));
  EXPECT_EQ(Names(end), Concat({kBase, kComplete, {"game_banner", "game_interstitial", "game_rewarded", "game_time", "score", "success"}}));

  // An event carries the index as it stood before being counted: 0, 1 and 2 for the three events,
  // which leaves 3 stored.
  EXPECT_EQ(session["event_index"], "0");
  EXPECT_EQ(session["session_count"], "1");
  EXPECT_EQ(session["game_count"], "0");
  // No game has started yet, so the level is still the initial value of currentLevel_.
  EXPECT_EQ(session["level_index"], "-1");
  EXPECT_EQ(session["lat_status"], "False");
  EXPECT_EQ(session["brisksdk_version"], "2.3.2_Applovin_2.3.1");
  EXPECT_EQ(session["first_brisksdk_version"], "2.3.2_Applovin_2.3.1");
  EXPECT_EQ(session["app_version"], BriskApplication::version());
  EXPECT_EQ(session["ab_test_variant_index"], "-1");
  EXPECT_EQ(session["ab_test_name"], "None");
  EXPECT_EQ(start["event_index"], "1");
  // The game is counted before its snapshot is taken, so the first game_start already reports 1.
  EXPECT_EQ(start["game_count"], "1");
  EXPECT_EQ(start["level_index"], "4");
  EXPECT_EQ(end["event_index"], "2");
  EXPECT_EQ(end["total_interstitial"], "2");
  // Total at the end minus total at the start: 2 - 0 = 2. The banner total did not move, hence 0
  // below.
  EXPECT_EQ(end["game_interstitial"], "2");
  EXPECT_EQ(end["game_banner"], "0");
  EXPECT_EQ(end["score"], "120");
  EXPECT_EQ(end["success"], "True");
  // Thirty frames of 1/60 s between start and end, on the engine's monotonic clock.
  EXPECT_NEAR(std::stof(end["game_time"].get<std::string>()), 0.5f, 1e-3f);
  // This is the first game on fresh preferences, so the lifetime total equals this game's
  // duration.
  EXPECT_EQ(end["total_game_time"], end["game_time"]);
  EXPECT_EQ(P::GetInt(P::EVENT_INDEX), 3);
}

// Tracks one event of each kind without consent and lists the service calls that still happen, in
// order.
TEST_F(AnalyticsTest, WithoutConsentOnlyTheAttributionsRestrictedPathLeaves) {
  Consent(false);
  BecomeReady();
  analytics->Initialize();
  analytics->TrackGameStart(1);
  analytics->TrackUserEvent("tapped");
  analytics->TrackMonetizationEvent(BriskMonetizationEventType::InterstitialStart);
  analytics->TrackGameEnd(3, false, 1);

  std::vector<std::string> calls;
  for (const json& line : Outbox()) {
    std::string service = line["service"];
    // Analytics and crash reporting calls are left out of the list; they are checked separately
    // further down, where their collection flag must be false.
    if (service != "analytics" && service != "crash_reporting") calls.push_back(service + "/" + line["call"].get<std::string>());
  }
  // The social SDK starts but is not activated; attribution gets the restricted opt-in.
  EXPECT_EQ(calls, (std::vector<std::string>{"attribution/init", "attribution/opt_in", "attribution/connect", "social/init",
                                             "social/set_advertiser_id_collection", "social/set_auto_log_app_events",
                                             "attribution/event"}));
  auto optIn = Lines("attribution", "opt_in");
  ASSERT_EQ(optIn.size(), 1u);
  EXPECT_EQ(optIn[0]["parameters"], json({"developer_device_id", "country", "platform"}));
  auto attributed = Lines("attribution", "event");
  EXPECT_EQ(attributed[0]["name"], "interstitial_start");
  // The value sent to attribution is the event index. It is 0 because the refused session and game
  // events before it did not use one up.
  EXPECT_EQ(attributed[0]["value"], "0");
  EXPECT_TRUE(AnalyticsEvents().empty());
  for (const json& line : Lines("analytics", "set_collection_enabled")) EXPECT_EQ(line["enabled"], false);
  for (const json& line : Lines("crash_reporting", "set_collection_enabled")) EXPECT_EQ(line["enabled"], false);
  EXPECT_EQ(services.social.activations(), 0);
  // Only the monetisation step counted; the counters themselves are local and still kept.
  EXPECT_EQ(P::GetInt(P::EVENT_INDEX), 1);
  EXPECT_EQ(P::GetInt(P::TOTAL_GAME_COUNT), 1);
  EXPECT_EQ(P::GetInt(P::TOTAL_SESSION_COUNT), 1);
}

// A refusal happens before the event is counted, and it leaves a line in the log.
TEST_F(AnalyticsTest, RefusedEventsAreLoggedAndDoNotAdvanceTheIndex) {
  Consent(false);
  engine::LogCapture log;
  analytics->TrackAnalyticsEvent("custom");
  EXPECT_TRUE(log.Contains("BriskAnalyticsManager : TrackEvent : eventName = custom can't be send because of privacy settings"));
  // HasKey() is stricter than comparing with 0: the refused event must not even write the counter.
  EXPECT_FALSE(P::HasKey(P::EVENT_INDEX));
}

// Checks order, not just presence: consent settings must reach the social and attribution services
// before these become active.
TEST_F(AnalyticsTest, WithConsentServicesStartAfterConsentIsApplied) {
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  std::vector<std::string> calls;
  for (const json& line : Outbox()) calls.push_back(line["service"].get<std::string>() + "/" + line["call"].get<std::string>());
  // Gives the position of a call's first occurrence, or calls.size() when it is absent, so an
  // absent left-hand call fails the comparisons below.
  auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
  EXPECT_LT(at("social/set_auto_log_app_events"), at("social/activate_app"));
  EXPECT_LT(at("attribution/opt_in"), at("attribution/connect"));
  EXPECT_EQ(Lines("attribution", "opt_in")[0]["parameters"], "all");
  EXPECT_EQ(services.social.activations(), 1);
  EXPECT_TRUE(services.crashReporting.collectionEnabled());
  EXPECT_TRUE(services.analytics.collectionEnabled());
  auto props = Lines("analytics", "set_user_property");
  ASSERT_FALSE(props.empty());
  EXPECT_EQ(props.back()["value"], "True");
}

// On a first launch the service is ready long before the welcome pop-up is answered.
TEST_F(AnalyticsTest, CrashReportingFollowsConsentGivenAfterTheServiceWasReady) {
  BecomeReady();
  EXPECT_FALSE(services.crashReporting.collectionEnabled());
  // Consent is given after the service has answered, so the readiness callback cannot be what
  // switches collection on; Initialize() has to apply it.
  Consent(true);
  analytics->Initialize();
  EXPECT_TRUE(services.crashReporting.collectionEnabled());
  EXPECT_TRUE(services.analytics.collectionEnabled());
  Consent(false);
  // Withdrawal goes the same way in reverse: the running services are switched off here, without a
  // restart.
  analytics->UpdatePrivacySettings();
  EXPECT_FALSE(services.crashReporting.collectionEnabled());
  EXPECT_FALSE(services.analytics.collectionEnabled());
}

// The session start and e1 to e11 make twelve events before readiness. The store keeps the first
// ten, so session start and e1 to e9 survive while e10 and e11 are dropped.
TEST_F(AnalyticsTest, TenEventsWaitForReadinessAndLaterOnesAreLost) {
  Consent(true);
  analytics->Initialize();  // the session start is the first of twelve
  for (int i = 1; i < 12; ++i) analytics->TrackAnalyticsEvent("e" + std::to_string(i), BriskSnapshotFlag::None);
  EXPECT_TRUE(AnalyticsEvents().empty());
  EXPECT_EQ(analytics->firebaseAnalyticsManager->storedEvents.size(), 10u);
  // Readiness sends the stored events in the order they were tracked.
  BecomeReady();
  auto events = AnalyticsEvents();
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0]["name"], "brisksdk_session_start");
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(events[i]["name"], "e" + std::to_string(i));
    // The index was fixed when the event was tracked, not when it was sent, so e1 still carries 1
    // after the wait.
    EXPECT_EQ(events[i]["parameters"]["event_index"], std::to_string(i));
  }
  EXPECT_TRUE(analytics->firebaseAnalyticsManager->storedEvents.empty());
  // Once the store has been emptied, a new event goes straight out.
  analytics->TrackAnalyticsEvent("after", BriskSnapshotFlag::None);
  EXPECT_EQ(AnalyticsEvents().back()["name"], "after");
}

TEST_F(AnalyticsTest, AnUnavailableServiceKeepsEventsBackAndLateListenersHearTheStoredResult) {
  // The fixture's manager is removed first, so the one created below is the one that receives the
  // failing answer.
  engine::Object::DestroyImmediate(firebase->gameObject());
  engine::LocalServices failing({.saveFolder = save.path.string(), .analyticsReadyDelaySeconds = 0,
                                 .analyticsStatus = engine::EDependencyStatus::UnavailableMissing});
  failing.Install();
  FirebaseManager* manager = engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
  failing.analytics.WaitForAnswers();
  world.Step();
  // Completed and initialized are separate states: the first says an answer came, the second that
  // it was favourable. A failure completes without initializing.
  ASSERT_TRUE(manager->IsCompleted());
  EXPECT_FALSE(manager->IsInitialized());
  std::vector<bool> heard;
  // Added after completion, this listener is called inside AddInitializationListener() with the
  // stored result; no further frame is needed.
  manager->AddInitializationListener([&](bool ok) { heard.push_back(ok); });
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_TRUE(Lines("analytics", "set_collection_enabled").empty());
}

TEST_F(AnalyticsTest, ListenersBeforeCompletionHearOnceOnTheMainThreadAtTheNextUpdate) {
  std::vector<bool> heard;
  firebase->AddInitializationListener([&](bool ok) { heard.push_back(ok); });
  // The worker only delivers the answer. Listeners wait for the next update, so they never run on
  // the worker thread.
  services.analytics.WaitForAnswers();  // answered on the worker: nothing happens there
  EXPECT_TRUE(heard.empty());
  world.Step();
  // The second frame proves that a listener is called once and not again on later updates.
  world.Step();
  EXPECT_EQ(heard, std::vector<bool>{true});
  firebase->AddInitializationListener([&](bool ok) { heard.push_back(ok); });
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(AnalyticsTest, FirstSessionStoresInstallDataAndLaterSessionsKeepIt) {
  Consent(true);
  // Initialize() is bracketed by two clock readings, so the stored date can be checked without
  // knowing the exact moment.
  int64_t before = BriskClock::LocalNowTicks();
  analytics->Initialize();
  int64_t after = BriskClock::LocalNowTicks();
  std::string date = P::GetString(P::INSTALL_DATE);
  ASSERT_FALSE(date.empty());
  // The date is kept as plain decimal digits in a string. Tick counts are around 6 x 10^17, far
  // beyond an int, which is why std::stoll reads them back.
  EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos) << date;
  EXPECT_GE(std::stoll(date), before);
  EXPECT_LE(std::stoll(date), after);
  EXPECT_EQ(P::GetString(P::FIRST_INSTALL_APP_VERSION), BriskApplication::version());
  EXPECT_EQ(P::GetString(P::FIRST_INSTALL_BRISK_VERSION), "2.3.2_Applovin_2.3.1");

  // A later session of an updated game: the first-install data stays.
  P::SetString(P::FIRST_INSTALL_APP_VERSION, "0.0.9");
  // Both stored values now differ from what this run would write, so an overwrite by the second
  // session would show.
  P::SetString(P::INSTALL_DATE, "630822816000000000");
  // Destroying the component discards its initialized_ flag, which lets Initialize() run again on
  // the new one as after a restart. The preferences remain, so the session count goes from 1 to 2.
  engine::Object::DestroyImmediate(analytics->gameObject());
  auto* again = engine::GameObject::Create("BriskAnalyticsManager")->AddComponent<BriskAnalyticsManager>();
  again->Initialize();
  EXPECT_EQ(P::GetString(P::FIRST_INSTALL_APP_VERSION), "0.0.9");
  EXPECT_EQ(P::GetString(P::INSTALL_DATE), "630822816000000000");
  EXPECT_EQ(P::GetInt(P::TOTAL_SESSION_COUNT), 2);
}

TEST_F(AnalyticsTest, GameEventsCarryTheirPrefixTheBasePropertiesAndTheirOwnOnly) {
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  // One property each of text, whole number and fraction; the fraction arrives as the string
  // "0.5".
  analytics->TrackUserEvent("skin_bought", {{"skin", "red"}, {"price", 250}, {"ratio", 0.5f}});
  auto events = AnalyticsEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["name"], "x_skin_bought");
  // No snapshot names appear between the base properties and the caller's own, unlike session and
  // game events.
  EXPECT_EQ(Names(events[1]["parameters"]), Concat({kBase, {"skin", "price", "ratio"}}));
  EXPECT_EQ(events[1]["parameters"]["ratio"], "0.5");
}

// A monetisation step goes to two services but counts once: three events in total leave the stored
// index at 3.
TEST_F(AnalyticsTest, MonetisationStepsGoToAttributionWithTheirIndexAndToAnalyticsWithConsent) {
  Consent(true);
  BecomeReady();
  analytics->Initialize();  // event 0
  analytics->TrackMonetizationEvent(BriskMonetizationEventType::RewardedTrigger, BriskSnapshotFlag::Ads, {{"placement", "continue"}});
  // A value outside the named steps is still sent and counted. Its name is "unknow", spelled
  // exactly so, and changing it would change what the services receive.
  analytics->TrackMonetizationEvent(static_cast<BriskMonetizationEventType>(9), BriskSnapshotFlag::None);
  auto attributed = Lines("attribution", "event");
  ASSERT_EQ(attributed.size(), 2u);
  EXPECT_EQ(attributed[0]["name"], "rewarded_trigger");
  EXPECT_EQ(attributed[0]["value"], "1");
  EXPECT_EQ(attributed[1]["name"], "unknow");
  EXPECT_EQ(attributed[1]["value"], "2");
  auto events = AnalyticsEvents();
  ASSERT_EQ(events.size(), 3u);
  // The Ads flag adds the three advertisement totals and none of the version, level or session
  // properties.
  EXPECT_EQ(Names(events[1]["parameters"]),
            Concat({kBase, {"total_banner", "total_interstitial", "total_rewarded", "placement"}}));
  EXPECT_EQ(P::GetInt(P::EVENT_INDEX), 3);
}

// The start snapshot is taken even when game_start itself is refused. Without it, game_end would
// have nothing to subtract from.
TEST_F(AnalyticsTest, AGameStartedWithoutConsentEndsCleanlyAfterConsentIsGiven) {
  Consent(false);
  BecomeReady();
  analytics->Initialize();
  P::SetInt(P::TOTAL_REWARDED_COUNT, 4);
  analytics->TrackGameStart(2);
  P::SetInt(P::TOTAL_REWARDED_COUNT, 5);
  Consent(true);
  analytics->UpdatePrivacySettings();
  analytics->TrackGameEnd(10, true, 2);
  auto events = AnalyticsEvents();
  // Events refused earlier are not sent once consent arrives, so game_end stands alone.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "game_end");
  // Rewarded total 5 at the end minus 4 at the start gives 1.
  EXPECT_EQ(events[0]["parameters"]["game_rewarded"], "1");
  EXPECT_EQ(services.social.activations(), 1);  // activated once consent came
  EXPECT_TRUE(services.crashReporting.collectionEnabled());
}

TEST_F(AnalyticsTest, SessionEndIsTrackedWhenTheApplicationQuits) {
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  // Quitting must track the closing event by itself; the test makes no tracking call of its own.
  world.Quit();
  auto events = AnalyticsEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "brisksdk_session_end");
}

TEST_F(AnalyticsTest, NoKeyOrAdvertisingIdAppearsInAnyLogLine) {
  // Verbose logging is switched on so that the detailed lines are captured and searched too.
  BriskSDK::Settings().verboseLogs = true;
  engine::LogCapture log;
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  analytics->TrackGameStart(1);
  analytics->TrackMonetizationEvent(BriskMonetizationEventType::InterstitialStart);
  analytics->TrackGameEnd(1, true, 1);
  world.Step();
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);  // reconnects attribution
  // The result is unused: the call is there to run the identifier lookup while the log is being
  // captured.
  BriskPrivacyManager::GetAdIdentifiant();
  // An empty capture would let the search below pass without having looked at anything.
  ASSERT_FALSE(log.entries.empty());
  for (const auto& e : log.entries) {
    EXPECT_EQ(e.text.find(kApiKey), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find(kAdvertisingId), std::string::npos) << e.text;
  }
  // One connection from Initialize() and one from the resume after the pause.
  EXPECT_EQ(Lines("attribution", "connect").size(), 2u);
#ifndef NDEBUG
  EXPECT_TRUE(log.ContainsPart("BriskAnalyticsManager : TrackAnalyticsEvent : eventName = game_start with 14 : Properties : "
                               "[EventProperty] {ab_test_variant_index,-1} | "));
  EXPECT_TRUE(log.Contains("BriskAnalyticsManager : TrackGameStart : level = 1"));
  EXPECT_TRUE(log.Contains("BriskAnalyticsManager : TrackGameCompleted : score = 1 | success = True | level = 1"));
#endif
  // The trailing 2 is the event index, after session start (0) and game start (1).
  EXPECT_TRUE(log.Contains("TenjinManager : SendEvent : eventName = interstitial_start : 2"));
  EXPECT_TRUE(log.Contains("FirebaseAnalyticsManager : SendEvent : eventName = game_start"));
  EXPECT_TRUE(log.Contains("FirebaseAnalyticsManager : UpdatePrivacySettings : Analytics collection enabled : True"));
  EXPECT_TRUE(log.Contains("FacebookSDKManager : UpdatePrivacySettings : Auto log app events : True"));
}

TEST_F(AnalyticsTest, AMalformedAttributionKeyKeepsAttributionOff) {
  // The cases are an empty key, lower-case letters, a key of 16 characters, and one of the right
  // length ending in a character that is not allowed.
  for (const char* key : {"", "0123456789abcdefghijklmnopqrstuv", "0123456789ABCDEF", "0123456789ABCDEFGHIJKLMNOPQRSTU!"}) {
    EXPECT_FALSE(TenjinManager::IsValidApiKey(key)) << key;
  }
  EXPECT_TRUE(TenjinManager::IsValidApiKey(kApiKey));
  BriskSDK::Settings().attributionApiKey = "not-a-key";
  Consent(false);
  engine::LogCapture log;
  analytics->Initialize();
  analytics->TrackMonetizationEvent(BriskMonetizationEventType::InterstitialTrigger);
  EXPECT_TRUE(Lines("attribution", "event").empty());
  EXPECT_TRUE(log.Contains("TenjinManager : Connect : The API key is missing or malformed, attribution is off"));
  // The step is counted although attribution is off. The session start was refused for lack of
  // consent, so the step is the first event counted.
  EXPECT_EQ(P::GetInt(P::EVENT_INDEX), 1);
}

// Counters saturate: adding 1 to the largest int would overflow, which is undefined for signed
// integers, so they must hold at that value.
TEST_F(AnalyticsTest, CountersAtTheTopOfTheirRangeStayThere) {
  constexpr int kTop = std::numeric_limits<int>::max();
  for (const char* key : {P::EVENT_INDEX, P::TOTAL_SESSION_COUNT, P::TOTAL_GAME_COUNT}) P::SetInt(key, kTop);
  Consent(true);
  // Readiness is not awaited because counting does not depend on delivery.
  analytics->Initialize();
  analytics->TrackGameStart(1);
  for (const char* key : {P::EVENT_INDEX, P::TOTAL_SESSION_COUNT, P::TOTAL_GAME_COUNT}) EXPECT_EQ(P::GetInt(key), kTop) << key;
}

TEST_F(AnalyticsTest, InitializeRunsOnce) {
  Consent(true);
  analytics->Initialize();
  analytics->Initialize();
  EXPECT_EQ(P::GetInt(P::TOTAL_SESSION_COUNT), 1);
  int managers = 0;
  // Counts the child objects that hold a TenjinManager; a second pass through Initialize() would
  // have added another.
  for (engine::Transform* t : analytics->transform()->children()) managers += t->gameObject()->GetComponent<TenjinManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST_F(AnalyticsTest, CohortReachesEveryEvent) {
  BriskSDK::Settings().enableAbTest = true;
  // The cohort is set before Initialize(), so that even the session start carries it. With tests
  // disabled, the first test sees -1 and "None" instead.
  BriskABTestManager::Instance()->currentCohortIndex = 2;
  Consent(true);
  BecomeReady();
  analytics->Initialize();
  auto events = AnalyticsEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["parameters"]["ab_test_variant_index"], "2");
  EXPECT_EQ(events[0]["parameters"]["ab_test_name"], "Custom: " + BriskApplication::version());
}

TEST(SdkCoreComponentsTest, TemplatesCanNameEveryManager) {
  RegisterSdkCoreComponents();
  auto& registry = engine::ComponentRegistry::Instance();
  // The cast checks that the name yields the right type, not merely that something was created.
  EXPECT_NE(dynamic_cast<BriskABTestManager*>(registry.Create("BriskABTestManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<BriskAnalyticsManager*>(registry.Create("BriskAnalyticsManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<FirebaseManager*>(registry.Create("FirebaseManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<FirebaseAnalyticsManager*>(registry.Create("FirebaseAnalyticsManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<FacebookSDKManager*>(registry.Create("FacebookSDKManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<TenjinManager*>(registry.Create("TenjinManager").get()), nullptr);
  EXPECT_NE(dynamic_cast<MainThreadExecuter*>(registry.Create("MainThreadExecuter").get()), nullptr);
  // Events carry the cohort, so its manager must be ordered ahead of the analytics manager.
  EXPECT_LT(registry.OrderOf("BriskABTestManager"), registry.OrderOf("BriskAnalyticsManager"));
}

}  // namespace
}  // namespace Brisk
