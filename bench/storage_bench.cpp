// The key-value store's end-of-frame commit: the time a frame spends writing its changed keys.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/storage/key_value_store.h"

namespace {

class StoreFile {
 public:
  StoreFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "snowroll-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data()) ? pattern : "";
    store = engine::KeyValueStore::Open(folder_ + "/prefs.db");
    // A played-in save: a few hundred keys already there.
    for (int i = 0; i < 300; ++i) store->SetInt("existing_" + std::to_string(i), i);
    store->Commit();
  }
  ~StoreFile() {
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::unique_ptr<engine::KeyValueStore> store;

 private:
  std::string folder_;
};

// Ten keys changed in a frame (ints, floats and strings, as money, timers and skin ids are),
// then the frame's commit.
void BM_CommitTenChangedKeys(benchmark::State& state) {
  StoreFile file;
  if (file.store->filePath().empty()) {
    state.SkipWithError("the store fell back to memory");
    return;
  }
  std::string keys[10];
  for (int i = 0; i < 10; ++i) keys[i] = "changed_" + std::to_string(i);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < 10; ++i) {
      if (i % 3 == 0) file.store->SetInt(keys[i], frame);
      if (i % 3 == 1) file.store->SetFloat(keys[i], frame * 0.5f);
      if (i % 3 == 2) file.store->SetString(keys[i], "skin_" + std::to_string(frame));
    }
    file.store->Commit();
  }
}
BENCHMARK(BM_CommitTenChangedKeys)->Unit(benchmark::kMicrosecond);

// The frame's commit when nothing changed, which is most frames.
void BM_CommitNothingChanged(benchmark::State& state) {
  StoreFile file;
  for (auto _ : state) file.store->Commit();
}
BENCHMARK(BM_CommitNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
