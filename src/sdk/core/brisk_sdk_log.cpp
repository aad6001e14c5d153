#include "sdk/core/brisk_sdk_log.h"

#include "platform/core/log.h"
#include "sdk/core/brisk_sdk.h"

namespace Brisk {

void BriskSDKLog::Log(std::string_view message) { engine::Debug::Log(message); }
void BriskSDKLog::LogWarning(std::string_view message) { engine::Debug::LogWarning(message); }
void BriskSDKLog::LogError(std::string_view message) { engine::Debug::LogError(message); }

bool BriskSDKLog::VerboseEnabled() {
#ifdef NDEBUG
  return false;
#else
  return BriskSDK::Settings().verboseLogs;
#endif
}

void BriskSDKLog::Verbose(std::string_view message) {
  // Once the gate is passed the line is an ordinary log line, so it shows at the default level.
  if (VerboseEnabled()) engine::Debug::Log(message);
}

}  // namespace Brisk
