// Analytics: building and recording one custom event (base properties, a fresh counter snapshot
// and the caller's properties) through the local analytics stand-in. "Outbox" appends the JSON
// line to a file as the desktop game does; "NoOutbox" keeps the stand-in but writes nothing, to
// show what the building alone costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/services/local_services.h"
#include "platform/storage/key_value_store.h"
#include "sdk/core/brisk_analytics_manager.h"
#include "sdk/core/brisk_privacy_manager.h"

namespace {

void TrackCustomEvent(benchmark::State& state, bool withOutbox) {
  namespace fs = std::filesystem;
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("snowroll-sdk-bench-" + std::to_string(rd()));
  auto store = engine::KeyValueStore::InMemory();
  engine::PlayerPrefs::SetStore(store.get());
  {
    engine::World world;
    engine::LocalServices services({.saveFolder = withOutbox ? dir.string() : "", .analyticsReadyDelaySeconds = 0});
    services.Install();
    Brisk::BriskPrivacyManager::SetAnalyticsEnabled(true);
    Brisk::BriskPrivacyManager::SetAgeEnabled(true);
    engine::GameObject::Create("FirebaseManager")->AddComponent<Brisk::FirebaseManager>();
    auto* analytics = engine::GameObject::Create("BriskAnalyticsManager")->AddComponent<Brisk::BriskAnalyticsManager>();
    services.analytics.WaitForAnswers();
    world.Step();
    analytics->Initialize();

    const std::vector<Brisk::EventProperty> properties = {{"skin", "red"}, {"price", 250}, {"ratio", 0.5f}};
    for (auto _ : state) {
      analytics->TrackAnalyticsEvent("x_skin_bought", Brisk::BriskSnapshotFlag::Complete, properties);
    }
  }
  engine::PlayerPrefs::SetStore(nullptr);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_CustomEvent_Outbox(benchmark::State& state) { TrackCustomEvent(state, true); }
void BM_CustomEvent_NoOutbox(benchmark::State& state) { TrackCustomEvent(state, false); }

}  // namespace

BENCHMARK(BM_CustomEvent_Outbox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomEvent_NoOutbox)->Unit(benchmark::kMicrosecond);
