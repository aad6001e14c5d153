// The SDK's settings record and the application configuration it points to.
//
// The record is data ("sdk/BriskSDKSettings.json" in the data folder), loaded on first use
// through BriskSDK::Settings() and kept. The configuration is an XML text resource
// ("sdk/<appConfigFileName>.xml") whose first "Settings" element holds the app's identity and
// the social SDK's ids ("Infos", "Analytics"/"Facebook") and the advertisement unit ids
// ("Mediation"/"Android"). Identifiers and keys of outside services live only in these files,
// with empty values in the repository; they are never built into the code and never logged.
#pragma once

#include <string>
#include <string_view>

namespace Brisk {

enum class EABTestType { Mediation = 0, Custom = 1 };

class BriskSDKConfig {
 public:
  std::string AppBundleID;
  std::string AppStoreId;
  std::string PrivacyPolicyLink;
  // The publisher's data-protection mailbox ("Infos"/"DataProtectionEmail"): data-access and
  // deletion requests are mailed there.
  std::string DataProtectionEmail;
  std::string FacebookAppID;
  std::string FacebookAppName;

  // Reads the named configuration resource; a missing or malformed one logs an error and leaves
  // every value empty, a missing element leaves its value empty.
  void Load(std::string_view fileName);
};

class BriskSDKMediationConfig {
 public:
  std::string BannerID;
  std::string InterstitialID;
  std::string RewardedID;
  std::string AdmobAppID;

  void Load(std::string_view fileName);
};

class BriskSDKSettings {
 public:
  static constexpr int ABTESTMAXPOPULATION = 20;
  // The data path of the record.
  static constexpr std::string_view kResourcePath = "sdk/BriskSDKSettings.json";

  std::string appConfigFileName = "BriskSDKSampleAppConfig";
  bool overrideDefaultMediationParameters = false;
  bool noInterstitialAfterRewarded = true;
  float delayBetweenInterstitial = 30;
  bool overrideDefaultPrivacyParameters = false;
  bool disableGDPRManagement = false;
  bool displayIosTrackingAuthorization = true;
  bool displayBriskIosTrackingPopUp = false;
  bool skipAdsInEditor = false;
  bool showBriskSDKLogInEditor = true;
  bool enableAbTest = false;
  EABTestType abTestType = EABTestType::Custom;
  int abTestVariantAmount = 1;
  bool forceAbTestVariantInEditor = false;
  int abTestVariantToForce = 1;
  bool overrideDefaultAbTestParameters = false;
  int abTestVariantPopulation = 5;
  bool forceAbTestVariantInBuild = false;
  bool verboseLogs = false;
  bool debugRating = false;
  BriskSDKConfig BaseConfig;
  BriskSDKMediationConfig MediationConfig;
  // The attribution service's account key (32 upper-case letters and digits) and the mediation
  // SDK's key (86 URL-safe Base64 characters); empty in the repository, filled in by the
  // publisher's build.
  std::string attributionApiKey;
  std::string mediationSdkKey;

  // Reads both configuration files named by appConfigFileName.
  void LoadAppConfig();

  // The record from the data folder; the defaults above (with an error logged) when it is
  // missing or malformed. A field of the wrong type keeps its default and is logged.
  static BriskSDKSettings Load();
};

}  // namespace Brisk
