/*
 * Implements the local services, which note in a shared outbox what a real service would have
 * received. Some keep a little state that decides whether later calls count, such as the
 * collection flag and the social SDK's start. Analytics also runs worker threads, whose shared
 * state is guarded by one mutex and which are joined before the object goes away. LocalServices
 * owns the parts and publishes raw pointers to them through Install, so it has to outlive their
 * use.
 */
#include "platform/services/local_services.h"

#include <SDL2/SDL_misc.h>

#include <chrono>

#include "platform/core/log.h"

namespace engine {
namespace {

// The switch has no default, so compilers can warn when an enumerator is added without a name. The
// last return serves values outside the enum.
const char* StatusName(EDependencyStatus status) {
  switch (status) {
    case EDependencyStatus::Available: return "available";
    case EDependencyStatus::UnavailableMissing: return "unavailable_missing";
    case EDependencyStatus::UnavailableUpdating: return "unavailable_updating";
    case EDependencyStatus::UnavailableOther: return "unavailable_other";
  }
  return "unavailable_other";
}

const char* LevelName(EServiceLogLevel level) {
  switch (level) {
    case EServiceLogLevel::Verbose: return "verbose";
    case EServiceLogLevel::Info: return "info";
    case EServiceLogLevel::Warning: return "warning";
    case EServiceLogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

// --- analytics -------------------------------------------------------------------------------

LocalAnalyticsService::LocalAnalyticsService(ServiceOutbox& outbox, double readyDelaySeconds, EDependencyStatus status)
    : outbox_(outbox), delay_(readyDelaySeconds), status_(status) {}

// The flag is set under the mutex so that a worker about to wait cannot miss the wake-up. The lock
// must be released before WaitForAnswers, which takes the same mutex, and before the join, because
// a woken worker needs it to leave its wait. Joining here keeps workers from using destroyed
// members.
LocalAnalyticsService::~LocalAnalyticsService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cancelled_.notify_all();
  WaitForAnswers();
}

// Starts one thread per call and returns at once. The answer runs on that thread, so what it
// touches must be ready for use from another thread. Finished threads stay in workers_ until
// WaitForAnswers joins them.
void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(EDependencyStatus)> answer) {
  std::lock_guard lock(mutex_);
  workers_.emplace_back([this, answer = std::move(answer)] {
    {
      std::unique_lock wait(mutex_);
      auto delay = std::chrono::duration<double>(delay_);
      // True means stopping: the worker ends with neither an outbox line nor an answer. A delay of
      // 0 times out at once and goes on to answer. The inner block releases the mutex first, so an
      // answer may call SetAnalyticsCollectionEnabled without a deadlock.
      if (cancelled_.wait_for(wait, delay, [this] { return stopping_; })) return;
    }
    outbox_.Write("analytics", "check_dependencies", {{"status", StatusName(status_)}});
    answer(status_);
  });
}

// Takes the threads out under the lock but joins them outside it, since they need the mutex to
// finish. The swap leaves workers_ empty, so a later call, such as the destructor's, joins no
// thread twice. Do not call it from an answer: a thread cannot join itself.
void LocalAnalyticsService::WaitForAnswers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.join();
}

void LocalAnalyticsService::SetLogLevel(EServiceLogLevel level) {
  outbox_.Write("analytics", "set_log_level", {{"level", LevelName(level)}});
}

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
  {
    std::lock_guard lock(mutex_);
    collectionEnabled_ = enabled;
  }
  outbox_.Write("analytics", "set_collection_enabled", {{"enabled", enabled}});
}

bool LocalAnalyticsService::collectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  outbox_.Write("analytics", "set_user_property", {{"name", name}, {"value", value}});
}

// Events logged while collection is off are dropped, not queued for later. The ordered JSON object
// keeps the parameters in the order they are given.
void LocalAnalyticsService::LogEvent(const std::string& name, const ServiceParameters& parameters) {
  if (!collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) params[key] = value;
  outbox_.Write("analytics", "log_event", {{"name", name}, {"parameters", std::move(params)}});
}

// --- crash reporting -------------------------------------------------------------------------

void LocalCrashReporting::SetCrashCollectionEnabled(bool enabled) {
  enabled_ = enabled;
  outbox_.Write("crash_reporting", "set_collection_enabled", {{"enabled", enabled}});
}

// --- social SDK ------------------------------------------------------------------------------

void LocalSocialSdk::Init(std::function<void()> onInitComplete) {
  // The callback runs before Init returns, and after a failed start too, so callers have to ask
  // IsInitialized for the result.
  initialized_ = initSucceeds_;
  outbox_.Write("social", "init", {{"initialized", initialized_}});
  if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() {
  if (!initialized_) return;  // the vendor SDK ignores calls before it has started
  ++activations_;
  outbox_.Write("social", "activate_app");
}

void LocalSocialSdk::SetAdvertiserIdCollectionEnabled(bool enabled) {
  outbox_.Write("social", "set_advertiser_id_collection", {{"enabled", enabled}});
}

void LocalSocialSdk::SetAutoLogAppEventsEnabled(bool enabled) {
  outbox_.Write("social", "set_auto_log_app_events", {{"enabled", enabled}});
}

// --- attribution -----------------------------------------------------------------------------

void LocalAttributionSdk::Init(const std::string& apiKey) {
  // The key itself never leaves through the outbox: it is account data.
  outbox_.Write("attribution", "init", {{"keySet", !apiKey.empty()}});
}

void LocalAttributionSdk::OptIn() { outbox_.Write("attribution", "opt_in", {{"parameters", "all"}}); }

// Shares the call name "opt_in" with OptIn; a reader of the outbox tells them apart by the
// parameters, a list here and the string "all" there.
void LocalAttributionSdk::OptInParams(const std::vector<std::string>& parameters) {
  outbox_.Write("attribution", "opt_in", {{"parameters", parameters}});
}

void LocalAttributionSdk::Connect() { outbox_.Write("attribution", "connect"); }

void LocalAttributionSdk::SendEvent(const std::string& name, const std::string& value) {
  outbox_.Write("attribution", "event", {{"name", name}, {"value", value}});
}

// --- advertising id --------------------------------------------------------------------------

std::optional<IAdvertisingIdClient::Info> LocalAdvertisingIdClient::GetAdvertisingIdInfo() {
  // No value means the lookup itself failed, which differs from a successful lookup with an empty
  // id. The options are read on each call, so a change shows at the next lookup.
  if (!options_.advertisingIdReachable) return std::nullopt;
  return Info{options_.advertisingId, options_.limitAdTracking};
}

// --- links -----------------------------------------------------------------------------------

bool LocalUrlOpener::OpenUrl(const std::string& url) {
  // A refused link is neither recorded nor written to the outbox, and the warning leaves its text
  // out.
  if (!IsOpenableUrl(url)) {
    Debug::LogWarning("LocalUrlOpener : OpenUrl : refused a link that is not an http, https or mailto link");
    return false;
  }
  opened_.push_back(url);
  const size_t colon = url.find(':');
  // For "mailto:x?subject=Hi" this writes the scheme "mailto" and the target "mailto:x". Without a
  // question mark, find gives npos and substr keeps the whole link.
  outbox_.Write("system", "open_url", {{"scheme", url.substr(0, colon)}, {"target", url.substr(0, url.find('?'))}});
  // A failure of the system only logs a warning. The result stays true, as it tells that the link
  // was accepted, not that something opened.
  if (options_.openLinksInSystem && SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogWarning("LocalUrlOpener : OpenUrl : the system could not open the link");
  }
  return true;
}

// --- the set ---------------------------------------------------------------------------------

LocalServices::LocalServices(LocalServicesOptions o)
    : options(std::move(o)),
      outbox(options.saveFolder),
      analytics(outbox, options.analyticsReadyDelaySeconds, options.analyticsStatus),
      crashReporting(outbox),
      social(outbox, options.socialInitSucceeds),
      attribution(outbox),
      advertisingId(options),
      mediation(outbox, options.mediation),
      ratePrompt(outbox, options.ratePrompt),
      reachability(options),
      urlOpener(outbox, options) {}

// The analytics address identifies the set, so a newer installed set is left alone. This body runs
// before the members are destroyed, and they go in reverse order: analytics joins its workers
// while the outbox still exists.
LocalServices::~LocalServices() {
  if (OutsideServices::Current().analytics == &analytics) OutsideServices::Install({});
}

void LocalServices::Install() { OutsideServices::Install(services()); }

OutsideServices LocalServices::services() {
  // Decided when the set is built, so changing the answer to or from None after Install takes
  // effect only with another Install.
  IMediationSdk* ads = options.mediation.answer == EAdsAnswer::None ? nullptr : &mediation;
  return {&analytics, &crashReporting, &social, &attribution, &advertisingId, ads, &ratePrompt, &reachability, &urlOpener};
}

}  // namespace engine
