/*
 * Asks for and stores the player's consents, and holds back the advertisement and analytics
 * managers until that is settled. Start leads to Initialize, which either finishes at once or
 * leaves a welcome pop-up open; its answer comes back through OnWelcomePopUpCompleted, and both
 * paths meet in InitializationOver. The consents live in BriskPlayerPrefs rather than in members,
 * so the static queries work without an instance and see each change at once. Three flags make
 * start-up, its end and the welcome answer happen once per instance. Data requests are built as
 * mail links and handed to the installed link opener.
 */
#include "sdk/core/brisk_privacy_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/services/outside_services.h"
#include "platform/ui/rect_transform.h"
#include "sdk/core/brisk_ads_manager.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_android_plugin.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/privacy_pop_ups.h"
#include "sdk/core/sdk_startup_options.h"
#include "sdk/core/sdk_templates.h"

namespace Brisk {

using P = BriskPlayerPrefs;

namespace {

// Read afresh on each call, so a changed setting affects the next permission query.
bool GdprManagementDisabled() { return BriskSDK::Settings().disableGDPRManagement; }

// A plain address: a local part and a domain of letters, digits and ".-_+%", nothing that could
// start a query ("?", "&") or a new header line inside the link.
bool IsPlainMailAddress(const std::string& address) {
  const size_t at = address.find('@');
  // Rejects a missing '@', one at either end, and a second one, so "a@b@c" fails here.
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  return std::all_of(address.begin(), address.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+' || c == '%' || c == '@';
  });
}

}  // namespace

// --- the consent record ----------------------------------------------------------------------

bool BriskPrivacyManager::AdsEnabled() { return P::GetBool(P::ADS_ENABLED, false); }
void BriskPrivacyManager::SetAdsEnabled(bool value) { P::SetBool(P::ADS_ENABLED, value); }
bool BriskPrivacyManager::AnalyticsEnabled() { return P::GetBool(P::ANALYTICS_ENABLED, false); }
void BriskPrivacyManager::SetAnalyticsEnabled(bool value) { P::SetBool(P::ANALYTICS_ENABLED, value); }
bool BriskPrivacyManager::AgeEnabled() { return P::GetBool(P::AGE_ENABLED, false); }
void BriskPrivacyManager::SetAgeEnabled(bool value) { P::SetBool(P::AGE_ENABLED, value); }
bool BriskPrivacyManager::HasBeenWelcomed() { return P::GetBool(P::HAS_BEEN_WELCOMED, false); }

// The age confirmation gates both permissions: with ads and analytics on but age off, tracking and
// personalised ads are both refused.
bool BriskPrivacyManager::IsAllowedToTrackData() {
  return GdprManagementDisabled() || (AnalyticsEnabled() && AgeEnabled());
}
bool BriskPrivacyManager::IsAllowedToPersonalizedAds() {
  return GdprManagementDisabled() || (AdsEnabled() && AgeEnabled());
}
bool BriskPrivacyManager::IsAgeAllowed() { return GdprManagementDisabled() || AgeEnabled(); }

bool BriskPrivacyManager::GetLATStatus() { return BriskAndroidPlugin::GetLATStatus(); }
std::string BriskPrivacyManager::GetAdIdentifiant() { return BriskAndroidPlugin::GetGAID(); }

// --- life ------------------------------------------------------------------------------------

void BriskPrivacyManager::Awake() { RegisterInstance(this); }
void BriskPrivacyManager::OnDestroy() { UnregisterInstance(this); }
void BriskPrivacyManager::Start() {
  // Only the registered instance proceeds; another copy would put up a second mask and second
  // pop-ups.
  if (Instance() == this) Initialize();
}

engine::Transform* BriskPrivacyManager::Canvas() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}

engine::GameObject* BriskPrivacyManager::CreateUnderCanvas(const std::string& templatePath) {
  engine::GameObject* go = InstantiateChild(templatePath, Canvas());
  if (!go) return nullptr;
  // Scaled 1 and stretched over the whole canvas.
  go->transform()->SetLocalScale({1, 1, 1});
  if (auto* rect = go->GetComponent<engine::RectTransform>()) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
  }
  return go;
}

PrivacySettingsPopUp* BriskPrivacyManager::CreatePopUp(const std::string& templatePath) {
  engine::GameObject* go = CreateUnderCanvas(templatePath);
  if (!go) return nullptr;
  auto* popUp = go->GetComponent<PrivacySettingsPopUp>();
  if (!popUp) {
    BriskSDKLog::LogError("BriskPrivacyManager : Initialize : " + templatePath + " holds no privacy pop-up");
    // The object is useless without its component. Removing it keeps a screen nobody controls off
    // the canvas, and the null returned below reports the failure.
    engine::Object::Destroy(go);
  }
  return popUp;
}

void BriskPrivacyManager::Initialize() {
  if (initializeCalled_) return;
  // Set before the work, so a run that ends early for lack of a welcome pop-up is not repeated by
  // a later call.
  initializeCalled_ = true;
  // Created on every path; when there is nothing to ask, InitializationOver removes it within this
  // same call.
  inputMask = CreateUnderCanvas(inputMaskPrefab);
  if (!GdprManagementDisabled()) {
    settingsPopUp = CreatePopUp(settingsPopUpPrefab);
    // Built now but kept closed until ShowPrivacySettings opens it.
    if (PrivacySettingsPopUp* settings = settingsPopUp.get()) settings->Close();
    if (!HasBeenWelcomed()) {
      PrivacySettingsPopUp* welcome = CreatePopUp(firstOpenPopUpPrefab);
      if (!welcome) {
        // Without a way to answer, the mask would hold the player forever; without an answer,
        // nothing may start. The game runs without the SDK's services until the next launch.
        BriskSDKLog::LogError("BriskPrivacyManager : Initialize : No welcome pop-up, ads and analytics stay off");
        if (engine::GameObject* mask = inputMask.get()) engine::Object::Destroy(mask);
        return;
      }
      firstOpenPopUp = welcome;
      welcome->Open();
      engine::EventLog::Record("privacyPopUpOpened", {{"popUp", welcome->TypeName()}});
      const EConsentAnswer answer = CurrentSdkStartupOptions().consent;
      if (answer != EConsentAnswer::Ask) StartCoroutine(AnswerWelcomeForPlayer(answer == EConsentAnswer::Accept));
      // Leaves initializationOver_ false: start-up resumes in OnWelcomePopUpCompleted.
      return;
    }
  }
  // Reached with consent management off or with an answer from an earlier launch.
  InitializationOver();
}

engine::Routine BriskPrivacyManager::AnswerWelcomeForPlayer(bool accept) {
  co_await engine::WaitForSecondsRealtime{kScriptedAnswerDelay};
  // The player may have answered during the delay, and the pop-up may be gone, so both are checked
  // again.
  if (PrivacySettingsPopUp* welcome = firstOpenPopUp.get(); welcome && welcome->IsOpen()) {
    welcome->AnswerForPlayer(accept);
  }
}

void BriskPrivacyManager::InitializationOver() {
  if (initializationOver_) return;
  initializationOver_ = true;
  BriskSDKLog::Log("BriskPrivacyManager : InitializationOver");
  if (engine::GameObject* mask = inputMask.get()) engine::Object::Destroy(mask);
  // Advertisements first, then analytics.
  if (BriskAdsManager* ads = BriskAdsManager::Instance()) ads->Initialize();
  if (BriskAnalyticsManager* analytics = BriskAnalyticsManager::Instance()) analytics->Initialize();
}

// --- answers ---------------------------------------------------------------------------------

void BriskPrivacyManager::TrackPrivacySettings() {
  // Reads the stored record, so callers must save the new consents first.
  BriskAnalyticsManager::Track("privacy_settings", {{"analyticsEnabled", AnalyticsEnabled()},
                                                    {"adsEnabled", AdsEnabled()},
                                                    {"ageEnabled", AgeEnabled()},
                                                    {"firstIntention", false}});
}

void BriskPrivacyManager::OnWelcomePopUpCompleted(bool ads, bool analytics, bool age) {
  // A repeated answer changes nothing; later changes go through UpdatePrivacySettings.
  if (welcomeCompleted_) return;
  welcomeCompleted_ = true;
  SetAdsEnabled(ads);
  SetAnalyticsEnabled(analytics);
  SetAgeEnabled(age);
  // Stored for refusals too: it records that the player answered, not what, so the next launch
  // does not ask again.
  P::SetBool(P::HAS_BEEN_WELCOMED, true);
  // Tracked before analytics starts: it only counts, and reaches no service.
  TrackPrivacySettings();
  // Comes last, since the managers started here may read the consents stored above.
  InitializationOver();
}

void BriskPrivacyManager::UpdatePrivacySettings(bool ads, bool analytics, bool age) {
  SetAdsEnabled(ads);
  SetAnalyticsEnabled(analytics);
  SetAgeEnabled(age);
  // The managers get no arguments, so the new values must already be stored when they are told.
  if (BriskAdsManager* manager = BriskAdsManager::Instance()) manager->UpdatePrivacySettings();
  if (BriskAnalyticsManager* manager = BriskAnalyticsManager::Instance()) manager->UpdatePrivacySettings();
  TrackPrivacySettings();
}

void BriskPrivacyManager::ShowPrivacySettings() {
  if (GdprManagementDisabled()) return;
  if (PrivacySettingsPopUp* welcome = firstOpenPopUp.get(); welcome && welcome->IsOpen()) {
    BriskSDKLog::LogWarning("BriskPrivacyManager : ShowPrivacySettings : The welcome pop-up is still open");
    return;
  }
  // Null when the template could not be created or held no pop-up, or before Initialize has run.
  PrivacySettingsPopUp* settings = settingsPopUp.get();
  if (!settings) {
    BriskSDKLog::LogWarning("BriskPrivacyManager : ShowPrivacySettings : No settings pop-up");
    return;
  }
  settings->transform()->SetAsLastSibling();
  settings->Open();
}

// --- data requests ---------------------------------------------------------------------------

std::string BriskPrivacyManager::EscapeUri(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum is undefined for negative values and the shift below must give 0 to
  // 15.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high and low half of the byte each pick one digit: 0xC3 gives 12 and 3, so "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string BriskPrivacyManager::MailLink(bool deletion) {
  const std::string& address = BriskSDK::Settings().BaseConfig.DataProtectionEmail;
  // The empty result tells SendMail to open nothing.
  if (!IsPlainMailAddress(address)) return "";
  const std::string body = std::string("Hello Brisk!\n") +
                           (deletion ? "I want you to remove my personal data from your database."
                                     : "I want to access the data you have about me.") +
                           "\n\nMy IDFA/GAID: " + GetAdIdentifiant() + "\n\nHave a nice day!";
  // Subject and body are escaped separately, which leaves the link's own '?', '&' and '=' intact;
  // the body's line breaks become "%0A".
  return "mailto:" + address + "?subject=" + EscapeUri(kMailSubject) + "&body=" + EscapeUri(body);
}

// Shared by both requests; method only names the caller in the log lines.
void BriskPrivacyManager::SendMail(bool deletion, const char* method) {
  const std::string link = MailLink(deletion);
  if (link.empty()) {
    BriskSDKLog::LogWarning(std::string("BriskPrivacyManager : ") + method +
                            " : The data-protection mailbox is missing or not a plain address");
    return;
  }
  // The link carries the advertising identifier: it is handed over, never logged.
  BriskSDKLog::Log(std::string("BriskPrivacyManager : ") + method + " : Opening the mail app");
  engine::IUrlOpener* opener = engine::OutsideServices::Current().urlOpener;
  if (!opener) {
    BriskSDKLog::LogWarning(std::string("BriskPrivacyManager : ") + method + " : No link opener is installed");
    return;
  }
  opener->OpenUrl(link);
}

void BriskPrivacyManager::SendForgetMeMail() { SendMail(true, "SendForgetMeMail"); }
void BriskPrivacyManager::SendAccessDatasMail() { SendMail(false, "SendAccessDatasMail"); }

}  // namespace Brisk
