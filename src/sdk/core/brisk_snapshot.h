// Snapshots of the SDK's persistent counters, and the properties they add to analytics events.
//
// Counters (SDK storage): games, sessions, banners, interstitials and rewarded advertisements
// started, and the total game time. A snapshot copies them with the analytics manager's current
// level; flags choose which groups of properties an event carries.
#pragma once

#include <string_view>
#include <vector>

#include "sdk/core/event_property.h"

namespace Brisk {

enum class BriskSnapshotFlag : int { None = 0, Version = 1, Device = 2, Game = 4, Ads = 8, Time = 16, Complete = 31 };

constexpr BriskSnapshotFlag operator|(BriskSnapshotFlag a, BriskSnapshotFlag b) {
  return static_cast<BriskSnapshotFlag>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(BriskSnapshotFlag flags, BriskSnapshotFlag flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

enum class BriskMonetizationEventType : int { InterstitialTrigger = 0, InterstitialStart = 1, RewardedTrigger = 2, RewardedStart = 3 };

// "interstitial_trigger", "interstitial_start", "rewarded_trigger", "rewarded_start"; "unknow" otherwise.
std::string_view MonetizationEventName(BriskMonetizationEventType type);

struct BriskSnapshot {
  int levelIndex = -1;
  int gameCount = 0;
  int sessionCount = 0;
  int totalBanner = 0;
  int totalInterstitial = 0;
  int totalRewarded = 0;
  float totalGameTime = 0;

  // Copies the stored counters and the analytics manager's current level (-1 before any game).
  void TakeSnaphshot();

  // In order: Version ("brisksdk_version", "first_brisksdk_version", "app_version",
  // "first_app_version"), Game ("level_index", "game_count", "session_count"), Ads ("total_banner",
  // "total_interstitial", "total_rewarded"), Time ("total_game_time"). Device adds nothing.
  std::vector<EventProperty> GetProperties(BriskSnapshotFlag flags) const;
  // "game_banner", "game_interstitial", "game_rewarded": this snapshot's totals minus `start`'s.
  std::vector<EventProperty> GetDifferentialProperties(const BriskSnapshot& start) const;
};

}  // namespace Brisk
