// Damaged store files: found at open, moved aside, and every value that can still be read
// carried into the fresh store.
#include <filesystem>
#include <map>
#include <random>
#include <variant>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/store_test_files.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

using Stored = std::variant<int, float, std::string>;

class StoreSalvageTest : public ::testing::Test {
 protected:
  // 506 values of every type, each different, closed cleanly (no log beside the file).
  std::map<std::string, Stored> Fill() {
    std::map<std::string, Stored> written;
    auto store = KeyValueStore::Open(path);
    for (int i = 0; i < 506; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (i % 3 == 0) {
        std::string text = "value " + std::to_string(i) + " ";
        text.resize(100, 'v');
        store->SetString(key, text);
        written[key] = text;
      } else if (i % 3 == 1) {
        store->SetInt(key, i * 7);
        written[key] = i * 7;
      } else {
        store->SetFloat(key, static_cast<float>(i) * 0.5f);
        written[key] = static_cast<float>(i) * 0.5f;
      }
    }
    return written;
  }

  static std::optional<Stored> Read(const KeyValueStore& store, const std::string& key, const Stored& like) {
    if (!store.HasKey(key)) return std::nullopt;
    if (std::holds_alternative<int>(like)) return Stored(store.GetInt(key, -1));
    if (std::holds_alternative<float>(like)) return Stored(store.GetFloat(key, -1.0f));
    return Stored(store.GetString(key, "(not a string)"));
  }

  // Opens the damaged file: it must be moved aside and salvaged, with exactly these two lines.
  std::unique_ptr<KeyValueStore> OpenDamaged(const std::string& reason, size_t& recovered, size_t& lost) {
    LogCapture log;
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(store->filePath(), path);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    if (lines.size() != 2) return store;
    EXPECT_EQ(lines[0], "KeyValueStore : Open : " + path + " is not a readable store (" + reason + "); moved it to " +
                            path + ".corrupt-1 and started a fresh store");
    const std::string prefix = "KeyValueStore : Open : recovered ";
    EXPECT_TRUE(lines[1].starts_with(prefix)) << lines[1];
    recovered = std::stoul(lines[1].substr(prefix.size()));
    const size_t lostAt = lines[1].find("; lost ");
    EXPECT_NE(lostAt, std::string::npos) << lines[1];
    lost = std::stoul(lines[1].substr(lostAt + 7));
    return store;
  }

  TempDir dir;
  std::string path = dir.File("prefs.db");
};

// SQLite reads a page cut short as zeros, and neither of its checks notices: values came back
// with zero bytes inside. The cut is found by the file's size; the values before it are kept.
TEST_F(StoreSalvageTest, AFileCutInsideAPageKeepsEveryWholeValueAndNoZeros) {
  const auto written = Fill();
  const std::string bytes = ReadBytes(path);
  WriteBytes(path, bytes.substr(0, bytes.size() - 100));
  size_t recovered = 0, lost = 0;
  auto store = OpenDamaged("cut short: " + std::to_string(bytes.size() - 100) + " bytes", recovered, lost);
  EXPECT_GE(lost, 1u);
  EXPECT_EQ(recovered + lost, written.size()) << "only cells of the cut page are lost";
  size_t kept = 0;
  for (const auto& [key, value] : written) {
    const std::optional<Stored> read = Read(*store, key, value);
    if (!read) continue;
    ++kept;
    EXPECT_EQ(*read, value) << key;
  }
  EXPECT_EQ(kept, recovered);
  // The recovered values are in the new file, not only in memory.
  store.reset();
  LogCapture log;
  store = KeyValueStore::Open(path);
  EXPECT_TRUE(log.entries.empty()) << ::testing::PrintToString(log.Lines());
  size_t reopened = 0;
  for (const auto& [key, value] : written) reopened += Read(*store, key, value) == value;
  EXPECT_EQ(reopened, recovered);
}

// 200 flipped bytes used to cost all 506 values for that run.
TEST_F(StoreSalvageTest, FlippedBytesKeepTheValuesThatCanBeRead) {
  const auto written = Fill();
  std::string bytes = ReadBytes(path);
  std::mt19937 random(2024);
  const size_t pageSize = 4096;
  ASSERT_GT(bytes.size(), 4 * pageSize);
  // Past the first page: a damaged file header leaves nothing to read by.
  std::uniform_int_distribution<size_t> where(pageSize, bytes.size() - 1);
  for (int i = 0; i < 200; ++i) bytes[where(random)] ^= static_cast<char>(1 << (random() % 8));
  WriteBytes(path, bytes);

  size_t recovered = 0, lost = 0;
  auto store = OpenDamaged("failed its integrity check", recovered, lost);
  size_t exact = 0;
  for (const auto& [key, value] : written) exact += Read(*store, key, value) == value;
  // A flip inside a key's or a value's own bytes cannot be told from data (the value comes back
  // changed), and a flip in a row's structure costs that row; the rest come back as written.
  EXPECT_GE(exact, written.size() * 3 / 4) << "recovered " << recovered << ", lost " << lost;
  EXPECT_LE(exact, recovered);
  EXPECT_GT(lost, 0u);
}

TEST_F(StoreSalvageTest, OneBrokenRowIsLostAloneAndTheRestKept) {
  const auto written = Fill();
  std::string bytes = ReadBytes(path);
  // The row of key250 (an int) starts with its header: size, then the key's type code (text of
  // 6 bytes: 13 + 2 * 6 = 25), just before the key's bytes. Code 10 is reserved: unreadable.
  const size_t key = bytes.find("key250");
  ASSERT_NE(key, std::string::npos);
  ASSERT_EQ(bytes[key - 3], 25);
  bytes[key - 3] = 10;
  WriteBytes(path, bytes);

  LogCapture log;
  auto store = KeyValueStore::Open(path);
  EXPECT_TRUE(log.Contains("KeyValueStore : Open : recovered 505 values from " + path +
                           ".corrupt-1; lost 1 that could not be read"))
      << ::testing::PrintToString(log.Lines());
  EXPECT_FALSE(store->HasKey("key250"));
  for (const auto& [k, value] : written) {
    if (k != "key250") {
      EXPECT_EQ(Read(*store, k, value), value) << k;
    }
  }
}

// A log from an earlier moment put back beside the file: SQLite lays its pages over newer ones,
// and the quick check at open passed what the full check rejects.
TEST_F(StoreSalvageTest, AStaleLogPutBackIsFoundByTheFullCheck) {
  Fill();
  const std::string stale = dir.File("stale-wal");
  {
    auto store = KeyValueStore::Open(path);
    for (int i = 100; i < 200; ++i) store->DeleteKey("key" + std::to_string(i));
    store->Commit();
    WriteBytes(stale, ReadBytes(path + "-wal"));
    for (int i = 0; i < 506; i += 3) store->DeleteKey("key" + std::to_string(i));
    for (int i = 1000; i < 1300; ++i) store->SetString("k" + std::to_string(i), std::string(80, 'z'));
  }
  ASSERT_FALSE(std::filesystem::exists(path + "-wal")) << "a clean close folds the log into the file";
  WriteBytes(path + "-wal", ReadBytes(stale));
  size_t recovered = 0, lost = 0;
  auto store = OpenDamaged("failed its integrity check", recovered, lost);
  EXPECT_GT(recovered, 0u);
  EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1-wal")) << "the log goes aside with its file";
}

}  // namespace
}  // namespace engine
