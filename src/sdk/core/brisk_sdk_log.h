// The SDK's log. Every message reads "Class : Method : detail".
//
// Log, LogWarning and LogError go to the engine log at their level. Verbose lines are for SDK
// developers: they are printed only in a debug build with the setting `verboseLogs` on, and a
// release build never prints them. Nothing logged here may carry an identifier, a key or an
// advertising id.
#pragma once

#include <string_view>

namespace Brisk {

struct BriskSDKLog {
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Verbose(std::string_view message);
  // Whether Verbose prints now (debug build and `verboseLogs`); lets callers skip building text.
  static bool VerboseEnabled();
};

}  // namespace Brisk
