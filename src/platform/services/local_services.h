// Local stand-ins for the outside services, for the desktop game and the tests.
//
// They behave like the vendors' SDKs where the game can tell the difference: the analytics
// readiness check answers on a worker thread after a delay, with a configurable status;
// analytics events are kept only while collection is enabled; the social SDK's start and the
// advertising-id lookup can be made to fail; the mediation SDK (local_mediation_sdk.h) and the
// rate prompt (local_rate_prompt.h) show real panels; the network's reachability is set here; the
// link opener hands http, https and mailto links to the system only when asked to (the desktop
// window), and always records them. Whatever a real service would receive is written to the
// outbox (service_outbox.h). Nothing here logs an identifier, a key or an advertising id.
//
//   engine::LocalServices services({.saveFolder = saveDir});
//   services.Install();        // OutsideServices::Current() now points at the stand-ins
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/local_mediation_sdk.h"
#include "platform/services/local_rate_prompt.h"
#include "platform/services/outside_services.h"
#include "platform/services/service_outbox.h"

namespace engine {

struct LocalServicesOptions {
  // The save folder; the outbox goes there. Empty: nothing is written.
  std::string saveFolder;
  // Real seconds before the analytics readiness answer, and its status.
  double analyticsReadyDelaySeconds = 0.25;
  EDependencyStatus analyticsStatus = EDependencyStatus::Available;
  bool socialInitSucceeds = true;
  bool advertisingIdReachable = true;
  bool limitAdTracking = false;
  // Empty: the device has no advertising identifier (a desktop), and the SDK reports the zero one.
  std::string advertisingId{};
  // answer None leaves the mediation SDK out (services().mediation is null).
  LocalMediationOptions mediation{};
  LocalRatePromptOptions ratePrompt{};
  ENetworkReachability reachability = ENetworkReachability::ReachableViaLocalAreaNetwork;
  // Hand links to the system's browser and mail app (the desktop window); otherwise they are
  // only recorded.
  bool openLinksInSystem = false;
};

class LocalAnalyticsService final : public IAnalyticsService {
 public:
  LocalAnalyticsService(ServiceOutbox& outbox, double readyDelaySeconds, EDependencyStatus status);
  // Cancels pending delays and joins the worker threads.
  ~LocalAnalyticsService() override;

  void CheckAndFixDependencies(std::function<void(EDependencyStatus)> answer) override;
  void SetLogLevel(EServiceLogLevel level) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void LogEvent(const std::string& name, const ServiceParameters& parameters) override;

  // Waits until every readiness answer asked for so far has been given (tests).
  void WaitForAnswers();
  bool collectionEnabled() const;

 private:
  ServiceOutbox& outbox_;
  double delay_;
  EDependencyStatus status_;
  mutable std::mutex mutex_;
  std::condition_variable cancelled_;
  bool stopping_ = false;
  bool collectionEnabled_ = false;  // private by default: nothing is kept until the game enables it
  std::vector<std::thread> workers_;
};

class LocalCrashReporting final : public ICrashReporting {
 public:
  explicit LocalCrashReporting(ServiceOutbox& outbox) : outbox_(outbox) {}
  void SetCrashCollectionEnabled(bool enabled) override;
  bool collectionEnabled() const { return enabled_; }

 private:
  ServiceOutbox& outbox_;
  bool enabled_ = false;
};

class LocalSocialSdk final : public ISocialSdk {
 public:
  LocalSocialSdk(ServiceOutbox& outbox, bool initSucceeds) : outbox_(outbox), initSucceeds_(initSucceeds) {}
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void SetAdvertiserIdCollectionEnabled(bool enabled) override;
  void SetAutoLogAppEventsEnabled(bool enabled) override;
  int activations() const { return activations_; }

 private:
  ServiceOutbox& outbox_;
  bool initSucceeds_;
  bool initialized_ = false;
  int activations_ = 0;
};

class LocalAttributionSdk final : public IAttributionSdk {
 public:
  explicit LocalAttributionSdk(ServiceOutbox& outbox) : outbox_(outbox) {}
  void Init(const std::string& apiKey) override;
  void OptIn() override;
  void OptInParams(const std::vector<std::string>& parameters) override;
  void Connect() override;
  void SendEvent(const std::string& name, const std::string& value) override;

 private:
  ServiceOutbox& outbox_;
};

class LocalAdvertisingIdClient final : public IAdvertisingIdClient {
 public:
  explicit LocalAdvertisingIdClient(const LocalServicesOptions& options) : options_(options) {}
  std::optional<Info> GetAdvertisingIdInfo() override;

 private:
  const LocalServicesOptions& options_;
};

class LocalNetworkReachability final : public INetworkReachability {
 public:
  explicit LocalNetworkReachability(const LocalServicesOptions& options) : options_(options) {}
  ENetworkReachability Reachability() const override { return options_.reachability; }

 private:
  const LocalServicesOptions& options_;
};

class LocalUrlOpener final : public IUrlOpener {
 public:
  LocalUrlOpener(ServiceOutbox& outbox, const LocalServicesOptions& options) : outbox_(outbox), options_(options) {}
  // The outbox gets the scheme and the link up to its query (a mail's body stays private).
  bool OpenUrl(const std::string& url) override;
  // Every link opened, in full (tests).
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  ServiceOutbox& outbox_;
  const LocalServicesOptions& options_;
  std::vector<std::string> opened_;
};

// Owns one outbox and one stand-in of each service.
class LocalServices {
 public:
  explicit LocalServices(LocalServicesOptions options);
  // Uninstalls itself if it is still the installed set.
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  void Install();
  OutsideServices services();

  LocalServicesOptions options;  // the advertising-id answers may be changed at any time
  ServiceOutbox outbox;
  LocalAnalyticsService analytics;
  LocalCrashReporting crashReporting;
  LocalSocialSdk social;
  LocalAttributionSdk attribution;
  LocalAdvertisingIdClient advertisingId;
  LocalMediationSdk mediation;
  LocalRatePrompt ratePrompt;
  LocalNetworkReachability reachability;
  LocalUrlOpener urlOpener;
};

}  // namespace engine
