// BriskAndroidPlugin: the bridge to the device's advertising-identifier client.
//
// A failed lookup logs its error and answers as if tracking were limited: limited, and the
// zero identifier. The identifier itself is never logged.
#pragma once

#include <string>
#include <string_view>

namespace Brisk {

class BriskAndroidPlugin {
 public:
  static constexpr std::string_view kZeroIdentifier = "0000-0000-0000-0000";

  // The limit-ad-tracking flag; true when the lookup fails.
  static bool GetLATStatus();
  // The advertising identifier; the zero identifier when tracking is limited, the device has
  // none or the lookup fails.
  static std::string GetGAID();
};

}  // namespace Brisk
