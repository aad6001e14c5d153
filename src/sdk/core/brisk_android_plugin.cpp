/*
 * Asks the installed advertising-identifier client again on each call and turns the answer into a
 * tracking flag or an identifier. Both public methods go through LookUp(), where an absent client
 * and a failed query become the same empty optional.
 */
#include "sdk/core/brisk_android_plugin.h"

#include <optional>

#include "platform/services/outside_services.h"
#include "sdk/core/brisk_sdk_log.h"

namespace Brisk {
namespace {
std::optional<engine::IAdvertisingIdClient::Info> LookUp() {
  engine::IAdvertisingIdClient* client = engine::OutsideServices::Current().advertisingId;
  return client ? client->GetAdvertisingIdInfo() : std::nullopt;
}
}  // namespace

bool BriskAndroidPlugin::GetLATStatus() {
  auto info = LookUp();
  if (!info) {
    BriskSDKLog::LogError("BriskAndroidPlugin : GetLATStatus : Can't access lat status");
    return true;
  }
  return info->limitAdTrackingEnabled;
}

std::string BriskAndroidPlugin::GetGAID() {
  auto info = LookUp();
  if (!info) {
    BriskSDKLog::LogError("BriskANdroidPlugin : GetLATStatus : Can't access GAID");
    return std::string(kZeroIdentifier);
  }
  // A device without an identifier answers like one that limits tracking.
  if (info->limitAdTrackingEnabled || info->id.empty()) return std::string(kZeroIdentifier);
  // Reached only with tracking allowed and a non-empty identifier.
  return info->id;
}

}  // namespace Brisk
