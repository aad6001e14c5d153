// The managers in front of the outside analytics services.
//
//   FirebaseManager           readiness of the mobile analytics service (answered on a worker
//                             thread, completed on the main thread) and its crash reporting
//   FirebaseAnalyticsManager  events to the analytics service; up to ten wait for readiness
//   FacebookSDKManager        the social SDK, started for its own automatic events
//   TenjinManager             install attribution; monetisation steps only
//
// Each applies the player's consent before anything it starts can collect: crash reporting and
// the social SDK's app activation run only while tracking is allowed, and the attribution SDK
// is restricted to a few technical parameters without consent.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "sdk/core/brisk_single_instance.h"
#include "sdk/core/event_property.h"

namespace Brisk {

class FirebaseManager final : public engine::Component, public BriskSingleInstance<FirebaseManager> {
  SNOWROLL_COMPONENT("FirebaseManager")

 public:
  using Listener = std::function<void(bool)>;

  // The readiness result, once known.
  bool IsInitialized() const { return isInitialized_; }
  bool IsCompleted() const { return completed_; }
  // Calls `listener` with the result when it is known, or at once with the known result.
  void AddInitializationListener(Listener listener);
  // Crash-report collection follows the player's consent to tracking (once the service is ready).
  void UpdatePrivacySettings();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Complete(bool success);

  bool completed_ = false;
  bool isInitialized_ = false;
  std::vector<Listener> listeners_;
};

struct BriskStoredEvent {
  std::string eventName;
  std::vector<EventProperty> properties;
};

class FirebaseAnalyticsManager final : public engine::Component {
  SNOWROLL_COMPONENT("FirebaseAnalyticsManager")

 public:
  static constexpr size_t kMaxStoredEvents = 10;

  bool initialised = false;
  std::vector<BriskStoredEvent> storedEvents;
  SNOWROLL_FIELDS(engine::Component, initialised)

  // Sends at once when the service is ready; before that keeps the first ten events.
  void SendEvent(const std::string& name, const std::vector<EventProperty>& properties);
  void UpdatePrivacySettings();

  void Awake() override;

 private:
  void OnReady(bool success);
  void ApplyConsent();
};

class FacebookSDKManager final : public engine::Component {
  SNOWROLL_COMPONENT("FacebookSDKManager")

 public:
  bool initialised = false;
  SNOWROLL_FIELDS(engine::Component, initialised)

  void Initialize();
  void UpdatePrivacySettings();

 private:
  void OnInitComplete();
  bool activated_ = false;
};

class TenjinManager final : public engine::Component {
  SNOWROLL_COMPONENT("TenjinManager")

 public:
  // The attribution account key: 32 upper-case letters and digits. Never logged, and not a field
  // (a copied or saved object tree must not carry it): start-up sets it from the settings.
  std::string apiKey;

  void Connect();
  void SendEvent(const std::string& name, const std::string& parameter);
  void UpdatePrivacySettings();
  bool connected() const { return connected_; }

  static bool IsValidApiKey(const std::string& key);

  void OnApplicationPause(bool paused) override;

 private:
  bool connected_ = false;
};

}  // namespace Brisk
