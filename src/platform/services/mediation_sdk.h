// The ads-mediation SDK: one banner, one interstitial and one rewarded unit, loaded and shown on
// request, with the player's consent flags.
//
// Calls are made on the main thread. Everything the SDK reports (initialised, loaded, failed,
// displayed, hidden, clicked, reward received) arrives as one MediationEvent through the handler,
// on a thread of the SDK's own: a handler must hand the event to the main thread before it
// touches any game object. A device build implements this over the vendor's SDK; the desktop game
// and the tests use the local stand-in (local_mediation_sdk.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

enum class EMediationAdFormat { Banner, Interstitial, Rewarded };

enum class EMediationEvent {
  SdkInitialized,
  Loaded,           // banner: a (new) banner is on display in its slot
  LoadFailed,       // errorCode
  DisplayFailed,    // interstitial and rewarded; errorCode
  Displayed,
  Hidden,
  Clicked,
  Expanded,         // banner
  Collapsed,        // banner
  RewardReceived,   // rewarded; rewardAmount, rewardLabel
};

// What the network that filled a unit reports about the advertisement.
struct MediationAdInfo {
  std::string networkName;
  double revenue = 0;  // in the account's currency; negative when the network does not say
};

struct MediationEvent {
  EMediationEvent kind = EMediationEvent::SdkInitialized;
  EMediationAdFormat format = EMediationAdFormat::Banner;
  std::string unitId;
  int errorCode = 0;
  MediationAdInfo info;
  int rewardAmount = 0;
  std::string rewardLabel;
};

enum class EBannerPosition { BottomCenter, TopCenter };

// The standard banner in window pixels: 320 x 50 dp on a phone, 728 x 90 dp on a tablet (a screen
// whose diagonal exceeds 8 inches); a dp is dpi / 160 pixels, with 300 dpi when the screen does
// not report its density.
Vector2 StandardBannerPixelSize(int screenWidth, int screenHeight, float dpi);

class IMediationSdk {
 public:
  using EventHandler = std::function<void(const MediationEvent&)>;

  virtual ~IMediationSdk() = default;

  // Replaces the receiver of every event (an empty handler drops them). Set it before
  // Initialize so that the initialised event is not missed.
  virtual void SetEventHandler(EventHandler handler) = 0;
  // The publisher's account key. Never logged or written anywhere by an implementation.
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  // Consent flags; they may be set before and after Initialize.
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  // The data-processing options handed to the social network's ad SDK: none, or "LDU" (limited
  // data use) for a country and state code.
  virtual void SetSocialDataProcessingOptions(const std::vector<std::string>& options, int country, int state) = 0;

  // The banner is created once, loads by itself and refreshes by itself.
  virtual void CreateBanner(const std::string& unitId, EBannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unitId, const Color& color) = 0;
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner(const std::string& unitId) = 0;

  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
  virtual void ShowInterstitial(const std::string& unitId) = 0;

  virtual void LoadRewarded(const std::string& unitId) = 0;
  virtual bool IsRewardedReady(const std::string& unitId) const = 0;
  virtual void ShowRewarded(const std::string& unitId) = 0;

  // The vendor's debugging screen for the mediation set-up.
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace engine
