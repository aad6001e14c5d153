// BriskPrivacyManager's class-wide consent record and the permissions every SDK service reads
// before it sends anything.
//
// The three consents are stored booleans (false when absent). With the setting
// `disableGDPRManagement` on, every permission is granted.
#pragma once

#include <string>

namespace Brisk {

class BriskPrivacyManager {
 public:
  // Consent to personalised advertisements, to analytics, and the player's confirmation of the
  // minimum age.
  static bool AdsEnabled();
  static void SetAdsEnabled(bool value);
  static bool AnalyticsEnabled();
  static void SetAnalyticsEnabled(bool value);
  static bool AgeEnabled();
  static void SetAgeEnabled(bool value);

  // AnalyticsEnabled and AgeEnabled.
  static bool IsAllowedToTrackData();
  // AdsEnabled and AgeEnabled.
  static bool IsAllowedToPersonalizedAds();
  static bool IsAgeAllowed();

  // The device's limit-ad-tracking flag and advertising identifier (BriskAndroidPlugin).
  static bool GetLATStatus();
  static std::string GetAdIdentifiant();
};

}  // namespace Brisk
