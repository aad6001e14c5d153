// Arbitrary bytes as the SDK's settings record: a bad record keeps the defaults, never crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "sdk/core/brisk_sdk_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once per process and reused by later inputs. The process id in the name keeps fuzzers
  // running side by side from overwriting each other's record.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("snowroll_fuzz_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "sdk");
    engine::Resources::SetDataDirectory(d.string());
    return d;
  }();
  engine::LogCapture quiet;
  // The stream is a temporary, closed at the end of this statement, so the whole record is on disk
  // before Load runs. Truncating removes the tail of a longer earlier input.
  std::ofstream(dir / "sdk/BriskSDKSettings.json", std::ios::trunc)
      << std::string(reinterpret_cast<const char*>(data), size);
  Brisk::BriskSDKSettings settings = Brisk::BriskSDKSettings::Load();
  (void)settings;
  return 0;
}
