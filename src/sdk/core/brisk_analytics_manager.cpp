/*
 * Turns game, session and advertisement steps into analytics events and hands them to the service
 * managers it creates as children. An ordinary event is first recorded in the local event log,
 * then, if tracking is allowed, extended with test, index and snapshot properties and sent to
 * Firebase; monetization steps also go to Tenjin regardless of consent. Initialize creates the
 * services, so earlier events reach none of them. The counters and the running event index live in
 * the player prefs and so carry on across sessions.
 */
#include "sdk/core/brisk_analytics_manager.h"

#include <limits>

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_application.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {

using P = BriskPlayerPrefs;

namespace {
// Counters are stored data, so they may hold anything: one at the top stays there rather than
// overflowing.
void Increment(const char* key) {
  int value = P::GetInt(key, 0);
  if (value < std::numeric_limits<int>::max()) P::SetInt(key, value + 1);
}

void Record(const std::string& eventName, const std::vector<EventProperty>& properties) {
  if (!engine::EventLog::Enabled()) return;
  std::vector<engine::EventField> fields;
  fields.reserve(properties.size());
  for (const EventProperty& p : properties) {
    // The visitor is compiled for each type a property can hold, so a type added there must also
    // be convertible to an EventValue.
    std::visit([&](const auto& v) { fields.push_back({p.name, engine::EventValue(v)}); }, p.value);
  }
  engine::EventLog::Record(eventName, std::move(fields));
}
}  // namespace

// Without a manager the event goes to the local log alone: no service receives it and the event
// index does not move.
void BriskAnalyticsManager::Track(const std::string& eventName, const std::vector<EventProperty>& properties) {
  if (BriskAnalyticsManager* manager = Instance()) {
    manager->TrackAnalyticsEvent(eventName, properties);
  } else {
    Record(eventName, properties);
  }
}

void BriskAnalyticsManager::TrackMonetization(BriskMonetizationEventType eventType,
                                              const std::vector<EventProperty>& properties) {
  if (BriskAnalyticsManager* manager = Instance()) {
    manager->TrackMonetizationEvent(eventType, properties);
  } else {
    Record(std::string(MonetizationEventName(eventType)), properties);
  }
}

void BriskAnalyticsManager::Awake() { RegisterInstance(this); }
void BriskAnalyticsManager::OnDestroy() { UnregisterInstance(this); }

// Names the new object after the component type and places it under this manager's transform, so
// the services hang together in one subtree.
template <class T>
T* BriskAnalyticsManager::CreateServiceManager() {
  engine::GameObject* go = engine::GameObject::Create(std::string(T::kTypeName));
  go->transform()->SetParent(transform(), false);
  return go->AddComponent<T>();
}

void BriskAnalyticsManager::Initialize() {
  // A second run would create a second set of services and count the same session twice.
  if (initialized_) {
    BriskSDKLog::LogWarning("BriskAnalyticsManager : Initialize : Already initialized");
    return;
  }
  initialized_ = true;

  TenjinManager* tenjin = CreateServiceManager<TenjinManager>();
  // The key has to be in place before Connect is called below.
  tenjin->apiKey = BriskSDK::Settings().attributionApiKey;
  tenjinManager = tenjin;
  tenjin->Connect();
  FacebookSDKManager* facebook = CreateServiceManager<FacebookSDKManager>();
  facebookSDKManager = facebook;
  facebook->Initialize();
  firebaseAnalyticsManager = CreateServiceManager<FirebaseAnalyticsManager>();

  // Session start.
  Increment(P::TOTAL_SESSION_COUNT);
  // The default doubles as the mark for "not stored yet", so the value is written on the first run
  // and later app updates leave it unchanged.
  if (P::GetString(P::FIRST_INSTALL_APP_VERSION, "undefined") == "undefined") {
    P::SetString(P::FIRST_INSTALL_APP_VERSION, BriskApplication::version());
  }
  if (P::GetString(P::FIRST_INSTALL_BRISK_VERSION, "undefined") == "undefined") {
    P::SetString(P::FIRST_INSTALL_BRISK_VERSION, std::string(BriskSDK::version));
  }
  if (P::GetString(P::INSTALL_DATE, "0") == "0") {
    P::SetString(P::INSTALL_DATE, std::to_string(BriskClock::LocalNowTicks()));
  }
  // Comes last, when the services exist to receive it and the session has been counted.
  TrackAnalyticsEvent("brisksdk_session_start", {{"lat_status", BriskPrivacyManager::GetLATStatus()}});
}

// Each reference is empty until Initialize has run, so an earlier call does nothing.
void BriskAnalyticsManager::UpdatePrivacySettings() {
  if (FirebaseAnalyticsManager* m = firebaseAnalyticsManager.get()) m->UpdatePrivacySettings();
  if (FacebookSDKManager* m = facebookSDKManager.get()) m->UpdatePrivacySettings();
  if (TenjinManager* m = tenjinManager.get()) m->UpdatePrivacySettings();
}

// The order is base properties, snapshot, then the caller's own. Names are not compared, so a
// caller's property named like a base one appears twice.
std::vector<EventProperty> BriskAnalyticsManager::AssembleProperties(BriskSnapshotFlag flag,
                                                                     const std::vector<EventProperty>& properties) const {
  const BriskABTestManager* abTest = BriskABTestManager::Instance();
  std::vector<EventProperty> all;
  all.reserve(14 + properties.size());  // base and complete snapshot: one allocation per event
  all.emplace_back("ab_test_variant_index", abTest ? abTest->CohortIndex() : -1);
  all.emplace_back("ab_test_name", BriskABTestManager::AbTestName());
  // Read before the caller raises it, so the first event ever carries 0.
  all.emplace_back("event_index", P::GetInt(P::EVENT_INDEX, 0));
  if (flag != BriskSnapshotFlag::None) {
    BriskSnapshot snapshot;
    snapshot.TakeSnaphshot();
    for (EventProperty& p : snapshot.GetProperties(flag)) all.push_back(std::move(p));
  }
  all.insert(all.end(), properties.begin(), properties.end());
  return all;
}

void BriskAnalyticsManager::LogAssembled(const char* method, const std::string& eventName,
                                         const std::vector<EventProperty>& properties) {
  // Leaves before any text is joined, so events cost no string building when verbose logging is
  // off.
  if (!BriskSDKLog::VerboseEnabled()) return;
  std::string text;
  for (const EventProperty& p : properties) text += p.ToString() + " | ";
  BriskSDKLog::Verbose(std::string("BriskAnalyticsManager : ") + method + " : eventName = " + eventName + " with " +
                       std::to_string(properties.size()) + " : Properties : " + text);
}

void BriskAnalyticsManager::TrackAnalyticsEvent(const std::string& eventName, BriskSnapshotFlag snapshotFlag,
                                                const std::vector<EventProperty>& properties) {
  // Recorded before the consent check, so the local log also holds events that are not sent, with
  // the caller's properties alone.
  Record(eventName, properties);
  if (!BriskPrivacyManager::IsAllowedToTrackData()) {
    BriskSDKLog::Log("BriskAnalyticsManager : TrackEvent : eventName = " + eventName +
                     " can't be send because of privacy settings");
    return;
  }
  std::vector<EventProperty> all = AssembleProperties(snapshotFlag, properties);
  LogAssembled("TrackAnalyticsEvent", eventName, all);
  if (FirebaseAnalyticsManager* m = firebaseAnalyticsManager.get()) m->SendEvent(eventName, all);
  // Reached only when tracking is allowed, so an ordinary event that was held back uses up no
  // index.
  Increment(P::EVENT_INDEX);
}

void BriskAnalyticsManager::TrackAnalyticsEvent(const std::string& eventName, const std::vector<EventProperty>& properties) {
  TrackAnalyticsEvent(eventName, BriskSnapshotFlag::Complete, properties);
}

void BriskAnalyticsManager::TrackMonetizationEvent(BriskMonetizationEventType eventType, BriskSnapshotFlag snapshotFlag,
                                                   const std::vector<EventProperty>& properties) {
  std::string eventName(MonetizationEventName(eventType));
  Record(eventName, properties);
  // Taken before the increment, so Tenjin gets the same number that AssembleProperties puts into
  // event_index; if the stored index is 7, both carry 7 and the next event 8.
  int eventIndex = P::GetInt(P::EVENT_INDEX, 0);
  std::vector<EventProperty> all = AssembleProperties(snapshotFlag, properties);
  LogAssembled("TrackEvent", eventName, all);
  // Attribution needs the step whatever the consent; without it the SDK shares only technical data.
  if (TenjinManager* m = tenjinManager.get()) m->SendEvent(eventName, std::to_string(eventIndex));
  // Consent guards only the Firebase event with its full property list; Tenjin has received just
  // the name and the index.
  if (BriskPrivacyManager::IsAllowedToTrackData()) {
    if (FirebaseAnalyticsManager* m = firebaseAnalyticsManager.get()) m->SendEvent(eventName, all);
  }
  // Raised even without consent, because the index has already gone out with the attribution
  // event.
  Increment(P::EVENT_INDEX);
}

void BriskAnalyticsManager::TrackMonetizationEvent(BriskMonetizationEventType eventType,
                                                   const std::vector<EventProperty>& properties) {
  TrackMonetizationEvent(eventType, BriskSnapshotFlag::Complete, properties);
}

// The prefix keeps the game's own names apart from the SDK's: "level_up" becomes "x_level_up".
// Without a snapshot it carries only the three base properties and those given.
void BriskAnalyticsManager::TrackUserEvent(const std::string& eventName, const std::vector<EventProperty>& properties) {
  TrackAnalyticsEvent("x_" + eventName, BriskSnapshotFlag::None, properties);
}

// The count, start time and snapshot are taken before the consent check, so a game that ends after
// consent was given midway still has a start to compare with. A second start without an end
// replaces them, and the abandoned game's time is not added to the total.
void BriskAnalyticsManager::TrackGameStart(int level) {
  Increment(P::TOTAL_GAME_COUNT);
  isGameStarted_ = true;
  currentLevel_ = level;
  gameStartTime = BriskClock::ElapsedSeconds();
  startSnapShot.emplace();
  startSnapShot->TakeSnaphshot();
  // Returns before TrackAnalyticsEvent, so without consent a game start does not appear in the
  // local log either.
  if (!BriskPrivacyManager::IsAllowedToTrackData()) return;
  BriskSDKLog::Verbose("BriskAnalyticsManager : TrackGameStart : level = " + std::to_string(level));
  TrackAnalyticsEvent("game_start", BriskSnapshotFlag::Complete);
}

void BriskAnalyticsManager::TrackGameEnd(int score, bool success, int level) {
  isGameStarted_ = false;
  float gameTime = BriskClock::ElapsedSeconds() - gameStartTime;
  // Play time is added up whatever the consent: a game started at 100 s and ended at 130.5 s adds
  // 30.5 s.
  P::SetFloat(P::TOTAL_GAME_TIME, P::GetFloat(P::TOTAL_GAME_TIME, 0.0f) + gameTime);
  if (!BriskPrivacyManager::IsAllowedToTrackData()) return;
  BriskSDKLog::Verbose("BriskAnalyticsManager : TrackGameCompleted : score = " + std::to_string(score) +
                       " | success = " + EventProperty::BoolText(success) + " | level = " + std::to_string(level));
  BriskSnapshot end;
  end.TakeSnaphshot();
  std::vector<EventProperty> properties;
  // With no start snapshot there is nothing to compare, and the event carries only the time, score
  // and success added below, besides the usual properties.
  if (startSnapShot) properties = end.GetDifferentialProperties(*startSnapShot);
  properties.emplace_back("game_time", gameTime);
  properties.emplace_back("score", score);
  properties.emplace_back("success", success);
  TrackAnalyticsEvent("game_end", BriskSnapshotFlag::Complete, properties);
}

// The end event takes the ordinary route, so without consent it is recorded locally but not sent.
void BriskAnalyticsManager::OnApplicationQuit() {
  // A session that never started (consent still awaited) has no end to report.
  if (initialized_) TrackAnalyticsEvent("brisksdk_session_end");
}

}  // namespace Brisk
