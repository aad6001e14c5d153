/*
 * Gives advertisement adapters their default behaviour and their route back to the ads manager.
 * The operations here only log that no adapter implements them, and the availability queries also
 * answer false. The On... methods go the other way: an adapter calls them when something happens
 * to an ad, and each passes one notification to BriskAdsManager on the main thread. They may be
 * called from other threads, in which case delivery waits for an update.
 */
#include "sdk/core/ads_manager_base.h"

#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/main_thread_executer.h"

namespace Brisk {
namespace {

void NotAvailable(const char* operation) {
  BriskSDKLog::Log(std::string("AdsManagerBase : ") + operation + " : No advertisement adapter implements this");
}

// Runs `notify` against the ads manager on the main thread, at once when already there.
void WithAdsManager(std::function<void(BriskAdsManager&)> notify) {
  // The closure owns the notification and its data, since it may run after the adapter's callback
  // has returned. The manager is looked up when the closure runs, not when it is queued; with no
  // instance at that moment the event is dropped.
  auto run = [notify = std::move(notify)] {
    if (BriskAdsManager* manager = BriskAdsManager::Instance()) notify(*manager);
  };
  // On the main thread the manager has handled the event by the time the On... method returns.
  // From another thread the method returns first, so the adapter can't count on the manager having
  // reacted yet.
  if (MainThreadExecuter::IsMainThread()) {
    run();
  } else {
    MainThreadExecuter::executeInUpdate(std::move(run));
  }
}

}  // namespace

// Answering false means that a caller who asks first is told there is nothing to show.
bool AdsManagerBase::BannerAvailable() {
  NotAvailable("BannerAvailable");
  return false;
}
bool AdsManagerBase::InterstitialAvailable() {
  NotAvailable("InterstitialAvailable");
  return false;
}
bool AdsManagerBase::RewardedAvailable() {
  NotAvailable("RewardedAvailable");
  return false;
}
// These return normally after logging, so the caller learns of the missing operation only from the
// log.
void AdsManagerBase::InitializeAdsManager() { NotAvailable("InitializeAdsManager"); }
void AdsManagerBase::UpdatePrivacySettings() { NotAvailable("UpdatePrivacySettings"); }
void AdsManagerBase::ShowBanner() { NotAvailable("ShowBanner"); }
void AdsManagerBase::HideBanner() { NotAvailable("HideBanner"); }
void AdsManagerBase::ShowInterstitial() { NotAvailable("ShowInterstitial"); }
void AdsManagerBase::ShowRewarded() { NotAvailable("ShowRewarded"); }
void AdsManagerBase::ShowMediationTestSuite() { NotAvailable("ShowMediationTestSuite"); }

// None of these lambdas capture the adapter, so a queued notification doesn't depend on it still
// existing.
void AdsManagerBase::OnBannerRequest() { WithAdsManager([](BriskAdsManager& m) { m.NotifyBannerRequest(); }); }
void AdsManagerBase::OnBannerCreated() { WithAdsManager([](BriskAdsManager& m) { m.NotifyBannerCreated(); }); }
// Taken by value and moved into the closure, so the list stays valid until a queued call runs.
void AdsManagerBase::OnBannerStart(std::vector<EventProperty> properties) {
  WithAdsManager([p = std::move(properties)](BriskAdsManager& m) { m.NotifyBannerStart(p); });
}
void AdsManagerBase::OnBannerLoadingFailure(std::string error) {
  WithAdsManager([e = std::move(error)](BriskAdsManager& m) { m.NotifyBannerLoadingFailure(e); });
}
void AdsManagerBase::OnBannerClick() { WithAdsManager([](BriskAdsManager& m) { m.NotifyBannerClick(); }); }
void AdsManagerBase::OnInterstitialRequest() {
  WithAdsManager([](BriskAdsManager& m) { m.NotifyInterstitialRequest(); });
}
void AdsManagerBase::OnInterstitialLoaded() { WithAdsManager([](BriskAdsManager& m) { m.NotifyInterstitialLoaded(); }); }
void AdsManagerBase::OnInterstitialLoadingFailure(std::string error) {
  WithAdsManager([e = std::move(error)](BriskAdsManager& m) { m.NotifyInterstitialLoadingFailure(e); });
}
void AdsManagerBase::OnInterstitialStart(std::vector<EventProperty> properties) {
  WithAdsManager([p = std::move(properties)](BriskAdsManager& m) { m.NotifyInterstitialStart(p); });
}
void AdsManagerBase::OnInterstitialEnd() { WithAdsManager([](BriskAdsManager& m) { m.NotifyInterstitialEnd(); }); }
void AdsManagerBase::OnInterstitialClick() { WithAdsManager([](BriskAdsManager& m) { m.NotifyInterstitialClick(); }); }
void AdsManagerBase::OnRewardedRequest() { WithAdsManager([](BriskAdsManager& m) { m.NotifyRewardedRequest(); }); }
void AdsManagerBase::OnRewardedAvailable(bool available) {
  WithAdsManager([available](BriskAdsManager& m) { m.NotifyRewardedAvailable(available); });
}
void AdsManagerBase::OnRewardedLoaded() { WithAdsManager([](BriskAdsManager& m) { m.NotifyRewardedLoaded(); }); }
void AdsManagerBase::OnRewardedLoadingFailure(std::string error) {
  WithAdsManager([e = std::move(error)](BriskAdsManager& m) { m.NotifyRewardedLoadingFailure(e); });
}
void AdsManagerBase::OnRewardedStart(std::vector<EventProperty> properties) {
  WithAdsManager([p = std::move(properties)](BriskAdsManager& m) { m.NotifyRewardedStart(p); });
}
// The outcome is copied into the closure and reaches the manager as the adapter reported it.
void AdsManagerBase::OnRewardedEnd(bool success) {
  WithAdsManager([success](BriskAdsManager& m) { m.NotifyRewardedEnd(success); });
}
void AdsManagerBase::OnRewardedClick() { WithAdsManager([](BriskAdsManager& m) { m.NotifyRewardedClick(); }); }
void AdsManagerBase::OnRewardedDisplayFailed() {
  WithAdsManager([](BriskAdsManager& m) { m.NotifyRewardedDisplayFailed(); });
}

}  // namespace Brisk
