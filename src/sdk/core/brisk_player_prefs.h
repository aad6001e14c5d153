// BriskPlayerPrefs: the SDK's own keys in the game's key-value store.
//
// Every key is stored as "BriskSDK_" + key, so SDK values never collide with the game's.
// Booleans are stored as integers: 1 for true, 0 for false, and only a stored 1 reads as true.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Brisk {

class BriskPlayerPrefs {
 public:
  static constexpr std::string_view kPrefix = "BriskSDK_";

  static constexpr const char* BEST_SCORE = "BestScore";
  static constexpr const char* USE_VERBOSE_LOGS = "UseVerboseLogs";
  static constexpr const char* FIRST_INSTALL_APP_VERSION = "FirstInstallAppVersion";
  static constexpr const char* FIRST_INSTALL_BRISK_VERSION = "FirstInstallBriskVersion";
  static constexpr const char* TOTAL_GAME_COUNT = "TotalGameCount";
  static constexpr const char* TOTAL_SESSION_COUNT = "TotalSessionCount";
  static constexpr const char* TOTAL_BANNER_COUNT = "TotalBannerCount";
  static constexpr const char* TOTAL_INTERSTITIAL_COUNT = "TotalInterstitialCount";
  static constexpr const char* TOTAL_REWARDED_COUNT = "TotalRewardedCount";
  static constexpr const char* TOTAL_GAME_TIME = "TotalGameTime";
  static constexpr const char* TOTAL_APPLICATION_TIME = "TotalApplicationTime";
  static constexpr const char* TOTAL_REAL_TIME = "TotalRealTime";
  static constexpr const char* ANALYTICS_ENABLED = "AnalyticsEnabled";
  static constexpr const char* ADS_ENABLED = "AdsEnabled";
  static constexpr const char* AGE_ENABLED = "AgeEnabled";
  static constexpr const char* HAS_BEEN_WELCOMED = "HasBeenWelcomed_1.0";
  static constexpr const char* EVENT_INDEX = "EventIndex";
  static constexpr const char* INSTALL_DATE = "InstallDate";
  static constexpr const char* IS_CONVERSION_VALUE_SEND = "IsConversionValueSend";
  static constexpr const char* COHORT_INDEX = "CohortIndex";

  // Every key above: what DeleteAll removes.
  static constexpr std::array<const char*, 20> kAllKeys = {
      BEST_SCORE, USE_VERBOSE_LOGS, FIRST_INSTALL_APP_VERSION, FIRST_INSTALL_BRISK_VERSION, TOTAL_GAME_COUNT,
      TOTAL_SESSION_COUNT, TOTAL_BANNER_COUNT, TOTAL_INTERSTITIAL_COUNT, TOTAL_REWARDED_COUNT, TOTAL_GAME_TIME,
      TOTAL_APPLICATION_TIME, TOTAL_REAL_TIME, ANALYTICS_ENABLED, ADS_ENABLED, AGE_ENABLED, HAS_BEEN_WELCOMED,
      EVENT_INDEX, INSTALL_DATE, IS_CONVERSION_VALUE_SEND, COHORT_INDEX};

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Deletes the SDK's keys one by one; the game's own keys stay.
  static void DeleteAll();
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static void SetBool(std::string_view key, bool value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, const std::string& defaultValue = "");
  static void SetString(std::string_view key, const std::string& value);

  // The key as stored.
  static std::string StoredKey(std::string_view key);
};

}  // namespace Brisk
