// BriskSDK: the game's one static entry to the publisher SDK. This file holds what every SDK
// piece shares: the version and the settings record.
#pragma once

#include <string_view>

#include "sdk/core/brisk_sdk_settings.h"

namespace Brisk {

class BriskSDK {
 public:
  static constexpr std::string_view version = "2.3.2_Applovin_2.3.1";

  // Loaded from the data folder on first use and kept for the process.
  static BriskSDKSettings& Settings();
};

}  // namespace Brisk
