// The game-side advertisement entry: AdsManager, the game's one door to advertisements, the
// AdsCaller it forwards to, and the selector components that pick the caller in the scene.
//
// Game code never calls the SDK. It asks AdsManager::Instance(), which forwards to the selected
// AdsCaller; without a manager or without a caller, no rewarded advertisement is available and
// nothing is shown, and the game runs on.
//
// The rewarded contract, in this order (offer ids: "continue", "skip_button", "multiply_money",
// "get_skin"):
//   1. When the offer becomes visible: NotifyRewardedOpportunityStart(id).
//   2. Availability: RewardedAdAvailable(), or listen to AdsManager::onRewardedAvailable, raised
//      on every change the SDK reports. A missing AdsManager reads as "unavailable":
//          auto* ads = UniAds::AdsManager::Instance();
//          const bool available = ads && ads->RewardedAdAvailable();
//   3. On the player's tap: ShowRewardedAd(id, callback, this). The callback runs later, on the
//      main thread, exactly once per advertisement actually shown, true when the reward was
//      earned. When nothing can be shown it never runs: the offer must stay usable (do not wait
//      for an answer to re-enable it).
//   4. When the offer disappears: NotifyRewardedOpportunityEnd(id), only while a manager exists.
//
// AdsCaller is the base of every caller: a harmless placeholder that reports every advertisement
// as available, shows nothing and never answers a rewarded request. Concrete callers (the one
// that talks to the publisher SDK) override what they support.
//
// Late answers. An advertisement can end after the component that asked for it is gone (its
// scene was reloaded while the advertisement ran). Pass the asking component as `owner`: the
// answer is then delivered only while that object is alive, and dropped otherwise, so the
// callback may capture `this`. An owner that is still alive but whose offer has closed meanwhile
// must check that itself (keep an offer token and compare it in the callback).
#pragma once

#include <functional>
#include <string_view>

#include "game_flow/singleton.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace UniAds {

class AdsManager;

class AdsCaller : public engine::Component {
  SNOWROLL_COMPONENT("AdsCaller")

 public:
  using RewardedCallback = std::function<void(bool success)>;

  // The manager this caller serves; set by Initialize, cleared by Terminate.
  engine::Ref<AdsManager> adsManager;

  virtual bool BannerAvailable() { return true; }
  virtual bool InterstitialAvailable() { return true; }
  virtual bool RewardedAdAvailable() { return true; }
  virtual void NotifyRewardedOpportunityStart(std::string_view /*rewardedId*/) {}
  virtual void NotifyRewardedOpportunityEnd(std::string_view /*rewardedId*/) {}
  // Returns whether an interstitial started showing (the SDK's pacing may refuse one).
  virtual bool NotifyInterstitialOpportunity() { return false; }
  virtual void ShowBanner(bool /*visible*/) {}
  virtual void DestroyBanner() {}
  virtual void DestroyInterstitial() {}
  virtual void ShowRewardedAd() {}
  // Shows a rewarded advertisement. `onRewardedEnd` runs later, once, on the main thread, for an
  // advertisement actually shown; never when none could be shown. `owner`, when given, is the
  // object the answer belongs to: a caller must not deliver the answer once it is destroyed
  // (AdsManager guards this too). The base shows nothing and never answers.
  virtual void ShowRewardedAd(std::string_view /*rewardedAdId*/, RewardedCallback /*onRewardedEnd*/,
                              engine::Object* /*owner*/) {}
  virtual void Initialize(AdsManager* manager);
  virtual void Terminate();

  // Tells the served manager (if any) that rewarded availability changed.
  void NotifyRewardedAvailable(bool available);

  SNOWROLL_FIELDS(engine::Component, adsManager)
};

class AdsManager final : public UniSingleton::Singleton<AdsManager> {
  SNOWROLL_COMPONENT("AdsManager")

 public:
  using RewardedCallback = AdsCaller::RewardedCallback;

  // The selected caller, none until a selector picks one. Select it (never write it directly):
  // selection initialises it and terminates the one it replaces.
  engine::Ref<AdsCaller> caller;
  // Raised with every change of rewarded availability the selected caller reports.
  static inline engine::ClassWideEvent<bool> onRewardedAvailable;

  // Terminates the previous caller (if any), then initialises the new one (if any).
  void Select(AdsCaller* newCaller);
  AdsCaller* Caller() const { return caller.get(); }

  // False without a caller.
  bool RewardedAdAvailable() const;
  // Logs "AdsManager : ShowRewardedAd" and forwards; without a caller nothing happens and the
  // callback never runs. With an `owner`, the answer is dropped once that object is destroyed.
  void ShowRewardedAd(std::string_view rewardedAdId, RewardedCallback onRewardedEnd, engine::Object* owner = nullptr);
  void NotifyRewardedOpportunityStart(std::string_view rewardedId);
  void NotifyRewardedOpportunityEnd(std::string_view rewardedId);
  // Logs "AdsManager : InterstitialPlacementOpportunity" and forwards to the caller, which may
  // show an interstitial (the SDK paces them). Every opportunity joins the event log as
  // "interstitialOpportunity" with "shown" (false without a caller).
  void NotifyInterstitialPlacementOpportunity();
  void NotifyRewardedAvailable(bool available) { onRewardedAvailable.Invoke(available); }

  SNOWROLL_FIELDS(UniSingleton::Singleton<AdsManager>, caller)
};

}  // namespace UniAds
