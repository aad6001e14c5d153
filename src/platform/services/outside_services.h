// The outside services a phone build talks to: mobile analytics with crash reporting, a social
// SDK, an install-attribution SDK, the device's advertising-identifier client, the ads-mediation
// SDK (mediation_sdk.h), the store's rate prompt (rate_prompt.h), the network's reachability and
// the system's link opener.
//
// Game code reaches each one only through these interfaces. A device build installs adapters
// over the vendors' SDKs; the desktop game and the tests install the local stand-ins
// (local_services.h). A service that is not installed (null) counts as unreachable, and callers
// take their documented fallback.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Parameters of an outgoing event, in the order they were built.
using ServiceParameters = std::vector<std::pair<std::string, std::string>>;

enum class EDependencyStatus { Available, UnavailableMissing, UnavailableUpdating, UnavailableOther };
enum class EServiceLogLevel { Verbose, Info, Warning, Error };

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  // Checks (and on a device repairs) what the service needs. `answer` is called once, on a
  // worker thread; it must not touch game objects directly.
  virtual void CheckAndFixDependencies(std::function<void(EDependencyStatus)> answer) = 0;
  virtual void SetLogLevel(EServiceLogLevel level) = 0;
  // While collection is off, logged events are dropped by the service.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void LogEvent(const std::string& name, const ServiceParameters& parameters) = 0;
};

class ICrashReporting {
 public:
  virtual ~ICrashReporting() = default;
  virtual void SetCrashCollectionEnabled(bool enabled) = 0;
};

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK; `onInitComplete` runs on the main thread once it has tried (check IsInitialized).
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void SetAdvertiserIdCollectionEnabled(bool enabled) = 0;
  virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  // Selects the account the following calls report to.
  virtual void Init(const std::string& apiKey) = 0;
  // Full data sharing, or sharing restricted to the named parameters.
  virtual void OptIn() = 0;
  virtual void OptInParams(const std::vector<std::string>& parameters) = 0;
  virtual void Connect() = 0;
  virtual void SendEvent(const std::string& name, const std::string& value) = 0;
};

class IAdvertisingIdClient {
 public:
  struct Info {
    std::string id;
    bool limitAdTrackingEnabled = true;
  };
  virtual ~IAdvertisingIdClient() = default;
  // Nothing when the device's services cannot be reached.
  virtual std::optional<Info> GetAdvertisingIdInfo() = 0;
};

enum class ENetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* NetworkReachabilityName(ENetworkReachability reachability);

class INetworkReachability {
 public:
  virtual ~INetworkReachability() = default;
  virtual ENetworkReachability Reachability() const = 0;
};

// Hands a link to the system (the browser, the mail app). Only http, https and mailto links are
// opened; anything else is refused and false is returned.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual bool OpenUrl(const std::string& url) = 0;
};

// Whether a link may be handed to the system: an http, https or mailto scheme (any case), then at
// least one character, and no spaces or control characters anywhere.
bool IsOpenableUrl(const std::string& url);

class IMediationSdk;
class IRatePrompt;

// The installed set. Installed and read on the main thread.
struct OutsideServices {
  IAnalyticsService* analytics = nullptr;
  ICrashReporting* crashReporting = nullptr;
  ISocialSdk* social = nullptr;
  IAttributionSdk* attribution = nullptr;
  IAdvertisingIdClient* advertisingId = nullptr;
  IMediationSdk* mediation = nullptr;
  IRatePrompt* ratePrompt = nullptr;
  INetworkReachability* reachability = nullptr;
  IUrlOpener* urlOpener = nullptr;

  static const OutsideServices& Current();
  static void Install(const OutsideServices& services);
};

}  // namespace engine
