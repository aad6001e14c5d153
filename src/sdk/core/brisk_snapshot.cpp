/*
 * Copies the SDK's stored counters into a plain struct and turns them into properties for
 * analytics events. TakeSnaphshot() has to run first: until then the fields hold their initial
 * values, and GetProperties() would report level -1 and zero counts. GetDifferentialProperties()
 * needs two snapshots, an earlier one passed as `start` and a later one it is called on.
 */
#include "sdk/core/brisk_snapshot.h"

#include <string>

#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_application.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_sdk.h"

namespace Brisk {

using P = BriskPlayerPrefs;

// Without a default label, a compiler that checks enum switches can report an enumerator added
// without a name. The returned views point at string literals, so they stay valid for the whole
// run.
std::string_view MonetizationEventName(BriskMonetizationEventType type) {
  switch (type) {
    case BriskMonetizationEventType::InterstitialTrigger: return "interstitial_trigger";
    case BriskMonetizationEventType::InterstitialStart: return "interstitial_start";
    case BriskMonetizationEventType::RewardedTrigger: return "rewarded_trigger";
    case BriskMonetizationEventType::RewardedStart: return "rewarded_start";
  }
  return "unknow";
}

void BriskSnapshot::TakeSnaphshot() {
  const BriskAnalyticsManager* analytics = BriskAnalyticsManager::Instance();
  // Without an analytics manager the level falls back to -1, the same value the field starts with.
  levelIndex = analytics ? analytics->CurrentLevel() : -1;
  gameCount = P::GetInt(P::TOTAL_GAME_COUNT, 0);
  sessionCount = P::GetInt(P::TOTAL_SESSION_COUNT, 0);
  totalBanner = P::GetInt(P::TOTAL_BANNER_COUNT, 0);
  totalInterstitial = P::GetInt(P::TOTAL_INTERSTITIAL_COUNT, 0);
  totalRewarded = P::GetInt(P::TOTAL_REWARDED_COUNT, 0);
  totalGameTime = P::GetFloat(P::TOTAL_GAME_TIME, 0.0f);
}

std::vector<EventProperty> BriskSnapshot::GetProperties(BriskSnapshotFlag flags) const {
  std::vector<EventProperty> out;
  // The version texts are looked up when this is called, not when the snapshot was taken.
  if (HasFlag(flags, BriskSnapshotFlag::Version)) {
    out.emplace_back("brisksdk_version", std::string(BriskSDK::version));
    out.emplace_back("first_brisksdk_version", P::GetString(P::FIRST_INSTALL_BRISK_VERSION, "undefined"));
    out.emplace_back("app_version", BriskApplication::version());
    out.emplace_back("first_app_version", P::GetString(P::FIRST_INSTALL_APP_VERSION, "undefined"));
  }
  // Flags are tested bit by bit: Game | Time is 4 + 16 = 20, which adds the three game properties
  // and then the total time.
  if (HasFlag(flags, BriskSnapshotFlag::Game)) {
    out.emplace_back("level_index", levelIndex);
    out.emplace_back("game_count", gameCount);
    out.emplace_back("session_count", sessionCount);
  }
  if (HasFlag(flags, BriskSnapshotFlag::Ads)) {
    out.emplace_back("total_banner", totalBanner);
    out.emplace_back("total_interstitial", totalInterstitial);
    out.emplace_back("total_rewarded", totalRewarded);
  }
  if (HasFlag(flags, BriskSnapshotFlag::Time)) out.emplace_back("total_game_time", totalGameTime);
  return out;
}

// With 4 banners in `start` and 7 here, "game_banner" is 3. Swapping the two snapshots gives
// negative counts.
std::vector<EventProperty> BriskSnapshot::GetDifferentialProperties(const BriskSnapshot& start) const {
  return {{"game_banner", totalBanner - start.totalBanner},
          {"game_interstitial", totalInterstitial - start.totalInterstitial},
          {"game_rewarded", totalRewarded - start.totalRewarded}};
}

}  // namespace Brisk
