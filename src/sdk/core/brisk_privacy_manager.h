// BriskPrivacyManager: the player's consent, asked for before any advertisement or analytics
// service starts.
//
// On the first launch of an installation the manager blocks the game with an input mask and
// shows the welcome pop-up; only once the player has chosen does it store the three consents
// (personalised advertisements, analytics, the minimum age) and start advertisements, then
// analytics. Later launches start them at once. The settings pop-up (from the game's menu)
// changes the consents, lists the partners' policies and sends data-access or deletion requests
// by mail. Links go to the system's opener, which opens only http, https and mailto links.
//
// Class-wide queries read the stored consent record and the permissions derived from it (with
// the setting `disableGDPRManagement` every permission is granted):
//   IsAllowedToTrackData        = AnalyticsEnabled and AgeEnabled
//   IsAllowedToPersonalizedAds  = AdsEnabled and AgeEnabled
//   IsAgeAllowed                = AgeEnabled
//
// A headless run answers the welcome pop-up as the start-up options say (sdk_startup_options.h):
// "accept" and "refuse" press the pop-up's own buttons after a short delay, "ask" waits like a
// player who has not tapped yet.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "sdk/core/brisk_single_instance.h"

namespace Brisk {

class PrivacySettingsPopUp;

class BriskPrivacyManager final : public engine::Component, public BriskSingleInstance<BriskPrivacyManager> {
  SNOWROLL_COMPONENT("BriskPrivacyManager")

 public:
  static constexpr const char* kMailSubject = "GDPR data management request";
  // Seconds on the unscaled clock before the start-up options answer the welcome pop-up.
  static constexpr float kScriptedAnswerDelay = 0.5f;

  // Templates (data paths).
  std::string firstOpenPopUpPrefab = "sdk/privacy/WelcomePrivacySettingsPopUpV1.json";
  std::string settingsPopUpPrefab = "sdk/privacy/UpdatePrivacySettingsPopUpV1.json";
  std::string inputMaskPrefab = "sdk/privacy/InputMask.json";
  // The live objects.
  engine::Ref<PrivacySettingsPopUp> firstOpenPopUp;
  engine::Ref<PrivacySettingsPopUp> settingsPopUp;
  engine::Ref<engine::GameObject> inputMask;
  SNOWROLL_FIELDS(engine::Component, firstOpenPopUpPrefab, settingsPopUpPrefab, inputMaskPrefab)

  // The consent record.
  static bool AdsEnabled();
  static void SetAdsEnabled(bool value);
  static bool AnalyticsEnabled();
  static void SetAnalyticsEnabled(bool value);
  static bool AgeEnabled();
  static void SetAgeEnabled(bool value);
  static bool HasBeenWelcomed();
  static bool IsAllowedToTrackData();
  static bool IsAllowedToPersonalizedAds();
  static bool IsAgeAllowed();
  // The device's limit-ad-tracking flag and advertising identifier (BriskAndroidPlugin).
  static bool GetLATStatus();
  static std::string GetAdIdentifiant();

  // Blocks the game and asks, or finishes at once (see the file comment). Runs once; Start calls it.
  void Initialize();
  bool IsInitializationOver() const { return initializationOver_; }

  // From the facade: opens the settings pop-up (not with `disableGDPRManagement`, and not while
  // the welcome pop-up still waits for the player).
  void ShowPrivacySettings();
  // From the pop-ups.
  void OnWelcomePopUpCompleted(bool ads, bool analytics, bool age);
  void UpdatePrivacySettings(bool ads, bool analytics, bool age);
  void SendForgetMeMail();
  void SendAccessDatasMail();

  // The data-request mail as a "mailto:" link (subject and body URI-escaped), or empty when the
  // configured mailbox is missing or not a plain address.
  static std::string MailLink(bool deletion);
  // RFC 3986 escaping: letters, digits and "-._~" stay, every other byte becomes "%XX".
  static std::string EscapeUri(const std::string& text);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Transform* Canvas() const;
  engine::GameObject* CreateUnderCanvas(const std::string& templatePath);
  PrivacySettingsPopUp* CreatePopUp(const std::string& templatePath);
  void InitializationOver();
  void TrackPrivacySettings();
  void SendMail(bool deletion, const char* method);
  engine::Routine AnswerWelcomeForPlayer(bool accept);

  bool initializeCalled_ = false;
  bool initializationOver_ = false;
  bool welcomeCompleted_ = false;
};

}  // namespace Brisk
