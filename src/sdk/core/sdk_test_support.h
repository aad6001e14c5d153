// Shared by the SDK's tests: a world, an in-memory store, default settings, a temporary save
// folder and the outbox's lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/storage/key_value_store.h"
#include "sdk/core/brisk_sdk.h"

namespace Brisk::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("snowroll-sdk-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    engine::PlayerPrefs::SetStore(store.get());
    BriskSDK::Settings() = BriskSDKSettings{};
  }
  ~SdkTest() override {
    engine::PlayerPrefs::SetStore(nullptr);
    BriskSDK::Settings() = BriskSDKSettings{};
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  engine::World world;
};

}  // namespace Brisk::testing
