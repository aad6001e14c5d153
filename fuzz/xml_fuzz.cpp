// Arbitrary bytes as an XML document, then as the SDK's configuration resource: reading must
// report and go on, never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/xml/xml_document.h"
#include "sdk/core/brisk_sdk_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One folder per process, named by its id so that parallel runs do not share the file; each
  // input overwrites the last.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("snowroll_fuzz_xml_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "sdk");
    engine::Resources::SetDataDirectory(d.string());
    return d;
  }();
  engine::LogCapture quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The lookup runs only on a document that parsed. Text that was refused still goes on to the
  // configuration loaders below.
  if (auto doc = engine::XmlDocument::Parse(text)) {
    (void)doc->FindFirst("Settings");
  }
  std::ofstream(dir / "sdk/fuzz.xml", std::ios::trunc) << text;
  // Both loaders get the same resource name, so one input exercises each of them.
  Brisk::BriskSDKConfig config;
  config.Load("fuzz");
  Brisk::BriskSDKMediationConfig mediation;
  mediation.Load("fuzz");
  return 0;
}
