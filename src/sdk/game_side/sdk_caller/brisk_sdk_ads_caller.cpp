/*
 * Connects the advertisement entry to BriskSDK: the manager's requests become SDK calls with a log
 * line each, and the SDK's availability changes travel back through NotifyRewardedAvailable. The
 * SDK listener lives from Awake to OnDestroy whether or not this caller is selected; the link set
 * by Initialize decides if a change reaches the manager.
 */
#include "sdk/game_side/sdk_caller/brisk_sdk_ads_caller.h"

#include <string>

#include "platform/core/log.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_sdk.h"

namespace BriskGameSide {

using Brisk::BriskSDK;
using engine::Debug;

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

void BriskSDKAdsCaller::Awake() {
  availability_ = BriskSDK::AddRewardedAvailableListener([this](bool available) { NotifyRewardedAvailable(available); });
}

// The listener captures `this`, so it must be removed before the component goes, or the SDK would
// call into a destroyed object.
void BriskSDKAdsCaller::OnDestroy() { BriskSDK::RemoveRewardedAvailableListener(availability_); }

bool BriskSDKAdsCaller::RewardedAdAvailable() {
  const bool available = BriskSDK::IsRewardedAvailable();
  Debug::Log(std::string("BriskSDKAdsCaller : RewardedAdAvailable : rewardedAvailable = ") + BoolText(available));
  return available;
}

void BriskSDKAdsCaller::ShowBanner(bool visible) {
  Debug::Log(std::string("BriskSDKAdsCaller : ShowBanner : ") + BoolText(visible));
  BriskSDK::ShowBanner();
}

void BriskSDKAdsCaller::DestroyBanner() {
  Debug::Log("BriskSDKAdsCaller : DestroyBanner");
  BriskSDK::HideBanner();
}

void BriskSDKAdsCaller::DestroyInterstitial() { Debug::Log("BriskSDKAdsCaller : DestroyInterstitial"); }

bool BriskSDKAdsCaller::NotifyInterstitialOpportunity() {
  Debug::Log("BriskSDKAdsCaller : ShowInterstitial");
  // The SDK stamps the time of every interstitial it starts; its pacing only lets one start at
  // least the delay after the previous stamp, so a new stamp means this opportunity showed one.
  const Brisk::BriskAdsManager* sdkAds = BriskSDK::AdsManager();
  // For example, a stamp of 40 that reads 75 after the call means an interstitial started; one
  // still at 40 means it was refused.
  const double before = sdkAds ? sdkAds->lastInterstitialTime : 0.0;
  BriskSDK::NotifyInterstitialOpportunity();
  // Looked up again, so the stamp is read from the manager present after the call; with none, the
  // answer is false.
  sdkAds = BriskSDK::AdsManager();
  return sdkAds && sdkAds->lastInterstitialTime != before;
}

void BriskSDKAdsCaller::NotifyRewardedOpportunityStart(std::string_view rewardedId) {
  Debug::Log("BriskSDKAdsCaller : NotifyRewardedOpportunityStart");
  BriskSDK::NotifyRewardedOpportunityStart(std::string(rewardedId));
}

void BriskSDKAdsCaller::NotifyRewardedOpportunityEnd(std::string_view rewardedId) {
  Debug::Log("BriskSDKAdsCaller : NotifyRewardedOpportunityEnd");
  BriskSDK::NotifyRewardedOpportunityEnd(std::string(rewardedId));
}

void BriskSDKAdsCaller::ShowRewardedAd(std::string_view rewardedAdId, RewardedCallback onRewardedEnd,
                                       engine::Object* owner) {
  const std::string id(rewardedAdId);
  Debug::Log("BriskSDKAdsCaller : ShowRewardedAd : rewardedAdId = " + id);
  // A request that came through AdsManager with an owner already carries its owner check in the
  // callback; the owner is handed on as well.
  BriskSDK::ShowRewarded(id, std::move(onRewardedEnd), owner);
}

void BriskSDKAdsCaller::Initialize(UniAds::AdsManager* manager) {
  Debug::Log("BriskSDKAdsCaller : Initialize");
  // The base call sets the link; without it, availability changes would stop at this caller.
  AdsCaller::Initialize(manager);
}

void BriskSDKAdsCaller::Terminate() {
  Debug::Log("BriskSDKAdsCaller : Terminate");
  AdsCaller::Terminate();
}

}  // namespace BriskGameSide
