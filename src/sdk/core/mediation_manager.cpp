/*
 * Runs banner, interstitial and rewarded advertisements through the outside mediation SDK.
 * InitializeAdsManager() installs a handler that posts SDK events to the main thread, where
 * HandleEvent() sorts them by format and kind, calls the matching hook and decides when to load
 * again. Advertisement events count only after SdkInitialized, which also starts the first loads.
 * For a rewarded advertisement the reward and the closing may come in either order, so two flags
 * and a timeout settle its result. Delayed calls are coroutines kept by name in delayed_.
 */
#include "sdk/core/mediation_manager.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "platform/services/outside_services.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/main_thread_executer.h"

namespace Brisk {

using engine::EMediationAdFormat;
using engine::EMediationEvent;

namespace {

// Looked up afresh at each use and null when no SDK is installed, so each caller checks it first.
engine::IMediationSdk* Sdk() { return engine::OutsideServices::Current().mediation; }
const BriskSDKMediationConfig& Units() { return BriskSDK::Settings().MediationConfig; }

// Shortest text that reads back as the same double, with a point whatever the locale: 0.0125 gives
// "0.0125".
std::string DecimalText(double value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

// Checks the form only: exactly 86 characters, each a letter, a digit, '-' or '_'. The lambda
// takes unsigned char because std::isalnum is undefined for negative values.
bool MediationManager::IsValidSdkKey(const std::string& key) {
  return key.size() == 86 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

bool MediationManager::InterstitialAvailable() {
  engine::IMediationSdk* sdk = Sdk();
  return sdk && sdk->IsInterstitialReady(Units().InterstitialID);
}

bool MediationManager::RewardedAvailable() {
  engine::IMediationSdk* sdk = Sdk();
  return sdk && sdk->IsRewardedReady(Units().RewardedID);
}

void MediationManager::InitializeAdsManager() {
  engine::IMediationSdk* sdk = Sdk();
  if (!sdk) {
    BriskSDKLog::LogWarning("MediationManager : InitializeAdsManager : No mediation SDK is installed");
    return;
  }
  const std::string& key = BriskSDK::Settings().mediationSdkKey;
  BriskSDKLog::Log("MediationManager : InitializeAdsManager : Initializing the mediation SDK");
  // A malformed key only logs a warning; the set-up goes on and hands it to the SDK.
  if (!IsValidSdkKey(key)) {
    BriskSDKLog::LogWarning("MediationManager : InitializeAdsManager : The SDK key is missing or malformed");
  }
  // Events come on the SDK's thread: they only cross over to the main thread there.
  MainThreadExecuter::Initialize();
  engine::Ref<MediationManager> self(this);
  sdk->SetEventHandler([self](const engine::MediationEvent& event) {
    // The event is copied into the action, since it is handled after the SDK's callback has
    // returned. The manager is looked up again at that point, and a null result drops the event.
    MainThreadExecuter::executeInUpdate([self, event] {
      if (MediationManager* manager = self.get()) manager->HandleEvent(event);
    });
  });
  // The SDK may start collecting as it initialises, so it has the player's answer before.
  UpdatePrivacySettings();
  // The handler is already in place here, so the event that reports the end of the initialisation
  // cannot be missed.
  sdk->SetSdkKey(key);
  sdk->Initialize();
}

void MediationManager::OnDestroy() {
  if (engine::IMediationSdk* sdk = Sdk()) sdk->SetEventHandler(nullptr);
}

// Reads the player's answers anew at each call. Two of them are passed on inverted: the SDK asks
// whether the user is age restricted and whether selling is forbidden, while the privacy manager
// says what is allowed.
void MediationManager::UpdatePrivacySettings() {
  engine::IMediationSdk* sdk = Sdk();
  if (!sdk) return;
  const bool personalised = BriskPrivacyManager::IsAllowedToPersonalizedAds();
  sdk->SetHasUserConsent(personalised);
  sdk->SetIsAgeRestrictedUser(!BriskPrivacyManager::IsAgeAllowed());
  sdk->SetDoNotSell(!BriskPrivacyManager::IsAllowedToTrackData());
  if (personalised) {
    sdk->SetSocialDataProcessingOptions({}, 0, 0);
  } else {
    sdk->SetSocialDataProcessingOptions({"LDU"}, 1, 1000);
  }
}

void MediationManager::ShowBanner() {
  if (engine::IMediationSdk* sdk = Sdk()) sdk->ShowBanner(Units().BannerID);
}

void MediationManager::HideBanner() {
  if (engine::IMediationSdk* sdk = Sdk()) sdk->HideBanner(Units().BannerID);
}

void MediationManager::ShowInterstitial() {
  if (engine::IMediationSdk* sdk = Sdk()) sdk->ShowInterstitial(Units().InterstitialID);
}

void MediationManager::ShowRewarded() {
  engine::IMediationSdk* sdk = Sdk();
  if (!sdk) return;
  // Both flags are set before the SDK is called. A success left over from the previous
  // advertisement would otherwise make this one count as rewarded as soon as it closes.
  rewardedAdSuccessBeforeClose = false;
  rewardedInProgress_ = true;
  sdk->ShowRewarded(Units().RewardedID);
}

void MediationManager::ShowMediationTestSuite() {
  if (engine::IMediationSdk* sdk = Sdk()) sdk->ShowMediationDebugger();
}

// --- fetching --------------------------------------------------------------------------------

void MediationManager::OnSdkInitialized() {
  // A repeated initialisation event stops here, so the first loads are started once.
  if (sdkInitialized_) return;
  sdkInitialized_ = true;
  // Sent a second time because the answers may have changed while the SDK was starting.
  UpdatePrivacySettings();
  FetchBanner();
  FetchInterstitial();
  FetchRewarded();
}

void MediationManager::FetchBanner() {
  engine::IMediationSdk* sdk = Sdk();
  // The banner is created once; bannerExist turns later calls into no-ops.
  if (!sdk || bannerExist) return;
  sdk->CreateBanner(Units().BannerID, engine::EBannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(Units().BannerID, engine::Color::white());
  bannerExist = true;
  OnBannerCreated();
  OnBannerRequest();
}

void MediationManager::FetchInterstitial() {
  engine::IMediationSdk* sdk = Sdk();
  if (!sdk) return;
  // Unit identifiers are account data: the line says what is loaded, not which unit.
  BriskSDKLog::Verbose("MediationManager : FetchInterstitial : Loading the interstitial unit");
  // The request is reported before the load starts, so it comes ahead of the result's hooks.
  OnInterstitialRequest();
  sdk->LoadInterstitial(Units().InterstitialID);
}

void MediationManager::FetchRewarded() {
  engine::IMediationSdk* sdk = Sdk();
  if (!sdk) return;
  BriskSDKLog::Verbose("MediationManager : FetchRewarded : Loading the rewarded unit");
  OnRewardedRequest();
  sdk->LoadRewarded(Units().RewardedID);
}

// Revenue goes out as text because a double property is narrowed to float, which would lose
// digits.
std::vector<EventProperty> MediationManager::AdInfoProperties(const engine::MediationAdInfo& info) {
  return {{"network", info.networkName}, {"revenue", DecimalText(info.revenue)}};
}

// --- events ----------------------------------------------------------------------------------

void MediationManager::HandleEvent(const engine::MediationEvent& event) {
  if (event.kind == EMediationEvent::SdkInitialized) {
    OnSdkInitialized();
    return;
  }
  if (!sdkInitialized_) return;  // ad events are listened to once the SDK is up
  const std::string code = std::to_string(event.errorCode);
  switch (event.format) {
    case EMediationAdFormat::Banner:
      switch (event.kind) {
        case EMediationEvent::Loaded: OnBannerStart(AdInfoProperties(event.info)); break;
        // Unlike the other two formats, a failed banner load schedules no new load here.
        case EMediationEvent::LoadFailed: OnBannerLoadingFailure(code); break;
        case EMediationEvent::Clicked: OnBannerClick(); break;
        case EMediationEvent::Expanded: BriskSDKLog::Verbose("MediationManager : OnBannerAdExpandedEvent"); break;
        case EMediationEvent::Collapsed: BriskSDKLog::Verbose("MediationManager : OnBannerAdCollapsedEvent"); break;
        default: break;
      }
      break;
    case EMediationAdFormat::Interstitial:
      switch (event.kind) {
        case EMediationEvent::Loaded: OnInterstitialLoaded(); break;
        case EMediationEvent::LoadFailed:
          OnInterstitialLoadingFailure(code);
          // Loading again waits refetchPeriodAfterError seconds, so repeated failures do not turn
          // into a tight loop of requests.
          Schedule("RefetchInterstitial", refetchPeriodAfterError);
          break;
        // Nothing is on screen after a failed display, so the next load starts at once, without
        // the delay used for load failures.
        case EMediationEvent::DisplayFailed: FetchInterstitial(); break;
        case EMediationEvent::Displayed: OnInterstitialStart(AdInfoProperties(event.info)); break;
        case EMediationEvent::Hidden:
          OnInterstitialEnd();
          FetchInterstitial();
          break;
        case EMediationEvent::Clicked: OnInterstitialClick(); break;
        default: break;
      }
      break;
    case EMediationAdFormat::Rewarded:
      switch (event.kind) {
        case EMediationEvent::Loaded:
          OnRewardedLoaded();
          OnRewardedAvailable(true);
          break;
        case EMediationEvent::LoadFailed:
          OnRewardedLoadingFailure(code);
          Schedule("RefetchRewarded", refetchPeriodAfterError);
          break;
        case EMediationEvent::DisplayFailed:
          // Cleared first, so a Hidden event that still follows is ignored by OnRewardedHidden()
          // and no result is reported for it.
          rewardedInProgress_ = false;
          OnRewardedDisplayFailed();
          FetchRewarded();
          break;
        case EMediationEvent::Displayed:
          OnRewardedStart(AdInfoProperties(event.info));
          // The loaded advertisement is used up once displayed; availability turns true again with
          // the next Loaded event.
          OnRewardedAvailable(false);
          break;
        case EMediationEvent::Clicked: OnRewardedClick(); break;
        case EMediationEvent::RewardReceived: OnRewardReceived(event); break;
        case EMediationEvent::Hidden: OnRewardedHidden(); break;
        default: break;
      }
      break;
  }
}

// If the advertisement has already closed, the reward ends the wait with success. If it is still
// open, the reward is only remembered and OnRewardedHidden() reports it.
void MediationManager::OnRewardReceived(const engine::MediationEvent& event) {
  BriskSDKLog::Verbose("MediationManager : OnRewardedAdReceivedRewardEvent : amount = " +
                       std::to_string(event.rewardAmount) + " | label = " + event.rewardLabel);
  if (waitToReceiveReward) {
    StopWaitToReceiveReward(true);
  } else if (rewardedInProgress_) {
    rewardedAdSuccessBeforeClose = true;
  }
  // Otherwise the reward came after the answer was given (a failure at the timeout): it belongs
  // to no advertisement any more.
}

void MediationManager::OnRewardedHidden() {
  // Ignores a close that belongs to no running advertisement, and a second close while the wait is
  // on, which would restart the timeout.
  if (!rewardedInProgress_ || waitToReceiveReward) return;
  if (rewardedAdSuccessBeforeClose) {
    rewardedInProgress_ = false;
    OnRewardedEnd(true);
    FetchRewarded();
    return;
  }
  // Closed without a reward so far: the reward event may still be on its way, so the answer is
  // held back. Either OnRewardReceived() ends the wait with true or the timeout ends it with
  // false.
  waitToReceiveReward = true;
  Schedule("WaitToReceiveRewardTimeout", waitToReceiveRewardDuration);
}

// Ends the wait from either side. The flags are cleared before OnRewardedEnd(), so if that hook
// shows another advertisement, the state ShowRewarded() sets is not overwritten afterwards.
void MediationManager::StopWaitToReceiveReward(bool receivedReward) {
  Cancel("WaitToReceiveRewardTimeout");
  waitToReceiveReward = false;
  rewardedInProgress_ = false;
  BriskSDKLog::Log("MediationManager : StopWaitToReceiveReward : receivedReward = " +
                   EventProperty::BoolText(receivedReward));
  OnRewardedEnd(receivedReward);
  FetchRewarded();
}

// --- delayed calls ---------------------------------------------------------------------------

void MediationManager::Schedule(const std::string& name, float seconds) {
  // At most one call is pending per name: a second load failure replaces the first timer and
  // starts the delay again.
  Cancel(name);
  delayed_[name] = StartCoroutine(DelayedCall(name, seconds));
}

void MediationManager::Cancel(const std::string& name) {
  auto it = delayed_.find(name);
  // Cancelling a name with nothing pending does nothing, so callers need not check.
  if (it == delayed_.end()) return;
  StopCoroutine(it->second);
  delayed_.erase(it);
}

// The name is taken by value: the coroutine keeps its own copy while it waits, after the caller's
// string may be gone.
engine::Routine MediationManager::DelayedCall(std::string name, float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  // Removed before the call runs. The timeout leads to StopWaitToReceiveReward(), whose Cancel()
  // would otherwise find this entry and stop the coroutine it is running in; a new Schedule()
  // under the same name also starts from a free slot.
  delayed_.erase(name);
  RunDelayed(name);
}

// The names must match those given to Schedule() exactly; an unknown one is silently ignored.
void MediationManager::RunDelayed(const std::string& name) {
  if (name == "RefetchInterstitial") {
    FetchInterstitial();
  } else if (name == "RefetchRewarded") {
    FetchRewarded();
  } else if (name == "WaitToReceiveRewardTimeout") {
    StopWaitToReceiveReward(false);
  }
}

}  // namespace Brisk
