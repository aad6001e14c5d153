// Arbitrary bytes as a language's string table: loading must report and go on, never crash, and
// every id it kept must read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "toolkit/localisation/localisation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("snowroll_fuzz_strings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "en");
    engine::Resources::SetDataDirectory(d.string());
    return d;
  }();
  engine::LogCapture quiet;
  std::ofstream(dir / "en/strings.xml", std::ios::trunc | std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  UniLocalisation::LocalisedLanguage language;
  language.languageCode = "en";
  language.Load();
  for (const auto& [id, text] : language.stringById) {
    if (language.stringById.at(id) != text) __builtin_trap();
  }
  return 0;
}
