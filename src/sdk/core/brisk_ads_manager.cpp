/*
 * Passes the game's advertisement requests down to an adapter and turns the adapter's
 * notifications into analytics events, lifetime counters and pacing times. Initialize creates the
 * adapter as a child object, and requests made before that show nothing. Three interstitial clocks
 * are measured against one delay, and a finished advertisement can push them forward. A failure
 * flag per format mutes repeated failures and the requests between them. A rewarded caller's
 * callback is held from ShowRewarded until an end or a failed display clears it.
 */
#include "sdk/core/brisk_ads_manager.h"

#include <cmath>
#include <limits>

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/services/outside_services.h"
#include "sdk/core/banner_insert.h"
#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_clock.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/mediation_manager.h"

namespace Brisk {

using P = BriskPlayerPrefs;

namespace {

double Now() { return BriskClock::ElapsedSeconds(); }

void Increment(const char* key) {
  int value = P::GetInt(key, 0);
  // A missing counter starts from 0. At the largest int it stays put, because adding one would
  // overflow, which is undefined for signed values.
  if (value < std::numeric_limits<int>::max()) P::SetInt(key, value + 1);
}

std::string NetworkText() {
  engine::INetworkReachability* network = engine::OutsideServices::Current().reachability;
  // Without a reachability service the text is the one for no connection.
  return engine::NetworkReachabilityName(network ? network->Reachability() : engine::ENetworkReachability::NotReachable);
}

void Track(const std::string& name, const std::vector<EventProperty>& properties = {}) {
  BriskAnalyticsManager::Track(name, properties);
}

void TrackMonetization(BriskMonetizationEventType type, const std::vector<EventProperty>& properties) {
  BriskAnalyticsManager::TrackMonetization(type, properties);
}

}  // namespace

void BriskAdsManager::Awake() { RegisterInstance(this); }
void BriskAdsManager::OnDestroy() { UnregisterInstance(this); }

// The mediation test outranks the settings: cohort 1 waits 5 seconds and cohort 2 waits 15. Cohort
// 0, other cohorts, players outside the test and a missing test manager go on to the override or
// the default of 30.
int BriskAdsManager::InterstitialDelay() {
  const BriskSDKSettings& s = BriskSDK::Settings();
  if (s.enableAbTest && s.abTestType == EABTestType::Mediation) {
    const BriskABTestManager* abTest = BriskABTestManager::Instance();
    const int cohort = abTest ? abTest->CohortIndex() : -1;
    if (cohort == 1) return 5;
    if (cohort == 2) return 15;
  }
  // With the override on, 12.9 becomes 12 and -3 becomes 0.
  if (!s.overrideDefaultMediationParameters) return 30;
  // Whole seconds; a negative delay would only mean "no pacing".
  return static_cast<int>(std::max(0.0f, std::floor(s.delayBetweenInterstitial)));
}

bool BriskAdsManager::NoInterstitialAfterRewarded() {
  const BriskSDKSettings& s = BriskSDK::Settings();
  return s.overrideDefaultMediationParameters ? s.noInterstitialAfterRewarded : true;
}

// The subtraction is done in double and narrowed afterwards, so short intervals stay exact enough
// even when the clock value is large.
float BriskAdsManager::SecondsSince(double time) const { return static_cast<float>(Now() - time); }

bool BriskAdsManager::isInterstitialAvailable() const {
  AdsManagerBase* adapter = adsManager.get();
  return adapter && adapter->InterstitialAvailable();
}

void BriskAdsManager::Initialize() {
  // A second run would add another adapter and restart the pacing.
  if (initialized_) {
    BriskSDKLog::LogWarning("BriskAdsManager : Initialize : Already initialized");
    return;
  }
  initialized_ = true;
  const double now = Now();
  // All three clocks start here, so the first interstitial opportunity that can show one comes a
  // full delay after initialization.
  lastInterstitialTime = now;
  lastPotentialInterstitialTime = now;
  lastIdealInterstitialTime = now;

  engine::GameObject* go = engine::GameObject::Create(std::string(MediationManager::kTypeName));
  go->transform()->SetParent(transform(), false);
  adsManager = go->AddComponent<MediationManager>();
  // The adapter is stored before it is started, because a notification raised during the start may
  // need it: NotifyRewardedAvailable and ShowBanner give up while adsManager is null.
  adsManager->InitializeAdsManager();
  if (autoShowBannerAtStart) ShowBanner();
}

// --- interstitial ----------------------------------------------------------------------------

void BriskAdsManager::NotifyInterstitialOpportunity() {
  AdsManagerBase* adapter = adsManager.get();
  if (!adapter) {
    BriskSDKLog::LogWarning("BriskAdsManager : NotifyInterstitialOpportunity : No ads manager set up");
    return;
  }
  // The elapsed times are read once, before any clock is moved, so the decisions below refer to
  // the same moment.
  const float sinceIdeal = SecondsSince(lastIdealInterstitialTime);
  float sincePotential = SecondsSince(lastPotentialInterstitialTime);
  const float sinceLast = SecondsSince(lastInterstitialTime);
  const int delay = InterstitialDelay();
  const bool available = adapter->InterstitialAvailable();
  BriskSDKLog::Verbose("BriskAdsManager : NotifyInterstitialOpportunity : elapsedTimeSinceLastInterstitial = " +
                       EventProperty::FloatText(sinceLast) + "s/" + std::to_string(delay) + "s");

  const std::vector<EventProperty> context = {{"available", available}, {"network", NetworkText()}};
  Track("interstitial_opportunity", context);
  // This clock ignores whether an advertisement was ready. With a delay of 30 and a start at 0, an
  // opportunity at 40 seconds counts and restarts it, and one at 60 does not count.
  if (sinceIdeal >= static_cast<float>(delay)) {
    Track("interstitial_ideal");
    lastIdealInterstitialTime = Now();
  }
  if (sincePotential >= static_cast<float>(delay)) {
    Track("interstitial_potential");
    lastPotentialInterstitialTime = Now();
    // For a delay above zero, this keeps the half-delay test below from counting the same
    // opportunity twice.
    sincePotential = 0;
  }
  if (sinceLast < static_cast<float>(delay)) {
    BriskSDKLog::Log("BriskAdsManager : NotifyInterstitialOpportunity : Interstitial can only be displayed every " +
                     std::to_string(delay) + "s. Time since last interstitial : " + EventProperty::FloatText(sinceLast) +
                     "s.");
    // An opportunity that comes too early leaves without a trigger event.
    return;
  }
  if (available) {
    ShowInterstitial();
    // Say the delay is 30, the last interstitial was at 0 and an opportunity at 35 found none
    // available but was counted. If one is shown at 55, 20 seconds have passed, which is at least
    // 15, so it counts again; at 45 it would not.
    if (sincePotential >= static_cast<float>(delay) * 0.5f) Track("interstitial_potential");
    lastPotentialInterstitialTime = Now();
  }
  TrackMonetization(BriskMonetizationEventType::InterstitialTrigger, context);
}

void BriskAdsManager::ShowInterstitial() {
  AdsManagerBase* adapter = adsManager.get();
  // No delay is checked here: pacing belongs to NotifyInterstitialOpportunity.
  if (!adapter || !adapter->InterstitialAvailable()) return;
  adapter->ShowInterstitial();
  lastInterstitialTime = Now();
}

// --- rewarded --------------------------------------------------------------------------------

void BriskAdsManager::NotifyRewardedOpportunityStart(const std::string& id) {
  Track("rewarded_opportunity", {{"start", true}, {"caller_id", id}});
}

void BriskAdsManager::NotifyRewardedOpportunityEnd(const std::string& id) {
  Track("rewarded_opportunity", {{"start", false}, {"caller_id", id}});
}

void BriskAdsManager::ShowRewarded(const std::string& id, RewardedCallback onRewardedEnd, engine::Object* owner) {
  AdsManagerBase* adapter = adsManager.get();
  if (!adapter) {
    BriskSDKLog::LogWarning("BriskAdsManager : ShowRewarded : No ads manager set up");
    // The callback is dropped without an answer here, as it is below for a pending or unavailable
    // advertisement.
    return;
  }
  if (IsRewardedPending()) {
    // A second tap while the first advertisement runs: the first caller keeps its answer.
    BriskSDKLog::LogWarning("BriskAdsManager : ShowRewarded : A rewarded advertisement is already running for ID " +
                            rewardedCallerId_);
    return;
  }
  const bool available = IsRewardedAvailable();
  if (available) {
    // A missing callback is replaced by one that does nothing, so the stored action is not empty
    // while the advertisement runs and its end is still recorded.
    currentRewardedAction_ = onRewardedEnd ? std::move(onRewardedEnd) : [](bool) {};
    rewardedOwner_ = owner;
    // Kept apart from the reference, so that a caller who gave no owner is not mistaken for one
    // whose owner has died.
    rewardedHasOwner_ = owner != nullptr;
    rewardedCallerId_ = id;
    // Called after the state is stored, because the adapter may report back before this call
    // returns.
    adapter->ShowRewarded();
  } else {
    BriskSDKLog::Verbose("BriskAdsManager : ShowRewarded : Rewarded Not Available for ID + " + id);
  }
  TrackMonetization(BriskMonetizationEventType::RewardedTrigger, {{"available", available}, {"caller_id", id}});
}

// --- banner ----------------------------------------------------------------------------------

void BriskAdsManager::ShowBanner() {
  // The wish is recorded even without an adapter, so a call made before Initialize is honoured
  // there.
  autoShowBannerAtStart = true;
  AdsManagerBase* adapter = adsManager.get();
  if (!adapter) {
    BriskSDKLog::LogWarning("BriskAdsManager : ShowBanner : No ads manager set up");
    return;
  }
  // The strip appears even if no banner is ready yet. NotifyBannerCreated calls this method again
  // when one is.
  if (BannerInsert* insert = BannerInsert::Instance()) insert->Show();
  if (adapter->BannerAvailable()) adapter->ShowBanner();
}

void BriskAdsManager::HideBanner() {
  // Clearing the wish also stops a banner that is created later from showing itself.
  autoShowBannerAtStart = false;
  AdsManagerBase* adapter = adsManager.get();
  if (!adapter) return;
  adapter->HideBanner();
  if (BannerInsert* insert = BannerInsert::Instance()) insert->Hide();
}

void BriskAdsManager::UpdatePrivacySettings() {
  if (AdsManagerBase* adapter = adsManager.get()) adapter->UpdatePrivacySettings();
}

void BriskAdsManager::ShowMediationTestSuite() {
  AdsManagerBase* adapter = adsManager.get();
  if (!adapter) {
    BriskSDKLog::Log("BriskAdsManager : ShowMediationTestSuite : No ads manager set up");
    return;
  }
  adapter->ShowMediationTestSuite();
}

// --- adapter notifications -------------------------------------------------------------------

void BriskAdsManager::NotifyBannerRequest() {
  // After a failure, requests go unreported until a banner starts and clears the flag.
  if (!isBannerFailed) Track("banner_request");
}

void BriskAdsManager::NotifyBannerCreated() {
  Track("banner_created");
  if (autoShowBannerAtStart) ShowBanner();
}

void BriskAdsManager::NotifyBannerStart(const std::vector<EventProperty>& properties) {
  // Banners have no loaded notification, so their successful fetch is reported at the start.
  Track("banner_fetch", {{"success", true}, {"error", "none"}});
  Track("banner_start", properties);
  isBannerFailed = false;
  Increment(P::TOTAL_BANNER_COUNT);
}

void BriskAdsManager::NotifyBannerLoadingFailure(const std::string& error) {
  if (isBannerFailed) return;
  Track("banner_fetch", {{"success", false}, {"error", error}});
  isBannerFailed = true;
}

void BriskAdsManager::NotifyBannerClick() { Track("banner_click"); }

void BriskAdsManager::NotifyInterstitialRequest() {
  // While the flag is set, retries are neither tracked nor timed. With a request at 10 seconds, a
  // failure at 12, a retry at 40 and a load at 43, the reported load duration is 33 seconds.
  if (isInterstitialFailed) return;
  Track("interstitial_request");
  lastInterstitialRequestTime = Now();
}

void BriskAdsManager::NotifyInterstitialLoaded() {
  // A negative request time means that none was recorded, and gives a duration of 0.
  const float duration = lastInterstitialRequestTime < 0 ? 0.0f : SecondsSince(lastInterstitialRequestTime);
  Track("interstitial_fetch", {{"success", true}, {"loadDurationInSeconds", duration}, {"error", "none"}});
  isInterstitialFailed = false;
}

void BriskAdsManager::NotifyInterstitialLoadingFailure(const std::string& error) {
  // Only the first failure in a row is reported; a successful load opens the way for the next.
  if (isInterstitialFailed) return;
  const float duration = lastInterstitialRequestTime < 0 ? 0.0f : SecondsSince(lastInterstitialRequestTime);
  Track("interstitial_fetch", {{"success", false}, {"loadDurationInSeconds", duration}, {"error", error}});
  isInterstitialFailed = true;
}

void BriskAdsManager::NotifyInterstitialStart(const std::vector<EventProperty>& properties) {
  TrackMonetization(BriskMonetizationEventType::InterstitialStart, properties);
  Increment(P::TOTAL_INTERSTITIAL_COUNT);
}

void BriskAdsManager::NotifyInterstitialEnd() {
  Track("interstitial_end");
  // Replaces the time taken when it was shown, so the delay runs from the end: shown at 100
  // seconds and closed at 130, with a delay of 30 the next is possible from 160.
  lastInterstitialTime = Now();
}

void BriskAdsManager::NotifyInterstitialClick() { Track("interstitial_click"); }

void BriskAdsManager::NotifyRewardedRequest() {
  // Works as for interstitials: retries after a failure keep the time of the last tracked request.
  if (isRewardedFailed) return;
  Track("rewarded_request");
  lastRewardedRequestTime = Now();
}

void BriskAdsManager::NotifyRewardedLoaded() {
  const float duration = lastRewardedRequestTime < 0 ? 0.0f : SecondsSince(lastRewardedRequestTime);
  Track("rewarded_fetch", {{"success", true}, {"loadDurationInSeconds", duration}, {"error", "none"}});
  isRewardedFailed = false;
}

void BriskAdsManager::NotifyRewardedLoadingFailure(const std::string& error) {
  if (isRewardedFailed) return;
  const float duration = lastRewardedRequestTime < 0 ? 0.0f : SecondsSince(lastRewardedRequestTime);
  Track("rewarded_fetch", {{"success", false}, {"loadDurationInSeconds", duration}, {"error", error}});
  isRewardedFailed = true;
}

void BriskAdsManager::NotifyRewardedStart(const std::vector<EventProperty>& properties) {
  Increment(P::TOTAL_REWARDED_COUNT);
  TrackMonetization(BriskMonetizationEventType::RewardedStart, properties);
}

void BriskAdsManager::NotifyRewardedEnd(bool success) {
  Track("rewarded_end", {{"success", success}});
  // Only a successful end restarts the pacing. One that was broken off leaves all three clocks as
  // they were.
  if (success && NoInterstitialAfterRewarded()) {
    const double now = Now();
    lastInterstitialTime = now;
    lastIdealInterstitialTime = now;
    lastPotentialInterstitialTime = now;
  }
  // The answer goes out once: the action is taken before it runs, so a second end (or an end
  // raised from inside the callback) finds nothing to call.
  RewardedCallback action = std::move(currentRewardedAction_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  currentRewardedAction_ = nullptr;
  // Must be read before the owner fields are reset below.
  const bool ownerGone = rewardedHasOwner_ && !rewardedOwner_.Alive();
  const std::string callerId = std::move(rewardedCallerId_);
  rewardedOwner_ = nullptr;
  rewardedHasOwner_ = false;
  // An end that arrives after a failed display still sends its event above, but has nobody to
  // answer.
  if (!action) return;
  // The callback may use its owner, so it must not run once the owner is destroyed.
  if (ownerGone) {
    BriskSDKLog::Log("BriskAdsManager : NotifyRewardedEnd : The caller " + callerId + " is gone, its answer is dropped");
    return;
  }
  engine::EventLog::Record("rewardedAnswer", {{"caller_id", callerId}, {"success", success}});
  // Runs last, with the stored request already cleared, so the callback may ask for another
  // rewarded advertisement.
  action(success);
}

void BriskAdsManager::NotifyRewardedDisplayFailed() {
  currentRewardedAction_ = nullptr;
  rewardedOwner_ = nullptr;
  rewardedHasOwner_ = false;
  rewardedCallerId_.clear();
  // Listeners learn that nothing can be shown, and the adapter's next report of true counts as a
  // change again.
  NotifyRewardedAvailable(false);
}

void BriskAdsManager::NotifyRewardedAvailable(bool available) {
  // Only changes are passed on: a repeated true after a true does not reach the listeners.
  if (!adsManager || available == isRewardedAvailable_) return;
  // Updated before the listeners run, so a repeated report from inside one of them stops at the
  // check above.
  isRewardedAvailable_ = available;
  onRewardedAvailable.Invoke(available);
}

void BriskAdsManager::NotifyRewardedClick() { Track("rewarded_click"); }

}  // namespace Brisk
