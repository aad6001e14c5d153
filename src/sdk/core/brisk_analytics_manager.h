// BriskAnalyticsManager: sessions, games, advertisement steps, consent changes and the game's
// own events, turned into analytics events.
//
// Every event carries the base properties ("ab_test_variant_index", "ab_test_name",
// "event_index"), then the snapshot properties its flags ask for, then the caller's. Nothing
// reaches the analytics service without the player's consent to tracking; monetisation steps
// always reach the attribution service (restricted to technical parameters without consent).
// Each tracked event advances the stored "EventIndex".
//
// Before Initialize() (called once consent is resolved) no service exists: events are built
// and counted but reach nothing.
//
// Every event tracked, sent or not, is also a record of the game's event log under its own name
// with the caller's properties (never the base or snapshot properties), so a run's --events file
// and the tests see the SDK's steps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "sdk/core/analytics_service_managers.h"
#include "sdk/core/brisk_single_instance.h"
#include "sdk/core/brisk_snapshot.h"
#include "sdk/core/event_property.h"

namespace Brisk {

class BriskAnalyticsManager final : public engine::Component, public BriskSingleInstance<BriskAnalyticsManager> {
  SNOWROLL_COMPONENT("BriskAnalyticsManager")

 public:
  engine::Ref<TenjinManager> tenjinManager;
  engine::Ref<FirebaseAnalyticsManager> firebaseAnalyticsManager;
  engine::Ref<FacebookSDKManager> facebookSDKManager;
  // Taken at every game start (it is local data, whatever the consent).
  std::optional<BriskSnapshot> startSnapShot;
  // Engine real time of the current game's start (monotonic).
  float gameStartTime = 0;
  SNOWROLL_FIELDS(engine::Component, tenjinManager, firebaseAnalyticsManager, facebookSDKManager, gameStartTime)

  // Tracks through the instance when there is one; recorded in the event log either way.
  static void Track(const std::string& eventName, const std::vector<EventProperty>& properties = {});
  static void TrackMonetization(BriskMonetizationEventType eventType, const std::vector<EventProperty>& properties = {});

  bool IsGameStarted() const { return isGameStarted_; }
  int CurrentLevel() const { return currentLevel_; }

  // Creates the service managers and records the session start. Once per process.
  void Initialize();
  void UpdatePrivacySettings();

  void TrackAnalyticsEvent(const std::string& eventName, BriskSnapshotFlag snapshotFlag,
                           const std::vector<EventProperty>& properties = {});
  void TrackAnalyticsEvent(const std::string& eventName, const std::vector<EventProperty>& properties = {});
  void TrackMonetizationEvent(BriskMonetizationEventType eventType, BriskSnapshotFlag snapshotFlag,
                              const std::vector<EventProperty>& properties = {});
  void TrackMonetizationEvent(BriskMonetizationEventType eventType, const std::vector<EventProperty>& properties = {});
  // A game event, tracked as "x_" + eventName with the base properties and its own only.
  void TrackUserEvent(const std::string& eventName, const std::vector<EventProperty>& properties = {});

  void TrackGameStart(int level);
  void TrackGameEnd(int score, bool success, int level);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  std::vector<EventProperty> AssembleProperties(BriskSnapshotFlag flag, const std::vector<EventProperty>& properties) const;
  static void LogAssembled(const char* method, const std::string& eventName, const std::vector<EventProperty>& properties);
  template <class T>
  T* CreateServiceManager();

  bool initialized_ = false;
  bool isGameStarted_ = false;
  int currentLevel_ = -1;
};

}  // namespace Brisk
