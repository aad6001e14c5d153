// LocalMediationSdk: the desktop game's and the tests' stand-in for the ads-mediation SDK.
//
// It behaves the way a vendor's SDK does where the SDK's code can tell the difference:
//   - it initialises after a short delay; units load after a few seconds (3 or 4 by default) or
//     fail with an error code (answer `Fail`); a unit is ready until it is shown (asked to load
//     while ready, it reports loaded again);
//   - showing an unready unit fails to display; a shown unit reports displayed, then hidden when
//     the player closes it; a rewarded unit grants its reward before the close, after it, or
//     never (rewardTiming); the banner is created once and refreshes itself;
//   - every event reaches the handler on the stand-in's own worker thread, after a random delay
//     of up to deliveryJitterSeconds, in the order the events happened.
// Its advertisements are real panels (local_ad_panel.h) that a player can watch and close; in a
// headless run the scripted player answers them (answer `Watch` or `Refuse`). Its clock is the
// engine's unscaled clock, ticked by a hidden object it adds to the running world, so stepped
// worlds (tests, headless runs) step it too. What a real SDK would send (initialisation, consent
// flags, ad requests, impressions) goes to the outbox; the key and the unit ids never do.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/mediation_sdk.h"
#include "platform/services/service_outbox.h"

namespace engine {

class LocalAdPanel;
class GameObject;

// How ads answer: `Watch` and `Refuse` say what the scripted player does with a shown ad; `Fail`
// makes every load fail; `None` leaves the mediation SDK out of the build altogether.
enum class EAdsAnswer { Watch, Refuse, Fail, None };
// "watch", "refuse", "fail", "none"; nothing for any other text.
std::optional<EAdsAnswer> ParseAdsAnswer(std::string_view text);

enum class ERewardTiming { BeforeClose, AfterClose, Never };

struct LocalMediationOptions {
  EAdsAnswer answer = EAdsAnswer::Watch;
  // The scripted player answers the panels (headless runs); otherwise a player does.
  bool scriptedPlayer = false;
  // Shown ads close at once, as watched (a skipped rewarded ad earns its reward).
  bool skipAds = false;
  // Unscaled seconds.
  float scriptedDelaySeconds = 0.5f;
  float initDelaySeconds = 0.2f;
  int loadDelayMinSeconds = 3;  // whole seconds, drawn for each load
  int loadDelayMaxSeconds = 4;
  int loadErrorCode = 204;       // "no fill"
  float bannerRefreshSeconds = 30;  // 0: the banner never reloads
  float rewardedCountdownSeconds = 3;
  ERewardTiming rewardTiming = ERewardTiming::BeforeClose;
  float rewardDelayAfterCloseSeconds = 2;
  // Real seconds an event may wait on the worker thread.
  float deliveryJitterSeconds = 0.03f;
  // Each frame ends only once the events it caused have been handed to the handler, so a
  // headless run sees them at the same frame every time.
  bool settleEachFrame = false;
  uint32_t seed = 20240611;
};

class LocalMediationSdk final : public IMediationSdk {
 public:
  static constexpr int kNotReadyErrorCode = -24;

  LocalMediationSdk(ServiceOutbox& outbox, const LocalMediationOptions& options);
  // Stops the worker (pending events are dropped) and removes its objects from the world.
  ~LocalMediationSdk() override;
  LocalMediationSdk(const LocalMediationSdk&) = delete;
  LocalMediationSdk& operator=(const LocalMediationSdk&) = delete;

  void SetEventHandler(EventHandler handler) override;
  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool consent) override;
  void SetIsAgeRestrictedUser(bool restricted) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetSocialDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;
  void CreateBanner(const std::string& unitId, EBannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& unitId, const Color& color) override;
  void ShowBanner(const std::string& unitId) override;
  void HideBanner(const std::string& unitId) override;
  void LoadInterstitial(const std::string& unitId) override;
  bool IsInterstitialReady(const std::string& unitId) const override;
  void ShowInterstitial(const std::string& unitId) override;
  void LoadRewarded(const std::string& unitId) override;
  bool IsRewardedReady(const std::string& unitId) const override;
  void ShowRewarded(const std::string& unitId) override;
  void ShowMediationDebugger() override;

  // Blocks until every event so far has been handed to the handler (tests, settled frames).
  void WaitForDeliveries();
  // Runs what has fallen due on the unscaled clock (the hidden ticker calls it every frame).
  void Tick();
  // The panels on screen, for tests and tools (null before the first show).
  LocalAdPanel* panel(EMediationAdFormat format) const;
  // The consent flags as last set (nothing until set).
  std::optional<bool> hasUserConsent() const { return hasUserConsent_; }
  std::optional<bool> isAgeRestrictedUser() const { return isAgeRestrictedUser_; }
  std::optional<bool> doNotSell() const { return doNotSell_; }
  const std::vector<std::string>& dataProcessingOptions() const { return dataProcessingOptions_; }

  const LocalMediationOptions& options() const { return options_; }

 private:
  struct Unit {
    std::string id;
    bool loading = false;
    bool ready = false;
    MediationAdInfo info;
  };
  struct Timed {
    double at;
    uint64_t order;
    std::function<void()> action;
  };

  Unit& UnitOf(EMediationAdFormat format);
  static const char* FormatName(EMediationAdFormat format);
  double Now() const;
  void After(double seconds, std::function<void()> action);
  void Deliver(MediationEvent event);
  void Report(EMediationEvent kind, EMediationAdFormat format, int errorCode = 0);
  void Load(EMediationAdFormat format, const std::string& unitId);
  void StartLoad(EMediationAdFormat format);
  void Show(EMediationAdFormat format);
  void OnPanelClosed(EMediationAdFormat format, bool watched);
  void GrantReward();
  LocalAdPanel* EnsurePanel(EMediationAdFormat format);
  bool EnsureTicker();
  void RefreshBanner();
  void RunWorker();

  ServiceOutbox& outbox_;
  const LocalMediationOptions& options_;
  std::mt19937 random_;

  // Main-thread state.
  bool initializing_ = false;
  bool initialized_ = false;
  Unit banner_, interstitial_, rewarded_;
  bool bannerCreated_ = false;
  bool bannerShown_ = false;
  Color bannerColor_ = Color::white();
  bool fullScreenShowing_ = false;
  bool rewardGranted_ = false;
  std::optional<bool> hasUserConsent_, isAgeRestrictedUser_, doNotSell_;
  std::vector<std::string> dataProcessingOptions_;
  std::vector<Timed> timeline_;
  uint64_t nextOrder_ = 0;
  Ref<GameObject> ticker_;
  Ref<LocalAdPanel> bannerPanel_, interstitialPanel_, rewardedPanel_;

  // Shared with the worker thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<MediationEvent> queue_;
  EventHandler handler_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
