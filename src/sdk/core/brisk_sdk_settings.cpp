#include "sdk/core/brisk_sdk_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/scene/resources.h"
#include "platform/xml/xml_document.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {

// The "Settings" element of the named configuration resource, read by `owner`. A resource that
// is missing or not well-formed logs the owner's error; the caller then keeps empty values.
template <class Use>
void WithConfigSettings(std::string_view owner, std::string_view fileName, Use use) {
  std::string path = "sdk/" + std::string(fileName) + ".xml";
  std::optional<std::string> text;
  if (engine::Resources::Exists(path)) text = engine::Resources::LoadText(path);
  std::optional<engine::XmlDocument> doc;
  if (text) {
    std::string reason;
    doc = engine::XmlDocument::Parse(*text, &reason);
    if (!doc) BriskSDKLog::LogWarning(std::string(owner) + " : Load : " + path + " is not well-formed XML: " + reason);
  }
  if (!doc) {
    BriskSDKLog::LogError(std::string(owner) + " : No config file with name " + std::string(fileName) +
                          " found in resources");
    return;
  }
  use(doc->FindFirst("Settings"));
}

template <class T>
void ReadField(const nlohmann::json& record, const char* name, T& field) {
  auto it = record.find(name);
  if (it == record.end()) return;
  try {
    field = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    BriskSDKLog::LogWarning(std::string("BriskSDKSettings : Load : ") + name + " has the wrong type, the default is kept");
  }
}

// JSON numbers convert to bool silently; a settings file saying "verboseLogs": 1 is a typo, not a yes.
void ReadField(const nlohmann::json& record, const char* name, bool& field) {
  auto it = record.find(name);
  if (it == record.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
  } else {
    BriskSDKLog::LogWarning(std::string("BriskSDKSettings : Load : ") + name + " has the wrong type, the default is kept");
  }
}

}  // namespace

void BriskSDKConfig::Load(std::string_view fileName) {
  *this = {};
  WithConfigSettings("BriskSDKConfig", fileName, [&](const engine::XmlElement& settings) {
    AppBundleID = settings.Path({"Infos", "BundleID"}).InnerText();
    AppStoreId = settings.Path({"Infos", "AppStoreID"}).InnerText();
    PrivacyPolicyLink = settings.Path({"Infos", "PrivacyPolicyLink"}).InnerText();
    FacebookAppID = settings.Path({"Analytics", "Facebook", "AppID"}).InnerText();
    FacebookAppName = settings.Path({"Analytics", "Facebook", "AppName"}).InnerText();
  });
}

void BriskSDKMediationConfig::Load(std::string_view fileName) {
  *this = {};
  WithConfigSettings("BriskSDKMediationConfig", fileName, [&](const engine::XmlElement& settings) {
    engine::XmlElement android = settings.Path({"Mediation", "Android"});
    BannerID = android.Child("ApplovinBannerID").InnerText();
    InterstitialID = android.Child("ApplovinInterstitialID").InnerText();
    RewardedID = android.Child("ApplovinRewardedID").InnerText();
    AdmobAppID = android.Child("AdMobAppID").InnerText();
  });
}

void BriskSDKSettings::LoadAppConfig() {
  BaseConfig.Load(appConfigFileName);
  MediationConfig.Load(appConfigFileName);
}

BriskSDKSettings BriskSDKSettings::Load() {
  BriskSDKSettings s;
  std::optional<std::string> text;
  if (engine::Resources::Exists(kResourcePath)) text = engine::Resources::LoadText(kResourcePath);
  if (!text) {
    BriskSDKLog::LogError("BriskSDKSettings : Load : No settings file with name BriskSDKSettings found in resources");
    return s;
  }
  nlohmann::json record = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) {
    BriskSDKLog::LogError("BriskSDKSettings : Load : BriskSDKSettings is not a JSON object, the defaults are used");
    return s;
  }
  ReadField(record, "appConfigFileName", s.appConfigFileName);
  ReadField(record, "overrideDefaultMediationParameters", s.overrideDefaultMediationParameters);
  ReadField(record, "noInterstitialAfterRewarded", s.noInterstitialAfterRewarded);
  ReadField(record, "delayBetweenInterstitial", s.delayBetweenInterstitial);
  ReadField(record, "overrideDefaultPrivacyParameters", s.overrideDefaultPrivacyParameters);
  ReadField(record, "disableGDPRManagement", s.disableGDPRManagement);
  ReadField(record, "displayIosTrackingAuthorization", s.displayIosTrackingAuthorization);
  ReadField(record, "displayBriskIosTrackingPopUp", s.displayBriskIosTrackingPopUp);
  ReadField(record, "skipAdsInEditor", s.skipAdsInEditor);
  ReadField(record, "showBriskSDKLogInEditor", s.showBriskSDKLogInEditor);
  ReadField(record, "enableAbTest", s.enableAbTest);
  int abTestType = static_cast<int>(s.abTestType);
  ReadField(record, "abTestType", abTestType);
  if (abTestType == 0 || abTestType == 1) {
    s.abTestType = static_cast<EABTestType>(abTestType);
  } else {
    BriskSDKLog::LogWarning("BriskSDKSettings : Load : abTestType must be 0 (Mediation) or 1 (Custom), the default is kept");
  }
  ReadField(record, "abTestVariantAmount", s.abTestVariantAmount);
  ReadField(record, "forceAbTestVariantInEditor", s.forceAbTestVariantInEditor);
  ReadField(record, "abTestVariantToForce", s.abTestVariantToForce);
  ReadField(record, "overrideDefaultAbTestParameters", s.overrideDefaultAbTestParameters);
  ReadField(record, "abTestVariantPopulation", s.abTestVariantPopulation);
  ReadField(record, "forceAbTestVariantInBuild", s.forceAbTestVariantInBuild);
  ReadField(record, "verboseLogs", s.verboseLogs);
  ReadField(record, "debugRating", s.debugRating);
  ReadField(record, "attributionApiKey", s.attributionApiKey);
  return s;
}

}  // namespace Brisk
