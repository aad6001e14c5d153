// Shared by the localisation tests: a private data folder holding string tables, a device
// language set for one test, and a fresh process's class-wide state.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/class_wide.h"
#include "platform/scene/resources.h"
#include "platform/storage/key_value_store.h"

namespace UniLocalisation::testing {

class TablesFolder {
 public:
  TablesFolder() : previous_(engine::Resources::DataDirectory()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "snowroll-tables-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : "";
    engine::Resources::SetDataDirectory(path_.string());
  }
  ~TablesFolder() {
    engine::Resources::SetDataDirectory(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Writes data/<languageCode>/<file>.
  void Write(const std::string& languageCode, const std::string& file, const std::string& text) const {
    std::filesystem::create_directories(path_ / languageCode);
    std::ofstream(path_ / languageCode / file, std::ios::binary | std::ios::trunc) << text;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::string previous_;
  std::filesystem::path path_;
};

// The device's language as the platform reads it (the locale variables), for one test.
class DeviceLanguage {
 public:
  explicit DeviceLanguage(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) previous_ = old;
    setenv("LC_ALL", locale, 1);
  }
  ~DeviceLanguage() {
    if (previous_) {
      setenv("LC_ALL", previous_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> previous_;
};

class LocalisationTest : public ::testing::Test {
 protected:
  LocalisationTest() {
    engine::ClassWide::ResetAll();
    engine::PlayerPrefs::SetStore(store.get());
  }
  ~LocalisationTest() override { engine::PlayerPrefs::SetStore(nullptr); }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  TablesFolder tables;
};

inline std::string Table(const std::string& body) { return "<Strings>" + body + "</Strings>"; }

}  // namespace UniLocalisation::testing
