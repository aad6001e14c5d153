// Shared by the SDK's tests: a world, an in-memory store, default settings, a temporary save
// folder and the outbox's lines; and the whole SDK tree on the local stand-ins, with time stepped
// in real-time frames.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/class_wide.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/services/local_services.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_components.h"
#include "sdk/core/brisk_player_prefs.h"
#include "sdk/core/brisk_privacy_manager.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_manager.h"
#include "sdk/core/privacy_pop_ups.h"
#include "sdk/core/sdk_core_components.h"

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
    engine::ClassWide::ResetAll();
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

using json = nlohmann::ordered_json;

// The SDK tree as the game builds it (a BriskSDKManager from the shipped templates) on the local
// stand-ins. The stand-ins answer at once where they may: analytics is ready at once, the
// mediation SDK initialises at once, loads take one second, and every frame settles its callbacks.
class SdkTreeTest : public SdkTest {
 protected:
  SdkTreeTest() {
    engine::RegisterCoreComponents();
    engine::RegisterUiComponents();
    RegisterSdkCoreComponents();
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(0);
    serviceOptions.saveFolder = save.path.string();
    serviceOptions.analyticsReadyDelaySeconds = 0;
    serviceOptions.mediation.initDelaySeconds = 0;
    serviceOptions.mediation.loadDelayMinSeconds = 1;
    serviceOptions.mediation.loadDelayMaxSeconds = 1;
    serviceOptions.mediation.deliveryJitterSeconds = 0;
    serviceOptions.mediation.settleEachFrame = true;
  }
  ~SdkTreeTest() override {
    if (services) services->analytics.WaitForAnswers();
  }

  // A returning player who already accepted everything.
  static void Welcomed(bool ads = true, bool analytics = true, bool age = true) {
    BriskPrivacyManager::SetAdsEnabled(ads);
    BriskPrivacyManager::SetAnalyticsEnabled(analytics);
    BriskPrivacyManager::SetAgeEnabled(age);
    BriskPlayerPrefs::SetBool(BriskPlayerPrefs::HAS_BEEN_WELCOMED, true);
  }

  void StartServices() {
    if (services) return;
    services = std::make_unique<engine::LocalServices>(serviceOptions);
    services->Install();
  }
  // Services, then the start-up component, then one frame (the privacy manager starts).
  BriskSDKManager* StartSdk() {
    StartServices();
    BriskSDKManager* manager = engine::GameObject::Create("BriskSDK")->AddComponent<BriskSDKManager>();
    Frame();
    return manager;
  }
  // One frame of `seconds` real time; the stand-ins' answers of the frame are handed over by its end.
  void Frame(double seconds = kFrame) {
    if (services) {
      // What the stand-ins delivered between frames is handed over before this frame runs.
      services->analytics.WaitForAnswers();
      services->mediation.WaitForDeliveries();
    }
    world.Frame(seconds);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) Frame();
  }

  PrivacySettingsPopUp* Welcome() {
    BriskPrivacyManager* privacy = BriskPrivacyManager::Instance();
    return privacy ? privacy->firstOpenPopUp.get() : nullptr;
  }

  std::vector<json> Outbox() { return ReadJsonLines(services->outbox.filePath()); }
  // "service.call" of every outbox line, in order.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const json& line : Outbox()) calls.push_back(line["service"].get<std::string>() + "." + line["call"].get<std::string>());
    return calls;
  }
  int CountCalls(const std::string& call) {
    auto calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  std::vector<std::string> AnalyticsEventNames() {
    std::vector<std::string> names;
    for (const json& line : Outbox()) {
      if (line["service"] == "analytics" && line["call"] == "log_event") names.push_back(line["name"]);
    }
    return names;
  }

  // Exact in binary, so stepped times print without rounding noise.
  static constexpr double kFrame = 0.25;

  engine::LogCapture log;  // keeps the SDK's lines out of the test output, and lets tests read them
  TempFolder save;
  engine::LocalServicesOptions serviceOptions;
  std::unique_ptr<engine::LocalServices> services;
};

}  // namespace Brisk::testing
