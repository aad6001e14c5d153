#include "sdk/core/brisk_sdk.h"

namespace Brisk {

BriskSDKSettings& BriskSDK::Settings() {
  static BriskSDKSettings settings = BriskSDKSettings::Load();
  return settings;
}

}  // namespace Brisk
