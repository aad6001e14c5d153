/*
 * Forwards the game's static calls to whichever sub-manager is responsible, looking it up on each
 * call so that a missing one leads to a log line or a neutral result instead of a crash. Game
 * progress is more than forwarding: NotifyGameStart stores the level that NotifyGameEnd later
 * reports, and the end updates the stored best score before analytics, the rating manager and the
 * listeners hear of it, in that order.
 */
#include "sdk/core/brisk_sdk.h"

#include "sdk/core/brisk_ab_test_manager.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_rating_manager.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {

// The ads manager, or null with the operation's line logged.
BriskAdsManager* Ads(const char* operation) {
  BriskAdsManager* ads = BriskAdsManager::Instance();
  if (!ads) BriskSDKLog::Log(std::string("BriskSDK : ") + operation + " : The SDK is not running");
  return ads;
}

}  // namespace

BriskSDKSettings& BriskSDK::Settings() {
  // A function-local static: Load runs on the first call, and later callers share the same object,
  // so a change made through the reference is seen everywhere.
  static BriskSDKSettings settings = BriskSDKSettings::Load();
  return settings;
}

void BriskSDK::ShowBanner() {
  BriskSDKLog::Verbose("BriskSDK : ShowBanner");
  if (BriskAdsManager* ads = Ads("ShowBanner")) ads->ShowBanner();
}

void BriskSDK::HideBanner() {
  BriskSDKLog::Verbose("BriskSDK : HideBanner");
  if (BriskAdsManager* ads = Ads("HideBanner")) ads->HideBanner();
}

void BriskSDK::NotifyInterstitialOpportunity() {
  BriskSDKLog::Verbose("BriskSDK : NotifyInterstitialOpportunity");
  if (BriskAdsManager* ads = Ads("NotifyInterstitialOpportunity")) ads->NotifyInterstitialOpportunity();
}

bool BriskSDK::IsRewardedAvailable() {
  const BriskAdsManager* ads = BriskAdsManager::Instance();
  // Without an ads manager the answer is simply false, and unlike the other advertisement calls
  // nothing is logged.
  return ads && ads->IsRewardedAvailable();
}

engine::Subscription BriskSDK::AddRewardedAvailableListener(std::function<void(bool)> listener) {
  BriskSDKLog::Verbose("BriskSDK : AddRewardedAvailableListener");
  // The event belongs to the class and not to an instance, which is why subscribing needs no
  // running ads manager.
  return BriskAdsManager::onRewardedAvailable.Subscribe(std::move(listener));
}

void BriskSDK::RemoveRewardedAvailableListener(engine::Subscription& listener) {
  BriskSDKLog::Verbose("BriskSDK : RemoveRewardedAvailableListener");
  // The token is taken by reference, so it is the caller's own subscription that ends here.
  listener.Reset();
}

void BriskSDK::NotifyRewardedOpportunityStart(const std::string& id) {
  BriskSDKLog::Verbose("BriskSDK : NotifyRewardedOpportunityStart : Rewarded Opportunity Start for id: " + id);
  if (BriskAdsManager* ads = Ads("NotifyRewardedOpportunityStart")) ads->NotifyRewardedOpportunityStart(id);
}

void BriskSDK::NotifyRewardedOpportunityEnd(const std::string& id) {
  BriskSDKLog::Verbose("BriskSDK : NotifyRewardedOpportunityEnd : Rewarded Opportunity End for id: " + id);
  if (BriskAdsManager* ads = Ads("NotifyRewardedOpportunityEnd")) ads->NotifyRewardedOpportunityEnd(id);
}

void BriskSDK::ShowRewarded(const std::string& id, std::function<void(bool)> onRewardedEnd, engine::Object* owner) {
  BriskSDKLog::Verbose("BriskSDK : ShowRewarded for ID: " + id);
  if (BriskAdsManager* ads = Ads("ShowRewarded")) ads->ShowRewarded(id, std::move(onRewardedEnd), owner);
}

void BriskSDK::TrackEvent(const std::string& eventName) { TrackEvent(eventName, {}); }

void BriskSDK::TrackEvent(const std::string& eventName, const std::vector<EventProperty>& properties) {
  // Joining the properties into text costs work, so it is skipped when the line would not be
  // printed.
  if (BriskSDKLog::VerboseEnabled()) {
    BriskSDKLog::Verbose(EventProperty::AddToString("BriskSDK : TrackEvent : eventName = " + eventName, properties));
  }
  if (BriskAnalyticsManager* analytics = BriskAnalyticsManager::Instance()) {
    analytics->TrackUserEvent(eventName, properties);
  } else {
    BriskSDKLog::Log("BriskSDK : TrackEvent : The SDK is not running");
  }
}

void BriskSDK::NotifyGameStart(int level) {
  BriskSDKLog::Verbose("BriskSDK : NotifyGameStart : level = " + std::to_string(level));
  if (BriskAnalyticsManager* analytics = BriskAnalyticsManager::Instance()) {
    analytics->TrackGameStart(level);
  } else {
    BriskSDKLog::Log("BriskSDK : NotifyGameStart : The SDK is not running");
  }
  // Set before the event is raised, so listeners that read currentLevel see the new level. Both
  // steps also happen when analytics is not running.
  currentLevel = level;
  onGameStart.Invoke(level);
}

void BriskSDK::NotifyGameEnd(int score, bool success) {
  BriskAnalyticsManager* analytics = BriskAnalyticsManager::Instance();
  // An end is reported once per start.
  if (!analytics || !analytics->IsGameStarted()) return;
  bool bestScoreBeaten = false;
  // Only a strictly higher score beats the best: with 20 stored, another 20 leaves bestScoreBeaten
  // false. Winning is not required, so a lost game can set a new best too.
  if (score > BestScore()) {
    BriskPlayerPrefs::SetInt(BriskPlayerPrefs::BEST_SCORE, score);
    bestScoreBeaten = true;
  }
  // A copy taken before anything else is called, so analytics, rating and listeners all get the
  // level of the game that ended, even if one of them starts a new game meanwhile.
  const int level = currentLevel;
  BriskSDKLog::Verbose("BriskSDK : NotifyGameEnd : score = " + std::to_string(score) +
                       " | success = " + EventProperty::BoolText(success) + " | level = " + std::to_string(level));
  analytics->TrackGameEnd(score, success, level);
  if (BriskRatingManager* rating = BriskRatingManager::Instance()) {
    rating->NotifyShowRateBoxOpportunity(bestScoreBeaten, success, level);
  }
  onGameEnd.Invoke(score, success, level);
}

void BriskSDK::ShowPrivacySettings() {
  BriskSDKLog::Verbose("BriskSDK : ShowPrivacySettings");
  if (BriskPrivacyManager* privacy = BriskPrivacyManager::Instance()) {
    privacy->ShowPrivacySettings();
  } else {
    BriskSDKLog::Log("BriskSDK : ShowPrivacySettings : The SDK is not running");
  }
}

// Reads the setting alone, so the answer does not depend on the A/B test manager existing.
bool BriskSDK::IsABTestEnabled() { return Settings().enableAbTest; }

int BriskSDK::ABTestCohortVariantIndex() {
  const BriskABTestManager* abTest = BriskABTestManager::Instance();
  // -1 stands for no running A/B test manager.
  return abTest ? abTest->CohortIndex() : -1;
}

// 0 when nothing is stored yet, so a first game has to score above 0 to count as a new best.
int BriskSDK::BestScore() { return BriskPlayerPrefs::GetInt(BriskPlayerPrefs::BEST_SCORE, 0); }

BriskPrivacyManager* BriskSDK::PrivacyManager() { return BriskPrivacyManager::Instance(); }
BriskAdsManager* BriskSDK::AdsManager() { return BriskAdsManager::Instance(); }
BriskAnalyticsManager* BriskSDK::AnalyticsManager() { return BriskAnalyticsManager::Instance(); }
BriskABTestManager* BriskSDK::ABTestManager() { return BriskABTestManager::Instance(); }
BriskRatingManager* BriskSDK::RatingManager() { return BriskRatingManager::Instance(); }

}  // namespace Brisk
