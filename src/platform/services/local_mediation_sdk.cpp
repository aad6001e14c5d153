/*
 * Plays the part of an ad mediation SDK inside the game: it simulates initialisation, loading,
 * showing and rewards, and reports each outcome as an event. Work with a delay goes through After
 * into a timeline that a ticker component runs on the main thread, while events go through Deliver
 * into a queue that a worker thread hands to the event handler. The mutex guards the queue, the
 * handler and the stop and busy flags; units and panels are handled outside it. Calls must follow
 * an order: Initialize, its delay, a load, then a show, which uses up the loaded ad.
 */
#include "platform/services/local_mediation_sdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/local_ad_panel.h"

namespace engine {
namespace {

// Ticks the stand-in on the main thread every frame and, in settled runs, ends the frame only
// once the events of the frame have been handed over.
class LocalMediationTicker final : public Component {
  SNOWROLL_COMPONENT("LocalMediationTicker")

 public:
  // Set when the ticker is created and cleared by the SDK's destructor, so a ticker that outlives
  // the SDK for a moment does nothing.
  LocalMediationSdk* sdk = nullptr;
  void Update() override {
    if (sdk) sdk->Tick();
  }
  void LateUpdate() override {
    if (sdk && sdk->options().settleEachFrame) sdk->WaitForDeliveries();
  }
};

// StartLoad draws an index from 0 to 2 into this table, so a change in its length needs the same
// change there.
constexpr const char* kNetworks[] = {"Glacier Ads", "Tundra Media", "Polar Exchange"};

}  // namespace

// Matches the exact lower-case words. Unknown text gives nullopt, which differs from "none": that
// is a valid answer and gives EAdsAnswer::None.
std::optional<EAdsAnswer> ParseAdsAnswer(std::string_view text) {
  if (text == "watch") return EAdsAnswer::Watch;
  if (text == "refuse") return EAdsAnswer::Refuse;
  if (text == "fail") return EAdsAnswer::Fail;
  if (text == "none") return EAdsAnswer::None;
  return std::nullopt;
}

LocalMediationSdk::LocalMediationSdk(ServiceOutbox& outbox, const LocalMediationOptions& options)
    : outbox_(outbox), options_(options), random_(options.seed) {}

// Shuts down in order: stop and join the worker first, so that no handler call is running when the
// members go away, then detach the panels and the ticker, whose callbacks and pointer lead back to
// this object. Events still queued are dropped, and a handler call already under way is waited
// for.
LocalMediationSdk::~LocalMediationSdk() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (Ref<LocalAdPanel>* p : {&bannerPanel_, &interstitialPanel_, &rewardedPanel_}) {
    if (LocalAdPanel* panel = p->get()) {
      panel->onClose = nullptr;
      panel->onClick = nullptr;
      panel->onCountdownDone = nullptr;
      Object::Destroy(panel->gameObject());
    }
  }
  if (GameObject* ticker = ticker_.get()) {
    if (auto* t = ticker->GetComponent<LocalMediationTicker>()) t->sdk = nullptr;
    Object::Destroy(ticker);
  }
}

const char* LocalMediationSdk::FormatName(EMediationAdFormat format) {
  switch (format) {
    case EMediationAdFormat::Banner: return "banner";
    case EMediationAdFormat::Interstitial: return "interstitial";
    case EMediationAdFormat::Rewarded: return "rewarded";
  }
  return "banner";
}

LocalMediationSdk::Unit& LocalMediationSdk::UnitOf(EMediationAdFormat format) {
  switch (format) {
    case EMediationAdFormat::Banner: return banner_;
    case EMediationAdFormat::Interstitial: return interstitial_;
    case EMediationAdFormat::Rewarded: return rewarded_;
  }
  return banner_;
}

double LocalMediationSdk::Now() const { return Time::unscaledTime(); }

// Creates the object that drives Tick, kept across scene loads because the timeline would
// otherwise stop with the scene. Without a running world it returns false, and Initialize gives
// up.
bool LocalMediationSdk::EnsureTicker() {
  if (ticker_.Alive()) return true;
  World* world = World::Current();
  if (!world) {
    Debug::LogWarning("LocalMediationSdk : Initialize : no world is running, the stand-in cannot run");
    return false;
  }
  GameObject* go = world->CreateGameObject("LocalMediationSdk");
  world->DontDestroyOnLoad(go);
  go->AddComponent<LocalMediationTicker>([this](LocalMediationTicker& t) { t.sdk = this; });
  ticker_ = go;
  return true;
}

// Schedules an action for a later Tick on the unscaled clock, so a paused game does not hold up
// loads or rewards. A negative delay counts as 0, and nextOrder_ keeps actions with equal times in
// the order they were added.
void LocalMediationSdk::After(double seconds, std::function<void()> action) {
  timeline_.push_back({Now() + std::max(0.0, seconds), nextOrder_++, std::move(action)});
}

void LocalMediationSdk::Tick() {
  const double now = Now();
  // Due actions run in time order, then in the order they were scheduled; an action may
  // schedule more (those wait for a later tick when not yet due).
  for (;;) {
    auto due = std::min_element(timeline_.begin(), timeline_.end(), [](const Timed& a, const Timed& b) {
      return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    if (due == timeline_.end() || due->at > now) return;
    // The action is moved out and its entry erased before the call, because the action may itself
    // call After, and growing the timeline could invalidate the iterator.
    std::function<void()> action = std::move(due->action);
    timeline_.erase(due);
    action();
  }
}

// --- delivery --------------------------------------------------------------------------------

void LocalMediationSdk::SetEventHandler(EventHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

// Queues an event for the worker, which is started by the first event. Once stopping_ is set,
// events are dropped, so the destructor cannot be followed by a fresh thread.
void LocalMediationSdk::Deliver(MediationEvent event) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  if (!worker_.joinable()) worker_ = std::thread([this] { RunWorker(); });
  queue_.push_back(std::move(event));
  wake_.notify_all();
}

// Copies the unit's id and network info into the event at once, so a later load that changes the
// unit does not alter an event still waiting in the queue.
void LocalMediationSdk::Report(EMediationEvent kind, EMediationAdFormat format, int errorCode) {
  MediationEvent e;
  e.kind = kind;
  e.format = format;
  e.unitId = UnitOf(format).id;
  e.errorCode = errorCode;
  e.info = UnitOf(format).info;
  Deliver(std::move(e));
}

void LocalMediationSdk::RunWorker() {
  // The worker has its own generator because random_ is used by the load code on the main thread,
  // and a shared one would need locking.
  std::mt19937 jitterRandom(options_.seed ^ 0x9e3779b9u);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    MediationEvent event = std::move(queue_.front());
    queue_.pop_front();
    // Marks the event as in progress from its removal until the handler returns. An empty queue
    // alone would let WaitForDeliveries return too early.
    busy_ = true;
    const float jitter = options_.deliveryJitterSeconds;
    if (jitter > 0) {
      std::uniform_real_distribution<float> draw(0, jitter);
      // Waiting on the condition variable rather than sleeping releases the mutex, so Deliver can
      // go on queueing, and lets the destructor cut the delay short. New events wake it too, but
      // the predicate sends it back to waiting.
      wake_.wait_for(lock, std::chrono::duration<float>(draw(jitterRandom)), [this] { return stopping_; });
      if (stopping_) return;
    }
    // The handler is copied under the lock and called without it, so it may itself cause a Deliver
    // without deadlock. A handler set in the meantime takes effect from the next event.
    EventHandler handler = handler_;
    lock.unlock();
    if (handler) handler(event);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

// Blocks until the queue is empty and the last handler call has returned, or at once if no worker
// was ever started. It must not be called from the event handler: busy_ stays true until that
// handler returns, so the wait would not end.
void LocalMediationSdk::WaitForDeliveries() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stopping_ || !worker_.joinable() || (queue_.empty() && !busy_); });
}

// --- set-up and consent ----------------------------------------------------------------------

void LocalMediationSdk::SetSdkKey(const std::string& key) {
  // The key is account data: only whether one was given leaves the game.
  outbox_.Write("mediation", "set_sdk_key", {{"keySet", !key.empty()}});
}

void LocalMediationSdk::Initialize() {
  // Repeated calls are ignored. A call that fails for want of a world leaves both flags false, so
  // Initialize can be tried again.
  if (initializing_ || initialized_) return;
  if (!EnsureTicker()) return;
  initializing_ = true;
  outbox_.Write("mediation", "initialize");
  After(options_.initDelaySeconds, [this] {
    // Only from here on do CreateBanner and Load accept work; calls made during the delay are
    // turned away.
    initialized_ = true;
    MediationEvent e;
    e.kind = EMediationEvent::SdkInitialized;
    Deliver(std::move(e));
  });
}

void LocalMediationSdk::SetHasUserConsent(bool consent) {
  hasUserConsent_ = consent;
  outbox_.Write("mediation", "set_has_user_consent", {{"value", consent}});
}

void LocalMediationSdk::SetIsAgeRestrictedUser(bool restricted) {
  isAgeRestrictedUser_ = restricted;
  outbox_.Write("mediation", "set_is_age_restricted_user", {{"value", restricted}});
}

void LocalMediationSdk::SetDoNotSell(bool doNotSell) {
  doNotSell_ = doNotSell;
  outbox_.Write("mediation", "set_do_not_sell", {{"value", doNotSell}});
}

void LocalMediationSdk::SetSocialDataProcessingOptions(const std::vector<std::string>& options, int country,
                                                        int state) {
  dataProcessingOptions_ = options;
  outbox_.Write("mediation", "set_data_processing_options", {{"options", options}, {"country", country}, {"state", state}});
}

// --- loading ---------------------------------------------------------------------------------

void LocalMediationSdk::StartLoad(EMediationAdFormat format) {
  Unit& unit = UnitOf(format);
  unit.loading = true;
  outbox_.Write("mediation", "load", {{"format", FormatName(format)}});
  // The distribution requires its lower bound not to exceed the upper one, so a maximum below the
  // minimum is raised to it: 3 and 1 give 3 seconds.
  std::uniform_int_distribution<int> seconds(options_.loadDelayMinSeconds,
                                             std::max(options_.loadDelayMinSeconds, options_.loadDelayMaxSeconds));
  After(seconds(random_), [this, format] {
    Unit& u = UnitOf(format);
    u.loading = false;
    if (options_.answer == EAdsAnswer::Fail) {
      Report(EMediationEvent::LoadFailed, format, options_.loadErrorCode);
    } else {
      std::uniform_int_distribution<int> network(0, 2);
      std::uniform_int_distribution<int> microRevenue(500, 20000);
      u.ready = true;
      // The revenue is drawn in millionths and scaled down, so it lies between 0.0005 and 0.02; a
      // draw of 12500 gives 0.0125.
      u.info = {kNetworks[network(random_)], microRevenue(random_) / 1e6};
      Report(EMediationEvent::Loaded, format);
    }
    if (format == EMediationAdFormat::Banner) RefreshBanner();
  });
}

void LocalMediationSdk::CreateBanner(const std::string& unitId, EBannerPosition position) {
  if (!initialized_) {
    Debug::LogWarning("LocalMediationSdk : CreateBanner : the SDK is not initialised");
    return;
  }
  // A banner is created once, which also keeps a second chain of refresh timers from starting
  // beside the first.
  if (bannerCreated_) return;
  bannerCreated_ = true;
  banner_.id = unitId;
  outbox_.Write("mediation", "create_banner", {{"position", position == EBannerPosition::TopCenter ? "top" : "bottom"}});
  StartLoad(EMediationAdFormat::Banner);
}

// Runs after each banner load, successful or not: it brings the panel into line with bannerShown_
// and ready, then schedules the next load. That load ends here again, so the cycle keeps itself
// going, even while the banner is hidden. A refresh time of 0 or less ends it after this load.
void LocalMediationSdk::RefreshBanner() {
  LocalAdPanel* panel = EnsurePanel(EMediationAdFormat::Banner);
  if (panel) {
    if (bannerShown_ && banner_.ready) {
      panel->Open("Ad by " + banner_.info.networkName);
    } else {
      panel->Hide();
    }
    if (ui::Image* strip = panel->GetComponentInChildren<ui::Image>(true)) strip->color = bannerColor_;
  }
  // The SDK refreshes its banner by itself, and tries again after a failure.
  if (options_.bannerRefreshSeconds > 0 && !banner_.loading) {
    After(options_.bannerRefreshSeconds, [this] {
      if (!banner_.loading) StartLoad(EMediationAdFormat::Banner);
    });
  }
}

void LocalMediationSdk::SetBannerBackgroundColor(const std::string&, const Color& color) {
  bannerColor_ = color;
  if (LocalAdPanel* panel = bannerPanel_.get()) {
    if (ui::Image* strip = panel->GetComponentInChildren<ui::Image>(true)) strip->color = color;
  }
}

// Remembers the wish to show even when no banner is loaded; RefreshBanner then opens the panel
// once a load succeeds. A panel already open is left alone.
void LocalMediationSdk::ShowBanner(const std::string&) {
  bannerShown_ = true;
  outbox_.Write("mediation", "show_banner");
  if (LocalAdPanel* panel = EnsurePanel(EMediationAdFormat::Banner); panel && banner_.ready && !panel->IsOpen()) {
    panel->Open("Ad by " + banner_.info.networkName);
  }
}

void LocalMediationSdk::HideBanner(const std::string&) {
  bannerShown_ = false;
  outbox_.Write("mediation", "hide_banner");
  // Reads the stored panel instead of calling EnsurePanel, so hiding does not build a panel just
  // to hide it.
  if (LocalAdPanel* panel = bannerPanel_.get()) panel->Hide();
}

// Ignores calls before initialisation and while the unit is loading; in the latter case the load
// under way still reports its own result.
void LocalMediationSdk::Load(EMediationAdFormat format, const std::string& unitId) {
  Unit& unit = UnitOf(format);
  if (!initialized_ || unit.loading) return;
  unit.id = unitId;
  // A unit that still holds its advertisement says so again rather than loading another.
  if (unit.ready) {
    Report(EMediationEvent::Loaded, format);
    return;
  }
  StartLoad(format);
}

void LocalMediationSdk::LoadInterstitial(const std::string& unitId) { Load(EMediationAdFormat::Interstitial, unitId); }
void LocalMediationSdk::LoadRewarded(const std::string& unitId) { Load(EMediationAdFormat::Rewarded, unitId); }

bool LocalMediationSdk::IsInterstitialReady(const std::string&) const { return interstitial_.ready; }
bool LocalMediationSdk::IsRewardedReady(const std::string&) const { return rewarded_.ready; }

// --- showing ---------------------------------------------------------------------------------

LocalAdPanel* LocalMediationSdk::EnsurePanel(EMediationAdFormat format) {
  Ref<LocalAdPanel>& slot = format == EMediationAdFormat::Banner         ? bannerPanel_
                            : format == EMediationAdFormat::Interstitial ? interstitialPanel_
                                                                         : rewardedPanel_;
  // A panel is reused as long as its object lives and built again after it has been destroyed.
  // Without a world the result is null, which Show reports as a failed display.
  if (slot.Alive()) return slot.get();
  if (!World::Current()) return nullptr;
  LocalAdPanel* panel = LocalAdPanel::Create(format, options_.rewardedCountdownSeconds);
  panel->scriptedDelaySeconds = options_.scriptedDelaySeconds;
  panel->onClick = [this, format] { Report(EMediationEvent::Clicked, format); };
  // A banner gets no close callback because PressClose ignores banners.
  if (format != EMediationAdFormat::Banner) {
    panel->onClose = [this, format](bool watched) { OnPanelClosed(format, watched); };
  }
  if (format == EMediationAdFormat::Rewarded) {
    panel->onCountdownDone = [this] {
      if (options_.rewardTiming == ERewardTiming::BeforeClose) GrantReward();
    };
  }
  slot = panel;
  return panel;
}

void LocalMediationSdk::ShowInterstitial(const std::string&) { Show(EMediationAdFormat::Interstitial); }
void LocalMediationSdk::ShowRewarded(const std::string&) { Show(EMediationAdFormat::Rewarded); }

// Starts a full-screen ad if the unit holds one and no other full-screen ad of either format is
// showing; otherwise it reports DisplayFailed and leaves the unit's state as it is.
void LocalMediationSdk::Show(EMediationAdFormat format) {
  Unit& unit = UnitOf(format);
  LocalAdPanel* panel = unit.ready && !fullScreenShowing_ ? EnsurePanel(format) : nullptr;
  if (!panel) {
    Report(EMediationEvent::DisplayFailed, format, kNotReadyErrorCode);
    return;
  }
  // Showing uses up the loaded ad, so another Load is needed before the next show.
  unit.ready = false;
  fullScreenShowing_ = true;
  rewardGranted_ = false;
  outbox_.Write("mediation", "impression", {{"format", FormatName(format)}, {"network", unit.info.networkName}});
  if (options_.scriptedPlayer) {
    // Every answer other than Refuse makes the scripted player watch the ad to its end.
    panel->scriptedAnswer = options_.answer == EAdsAnswer::Refuse ? EScriptedAdAnswer::Refuse : EScriptedAdAnswer::Watch;
  }
  panel->Open(unit.info.networkName);
  Report(EMediationEvent::Displayed, format);
  // Skipping completes the ad within this call. Hide does not fire onClose, so OnPanelClosed is
  // called directly. For a rewarded ad the events are queued as Displayed, RewardReceived, Hidden,
  // whatever the reward timing is.
  if (options_.skipAds) {
    panel->Hide();
    if (format == EMediationAdFormat::Rewarded) GrantReward();
    OnPanelClosed(format, true);
  }
}

// After one grant, further calls do nothing until Show clears rewardGranted_. This matters for a
// skipped ad with AfterClose timing, where the reward is granted at once and OnPanelClosed
// schedules another call.
void LocalMediationSdk::GrantReward() {
  if (rewardGranted_) return;
  rewardGranted_ = true;
  MediationEvent e;
  e.kind = EMediationEvent::RewardReceived;
  e.format = EMediationAdFormat::Rewarded;
  e.unitId = rewarded_.id;
  e.info = rewarded_.info;
  e.rewardAmount = 1;
  e.rewardLabel = "reward";
  Deliver(std::move(e));
}

void LocalMediationSdk::OnPanelClosed(EMediationAdFormat format, bool watched) {
  fullScreenShowing_ = false;
  Report(EMediationEvent::Hidden, format);
  // With AfterClose timing the reward arrives after Hidden, so the receiver cannot take Hidden as
  // the end of a rewarded ad. With BeforeClose it was granted when the countdown ended, and an ad
  // that was quit early gets none.
  if (format == EMediationAdFormat::Rewarded && watched && options_.rewardTiming == ERewardTiming::AfterClose) {
    After(options_.rewardDelayAfterCloseSeconds, [this] { GrantReward(); });
  }
}

void LocalMediationSdk::ShowMediationDebugger() {
  Debug::Log("LocalMediationSdk : ShowMediationDebugger : the local stand-in serves every unit itself");
  outbox_.Write("mediation", "show_mediation_debugger");
}

LocalAdPanel* LocalMediationSdk::panel(EMediationAdFormat format) const {
  switch (format) {
    case EMediationAdFormat::Banner: return bannerPanel_.get();
    case EMediationAdFormat::Interstitial: return interstitialPanel_.get();
    case EMediationAdFormat::Rewarded: return rewardedPanel_.get();
  }
  return nullptr;
}

}  // namespace engine
