/*
 * Brings the analytics, crash-reporting, social and attribution services up and keeps them in step
 * with the player's consent. The analytics path is a chain: the dependency check answers off the
 * main thread, the main-thread executer carries the result to Complete, and Complete calls the
 * listeners, one of which opens the event manager and empties its store. Services are looked up
 * afresh at the point of use and tested for null, so a missing one leads to a warning or a quiet
 * return. The social and attribution managers ignore UpdatePrivacySettings until Initialize or
 * Connect has succeeded.
 */
#include "sdk/core/analytics_service_managers.h"

#include <algorithm>
#include <cctype>

#include "platform/services/outside_services.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/main_thread_executer.h"

namespace Brisk {
namespace {
const engine::OutsideServices& Services() { return engine::OutsideServices::Current(); }
}  // namespace

// --- FirebaseManager -------------------------------------------------------------------------

void FirebaseManager::Awake() {
  // A refused registration means another instance already holds the place, so a duplicate must not
  // start a second check.
  if (!RegisterInstance(this)) return;
  engine::IAnalyticsService* service = Services().analytics;
  if (!service) {
    BriskSDKLog::LogWarning("FirebaseManager : Awake : No analytics service is installed");
    // Completing with false, instead of just returning, gives waiting listeners their answer and
    // lets later ones be answered at once.
    Complete(false);
    return;
  }
  // The answer comes on a worker thread: it only carries the result over to the main thread.
  MainThreadExecuter::Initialize();
  // The answer may arrive after this component is destroyed. The Ref then yields null and the
  // result is dropped, where a captured this would dangle.
  engine::Ref<FirebaseManager> self(this);
  service->CheckAndFixDependencies([self](engine::EDependencyStatus status) {
    bool available = status == engine::EDependencyStatus::Available;
    MainThreadExecuter::executeInUpdate([self, available] {
      if (FirebaseManager* manager = self.get()) manager->Complete(available);
    });
  });
}

void FirebaseManager::OnDestroy() { UnregisterInstance(this); }

void FirebaseManager::Complete(bool success) {
  // The first result stands. A second one could contradict what the listeners have already been
  // told.
  if (completed_) return;
  if (engine::IAnalyticsService* service = Services().analytics) service->SetLogLevel(engine::EServiceLogLevel::Error);
  // Both flags are set before anything below runs: UpdatePrivacySettings reads isInitialized_, and
  // a listener added from inside a listener must find completed_ true to be answered.
  completed_ = true;
  isInitialized_ = success;
  UpdatePrivacySettings();
  BriskSDKLog::Log("FirebaseManager : CheckDependencies : Dependency status available : " +
                   EventProperty::BoolText(success));
  std::vector<Listener> listeners;
  // Emptying the member first means a listener hears one answer, and whatever it captured is
  // released when this method returns.
  listeners.swap(listeners_);
  for (auto& listener : listeners) listener(success);
}

void FirebaseManager::AddInitializationListener(Listener listener) {
  if (completed_) {
    // The listener runs inside this call, so the caller must have its own state ready before
    // registering.
    listener(isInitialized_);
  } else {
    listeners_.push_back(std::move(listener));
  }
}

void FirebaseManager::UpdatePrivacySettings() {
  // This also holds after a failed check: crash collection is then left as it was.
  if (!isInitialized_) return;
  if (engine::ICrashReporting* crash = Services().crashReporting) {
    crash->SetCrashCollectionEnabled(BriskPrivacyManager::IsAllowedToTrackData());
  }
}

// --- FirebaseAnalyticsManager ----------------------------------------------------------------

void FirebaseAnalyticsManager::Awake() {
  FirebaseManager* readiness = FirebaseManager::Instance();
  if (!readiness) {
    BriskSDKLog::LogWarning("FirebaseAnalyticsManager : Awake : No FirebaseManager, events wait for one");
    return;
  }
  engine::Ref<FirebaseAnalyticsManager> self(this);
  // OnReady may run before Awake returns, if the check has already completed.
  readiness->AddInitializationListener([self](bool success) {
    if (FirebaseAnalyticsManager* manager = self.get()) manager->OnReady(success);
  });
}

void FirebaseAnalyticsManager::OnReady(bool success) {
  // After a failure initialised stays false, so events still go to the store until it is full and
  // are not sent.
  if (!success) {
    BriskSDKLog::LogWarning("FirebaseAnalyticsManager : Initialize : The analytics service is not available");
    return;
  }
  // Must come before the replay: SendEvent would otherwise put the waiting events straight back
  // into the store.
  initialised = true;
  // Consent is applied before the replay, so the stored events meet the player's choice and not
  // whatever the service had set.
  ApplyConsent();
  std::vector<BriskStoredEvent> waiting;
  waiting.swap(storedEvents);
  for (const BriskStoredEvent& e : waiting) SendEvent(e.eventName, e.properties);
}

void FirebaseAnalyticsManager::UpdatePrivacySettings() {
  if (!initialised) return;  // applied when the service becomes ready
  ApplyConsent();
}

void FirebaseAnalyticsManager::ApplyConsent() {
  bool allowed = BriskPrivacyManager::IsAllowedToTrackData();
  if (engine::IAnalyticsService* service = Services().analytics) {
    service->SetAnalyticsCollectionEnabled(allowed);
    service->SetUserProperty("allow_personalized_ads",
                             EventProperty::BoolText(BriskPrivacyManager::IsAllowedToPersonalizedAds()));
  }
  BriskSDKLog::Log("FirebaseAnalyticsManager : UpdatePrivacySettings : Analytics collection enabled : " +
                   EventProperty::BoolText(allowed));
  // Crash reporting follows the same consent. The readiness manager applied it when the service
  // became ready, often before the welcome pop-up was answered; this is where a later answer
  // reaches it.
  if (FirebaseManager* readiness = FirebaseManager::Instance()) readiness->UpdatePrivacySettings();
}

void FirebaseAnalyticsManager::SendEvent(const std::string& name, const std::vector<EventProperty>& properties) {
  if (!initialised) {
    // The oldest events win: with ten waiting, the eleventh is dropped and the first ten stay in
    // order.
    if (storedEvents.size() < kMaxStoredEvents) {
      storedEvents.push_back({name, properties});
    } else {
      BriskSDKLog::Verbose("FirebaseAnalyticsManager : SendEvent : eventName = " + name +
                           " dropped, the service is not ready");
    }
    return;
  }
  BriskSDKLog::Log("FirebaseAnalyticsManager : SendEvent : eventName = " + name);
  engine::IAnalyticsService* service = Services().analytics;
  if (!service) return;
  engine::ServiceParameters parameters;
  parameters.reserve(properties.size());
  // Values are passed on as text, so numbers and flags reach the service as strings.
  for (const EventProperty& p : properties) parameters.emplace_back(p.name, p.ValueText());
  service->LogEvent(name, parameters);
}

// --- FacebookSDKManager ----------------------------------------------------------------------

void FacebookSDKManager::Initialize() {
  engine::ISocialSdk* social = Services().social;
  if (!social) {
    BriskSDKLog::LogWarning("FacebookSDKManager : Initialize : No social SDK is installed");
    return;
  }
  // An SDK that is already running is not started again, but the completion step still has to run
  // to apply consent.
  if (social->IsInitialized()) {
    OnInitComplete();
    return;
  }
  engine::Ref<FacebookSDKManager> self(this);
  social->Init([self] {
    if (FacebookSDKManager* manager = self.get()) manager->OnInitComplete();
  });
}

void FacebookSDKManager::OnInitComplete() {
  engine::ISocialSdk* social = Services().social;
  // The callback carries no result, so success is read from the SDK itself.
  if (!social || !social->IsInitialized()) {
    BriskSDKLog::LogWarning("FacebookSDKManager : Initialize : The social SDK did not start");
    return;
  }
  // Set first, because UpdatePrivacySettings returns early while it is false.
  initialised = true;
  UpdatePrivacySettings();
}

void FacebookSDKManager::UpdatePrivacySettings() {
  engine::ISocialSdk* social = Services().social;
  if (!initialised || !social) return;
  bool allowed = BriskPrivacyManager::IsAllowedToTrackData();
  social->SetAdvertiserIdCollectionEnabled(allowed);
  social->SetAutoLogAppEventsEnabled(allowed);
  BriskSDKLog::Log("FacebookSDKManager : UpdatePrivacySettings : Auto log app events : " +
                   EventProperty::BoolText(allowed));
  // Activation reports the install and the launch, so it waits for consent.
  if (allowed && !activated_) {
    social->ActivateApp();
    // Activation happens once per component: consent withdrawn and given again does not activate a
    // second time.
    activated_ = true;
  }
}

// --- TenjinManager ---------------------------------------------------------------------------

bool TenjinManager::IsValidApiKey(const std::string& key) {
  // A lower-case letter, a space or a trailing line break makes the key invalid. The unsigned char
  // parameter matters because isdigit is undefined for negative values.
  return key.size() == 32 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
           return std::isdigit(c) || (c >= 'A' && c <= 'Z');
         });
}

void TenjinManager::Connect() {
  engine::IAttributionSdk* sdk = Services().attribution;
  if (!sdk) {
    BriskSDKLog::LogWarning("TenjinManager : Connect : No attribution SDK is installed");
    return;
  }
  if (!IsValidApiKey(apiKey)) {
    BriskSDKLog::LogWarning("TenjinManager : Connect : The API key is missing or malformed, attribution is off");
    return;
  }
  BriskSDKLog::Log("TenjinManager : Connect : Connecting to the attribution service");
  sdk->Init(apiKey);
  // Set before the consent call, which ignores an unconnected manager. The choice thus reaches the
  // SDK after Init and before Connect.
  connected_ = true;
  UpdatePrivacySettings();
  sdk->Connect();
}

void TenjinManager::UpdatePrivacySettings() {
  engine::IAttributionSdk* sdk = Services().attribution;
  if (!connected_ || !sdk) return;
  if (BriskPrivacyManager::IsAllowedToTrackData()) {
    sdk->OptIn();
  } else {
    sdk->OptInParams({"developer_device_id", "country", "platform"});
  }
}

void TenjinManager::SendEvent(const std::string& name, const std::string& parameter) {
  // Logged even when not connected, so this line in a log does not prove that the event was sent.
  BriskSDKLog::Log("TenjinManager : SendEvent : eventName = " + name + " : " + parameter);
  engine::IAttributionSdk* sdk = Services().attribution;
  if (connected_ && sdk) sdk->SendEvent(name, parameter);
}

void TenjinManager::OnApplicationPause(bool paused) {
  // Coming back to the foreground repeats the whole sequence, consent included. A manager that has
  // not connected before stays off.
  if (!paused && connected_) Connect();
}

}  // namespace Brisk
