#include "sdk/core/brisk_privacy_manager.h"

#include "sdk/core/brisk_android_plugin.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_sdk.h"

namespace Brisk {
namespace {
bool GdprManagementDisabled() { return BriskSDK::Settings().disableGDPRManagement; }
}  // namespace

bool BriskPrivacyManager::AdsEnabled() { return BriskPlayerPrefs::GetBool(BriskPlayerPrefs::ADS_ENABLED, false); }
void BriskPrivacyManager::SetAdsEnabled(bool value) { BriskPlayerPrefs::SetBool(BriskPlayerPrefs::ADS_ENABLED, value); }
bool BriskPrivacyManager::AnalyticsEnabled() {
  return BriskPlayerPrefs::GetBool(BriskPlayerPrefs::ANALYTICS_ENABLED, false);
}
void BriskPrivacyManager::SetAnalyticsEnabled(bool value) {
  BriskPlayerPrefs::SetBool(BriskPlayerPrefs::ANALYTICS_ENABLED, value);
}
bool BriskPrivacyManager::AgeEnabled() { return BriskPlayerPrefs::GetBool(BriskPlayerPrefs::AGE_ENABLED, false); }
void BriskPrivacyManager::SetAgeEnabled(bool value) { BriskPlayerPrefs::SetBool(BriskPlayerPrefs::AGE_ENABLED, value); }

bool BriskPrivacyManager::IsAllowedToTrackData() {
  return GdprManagementDisabled() || (AnalyticsEnabled() && AgeEnabled());
}
bool BriskPrivacyManager::IsAllowedToPersonalizedAds() {
  return GdprManagementDisabled() || (AdsEnabled() && AgeEnabled());
}
bool BriskPrivacyManager::IsAgeAllowed() { return GdprManagementDisabled() || AgeEnabled(); }

bool BriskPrivacyManager::GetLATStatus() { return BriskAndroidPlugin::GetLATStatus(); }
std::string BriskPrivacyManager::GetAdIdentifiant() { return BriskAndroidPlugin::GetGAID(); }

}  // namespace Brisk
