/*
 * Builds the SDK's settings from two resources: a JSON record of switches and numbers, and an XML
 * file of identifiers. BriskSDKSettings::Load starts from the defaults and overwrites each field
 * whose JSON value passes a type and range check. LoadAppConfig then reads the XML file named by
 * appConfigFileName and fills both configs from it, so a name given in the record counts only if
 * Load runs first. Bad input is logged; it leaves the default in a record field and empty strings
 * in a config.
 */
#include "sdk/core/brisk_sdk_settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/scene/resources.h"
#include "platform/xml/xml_document.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {

// One configuration resource, read and parsed once for every config that takes values from it.
struct ConfigFile {
  // The bare name is used in error messages, the path for reading: "TestConfig" is read from
  // "sdk/TestConfig.xml".
  std::string fileName, path;
  // Empty both when the resource is missing and when it does not parse; parseError tells the two
  // apart.
  std::optional<engine::XmlDocument> doc;
  std::string parseError;  // set when the text is there but not well-formed
};

// Logs nothing itself: one file can serve two configs, and LoadConfig reports a failure under the
// name of each.
ConfigFile ReadConfigFile(std::string_view fileName) {
  ConfigFile file{std::string(fileName), "sdk/" + std::string(fileName) + ".xml", std::nullopt, ""};
  std::optional<std::string> text;
  if (engine::Resources::Exists(file.path)) text = engine::Resources::LoadText(file.path);
  if (text) file.doc = engine::XmlDocument::Parse(*text, &file.parseError);
  return file;
}

// The overloads of Fill are chosen by config type, which lets LoadConfig stay one template for
// both.
void Fill(BriskSDKConfig& config, const engine::XmlElement& settings) {
  config.AppBundleID = settings.Path({"Infos", "BundleID"}).InnerText();
  config.AppStoreId = settings.Path({"Infos", "AppStoreID"}).InnerText();
  config.PrivacyPolicyLink = settings.Path({"Infos", "PrivacyPolicyLink"}).InnerText();
  config.DataProtectionEmail = settings.Path({"Infos", "DataProtectionEmail"}).InnerText();
  config.FacebookAppID = settings.Path({"Analytics", "Facebook", "AppID"}).InnerText();
  config.FacebookAppName = settings.Path({"Analytics", "Facebook", "AppName"}).InnerText();
}

void Fill(BriskSDKMediationConfig& config, const engine::XmlElement& settings) {
  // Only the Android branch is read, so ids placed under another platform's element are ignored.
  engine::XmlElement android = settings.Path({"Mediation", "Android"});
  config.BannerID = android.Child("ApplovinBannerID").InnerText();
  config.InterstitialID = android.Child("ApplovinInterstitialID").InnerText();
  config.RewardedID = android.Child("ApplovinRewardedID").InnerText();
  config.AdmobAppID = android.Child("AdMobAppID").InnerText();
}

// Fills `config` from the file's first "Settings" element. A file that is missing or not
// well-formed logs `owner`'s error and leaves every value empty.
template <class Config>
void LoadConfig(Config& config, std::string_view owner, const ConfigFile& file) {
  // Cleared before any check, so that the early return below cannot leave values from a previous
  // load in place.
  config = {};
  // A malformed file gets this warning and the error below; a missing one gets only the error.
  if (!file.parseError.empty()) {
    BriskSDKLog::LogWarning(std::string(owner) + " : Load : " + file.path + " is not well-formed XML: " + file.parseError);
  }
  if (!file.doc) {
    BriskSDKLog::LogError(std::string(owner) + " : No config file with name " + file.fileName + " found in resources");
    return;
  }
  Fill(config, file.doc->FindFirst("Settings"));
}

// Each field accepts only its own JSON type; anything else keeps the default and says so.
// nlohmann converts numbers and booleans into one another silently, and converting an
// out-of-range number is undefined, so the checks are made here: "verboseLogs": 1 is a typo, not
// a yes, and "abTestVariantAmount": 1e30 is not a count.
template <class T, class Accepts>
void ReadField(const nlohmann::json& record, const char* name, T& field, Accepts accepts) {
  auto it = record.find(name);
  // An absent field is normal and keeps its default without a message. A field that is present but
  // null goes on to the type check and is reported.
  if (it == record.end()) return;
  if (accepts(*it)) {
    field = it->template get<T>();
  } else {
    BriskSDKLog::LogWarning(std::string("BriskSDKSettings : Load : ") + name + " has the wrong type, the default is kept");
  }
}

void ReadField(const nlohmann::json& record, const char* name, bool& field) {
  ReadField(record, name, field, [](const nlohmann::json& v) { return v.is_boolean(); });
}

void ReadField(const nlohmann::json& record, const char* name, std::string& field) {
  ReadField(record, name, field, [](const nlohmann::json& v) { return v.is_string(); });
}

void ReadField(const nlohmann::json& record, const char* name, int& field) {
  ReadField(record, name, field, [](const nlohmann::json& v) {
    // Non-negative integers are compared as unsigned first: a value above the int64_t range would
    // wrap to a negative number if read as signed. 3000000000 is refused here, being above
    // 2147483647.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()};
    // Refuses fractions and exponent forms such as 2.5 or 1e30, which the parser stores as
    // floating point, along with strings, booleans and null.
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
  });
}

void ReadField(const nlohmann::json& record, const char* name, float& field) {
  ReadField(record, name, field, [](const nlohmann::json& v) {
    // Whole numbers are welcome here, so 30 and 12.5 both pass. The comparison is made in double,
    // where 1e300 can still be held and is found too large for a float.
    return v.is_number() && std::abs(v.get<double>()) <= double{std::numeric_limits<float>::max()};
  });
}

}  // namespace

void BriskSDKConfig::Load(std::string_view fileName) { LoadConfig(*this, "BriskSDKConfig", ReadConfigFile(fileName)); }

void BriskSDKMediationConfig::Load(std::string_view fileName) {
  LoadConfig(*this, "BriskSDKMediationConfig", ReadConfigFile(fileName));
}

// Reads and parses the file once for both configs. Each still logs its own error, so one bad file
// gives two.
void BriskSDKSettings::LoadAppConfig() {
  const ConfigFile file = ReadConfigFile(appConfigFileName);
  LoadConfig(BaseConfig, "BriskSDKConfig", file);
  LoadConfig(MediationConfig, "BriskSDKMediationConfig", file);
}

BriskSDKSettings BriskSDKSettings::Load() {
  BriskSDKSettings s;
  std::optional<std::string> text;
  if (engine::Resources::Exists(kResourcePath)) text = engine::Resources::LoadText(kResourcePath);
  if (!text) {
    BriskSDKLog::LogError("BriskSDKSettings : Load : No settings file with name BriskSDKSettings found in resources");
    return s;
  }
  // With exceptions off, broken text yields a discarded value instead of a throw. That value is
  // not an object, so the check below catches it together with valid JSON of another shape, such
  // as an array.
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
  // The enum is read through an int so that the integer checks apply. It starts from the default,
  // so a missing or mistyped field still holds a valid value and skips the range warning; a 2
  // passes the type check and is refused below.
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
  // For the two keys, as for the other fields, a type warning names the field but not its value,
  // so a mistyped key stays out of the log.
  ReadField(record, "attributionApiKey", s.attributionApiKey);
  ReadField(record, "mediationSdkKey", s.mediationSdkKey);
  // BaseConfig and MediationConfig are still empty at this point; LoadAppConfig fills them.
  return s;
}

}  // namespace Brisk
