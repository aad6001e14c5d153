#include "platform/storage/key_value_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Written into the file header so that another program's SQLite file is never taken for a store
// (and never written into): only a file carrying this id, or an empty one, is used.
constexpr int kApplicationId = 0x536E5231;
constexpr int kSchemaVersion = 1;
// Another process holding the write lock (a second copy of the game, a backup tool) gets this
// long before a commit gives up and retries at the next one.
constexpr int kBusyTimeoutMs = 100;

// The stored `type` column is the variant's index.
using Value = std::variant<int, float, std::string>;
using Values = std::unordered_map<std::string, Value>;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

enum class EOpenResult { Ok, Unreadable, Unavailable };

// A text or blob column as bytes (SQLite gives no pointer at all for an empty one).
std::string ColumnBytes(sqlite3_stmt* row, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// A stored value as it was written (`type` is the variant's index: 0 int, 1 float, 2 string), or
// nothing when the row does not hold what its type says (the file is outside data: it may have
// been edited, or written by a newer game).
std::optional<Value> DecodeValue(sqlite3_int64 type, sqlite3_stmt* row, int column) {
  const int storage = sqlite3_column_type(row, column);
  switch (type) {
    case 0:
      if (storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, column);
        if (v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
      }
      return std::nullopt;
    case 1: {
      // SQLite keeps no NaN: binding one stores NULL, so NULL in a float row reads back as NaN.
      if (storage == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
      if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
      const double v = sqlite3_column_double(row, column);
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
      return Value(static_cast<float>(v));
    }
    case 2:
      if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) return Value(ColumnBytes(row, column));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// False only for a file that has bytes and does not begin with SQLite's header; an absent, empty
// or unreadable file is left for SQLite to judge.
bool StartsLikeADatabase(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char bytes[sizeof kHeader] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(bytes, sizeof bytes);
  return in.gcount() == 0 || std::memcmp(bytes, kHeader, sizeof kHeader) == 0;
}

// One open store file: checks and loads it, then writes batches of changes in one transaction.
class StoreFile {
 public:
  ~StoreFile() {
    upsert_.reset();
    erase_.reset();
    eraseAll_.reset();
    sqlite3_close(db_);
  }

  EOpenResult Open(const std::string& path, Values& values, std::string& reason) {
    // Decided before SQLite sees the file: on closing, SQLite would delete a log lying beside it.
    if (!StartsLikeADatabase(path)) {
      reason = "not a database file";
      return EOpenResult::Unreadable;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      return Fail(reason);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // These first reads parse the header: a damaged or foreign file shows itself here.
    int applicationId = 0, objects = 0;
    if (!QueryInt("PRAGMA application_id", applicationId) ||
        !QueryInt("SELECT count(*) FROM sqlite_master", objects)) {
      return Fail(reason);
    }
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId) {
      reason = "another program's database";
      return EOpenResult::Unreadable;
    }
    // With a write-ahead log, NORMAL survives a killed process whole and a power cut consistent
    // (only the last commits may be lost), without a flush to the device on every frame's commit.
    std::string journalMode;
    if (!QueryText("PRAGMA journal_mode=WAL", journalMode) || !Exec("PRAGMA synchronous=NORMAL")) {
      return Fail(reason);
    }
    if (journalMode != "wal") {
      Debug::LogWarning("KeyValueStore : Open : " + path + " cannot use a write-ahead log; using " + journalMode);
    }
    if (fresh) {
      const std::string create =
          "BEGIN IMMEDIATE;"
          "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
          "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
          "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
          "COMMIT;";
      if (!Exec(create.c_str())) {
        EOpenResult result = Fail(reason);
        Rollback();
        return result;
      }
    } else {
      int version = 0;
      std::string check;
      if (!QueryInt("PRAGMA user_version", version) || !QueryText("PRAGMA quick_check", check)) return Fail(reason);
      if (check != "ok") {
        reason = "failed its integrity check";
        return EOpenResult::Unreadable;
      }
      if (version != kSchemaVersion) {
        reason = "unknown layout version " + std::to_string(version);
        return EOpenResult::Unreadable;
      }
    }
    if (!Prepare("INSERT OR REPLACE INTO store(key, type, value) VALUES(?1, ?2, ?3)", upsert_) ||
        !Prepare("DELETE FROM store WHERE key = ?1", erase_) || !Prepare("DELETE FROM store", eraseAll_) ||
        !Load(path, values)) {
      // Our id on a file without our table is a damaged store, not a busy one.
      const bool wrongLayout = sqlite3_errcode(db_) == SQLITE_ERROR;
      EOpenResult result = Fail(reason);
      return wrongLayout ? EOpenResult::Unreadable : result;
    }
    return EOpenResult::Ok;
  }

  // One transaction: the delete-all first (if asked), then every changed key; nullopt deletes.
  bool Write(bool deleteAll, const std::unordered_map<std::string, std::optional<Value>>& changes,
             std::string& reason) {
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && deleteAll) ok = Run(eraseAll_.get());
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
      const std::string& key = it->first;
      sqlite3_stmt* s = it->second ? upsert_.get() : erase_.get();
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (it->second) Bind(s, *it->second);
      ok = Run(s);
    }
    ok = ok && Exec("COMMIT");
    if (!ok) {
      reason = sqlite3_errmsg(db_);
      Rollback();
    }
    return ok;
  }

 private:
  EOpenResult Fail(std::string& reason) {
    reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    const int code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? EOpenResult::Unreadable : EOpenResult::Unavailable;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  void Rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  bool Prepare(const char* sql, Statement& out) {
    sqlite3_stmt* s = nullptr;
    const bool ok = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK;
    out.reset(s);
    return ok;
  }

  // Steps a statement to its end and makes it ready for the next use.
  static bool Run(sqlite3_stmt* s) {
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
  }

  static void Bind(sqlite3_stmt* s, const Value& value) {
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isnan(*f)) {
        sqlite3_bind_null(s, 3);
      } else {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      }
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  }

  // The first column of the first row of a one-off query.
  bool QueryFirst(const char* sql, const std::function<void(sqlite3_stmt*)>& read) {
    Statement s;
    if (!Prepare(sql, s)) return false;
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) read(s.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }
  bool QueryInt(const char* sql, int& out) {
    return QueryFirst(sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); });
  }
  bool QueryText(const char* sql, std::string& out) {
    return QueryFirst(sql, [&](sqlite3_stmt* s) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = text ? text : "";
    });
  }

  bool Load(const std::string& path, Values& values) {
    Statement s;
    if (!Prepare("SELECT key, type, value FROM store", s)) return false;
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      std::optional<Value> value = DecodeValue(sqlite3_column_int64(s.get(), 1), s.get(), 2);
      if (sqlite3_column_type(s.get(), 0) == SQLITE_NULL || !value) {
        ++skipped;
        continue;
      }
      values[ColumnBytes(s.get(), 0)] = std::move(*value);
    }
    if (skipped > 0) {
      Debug::LogWarning("KeyValueStore : Open : skipped " + std::to_string(skipped) + " unreadable values in " + path);
    }
    return rc == SQLITE_DONE;
  }

  sqlite3* db_ = nullptr;
  Statement upsert_, erase_, eraseAll_;
};

class Store final : public KeyValueStore {
 public:
  // Without a file the values live in memory only and filePath() is empty.
  Store(std::unique_ptr<StoreFile> file, std::string path, Values values)
      : file_(std::move(file)), path_(std::move(path)), values_(std::move(values)) {}

  ~Store() override {
    Commit();
    if (HasPendingChanges()) {
      Debug::LogError("KeyValueStore : Close : " + std::to_string(PendingCount()) +
                      " changes could not be written to " + path_);
    }
  }

  int GetInt(const std::string& key, int defaultValue) const override { return Get(key, defaultValue); }
  float GetFloat(const std::string& key, float defaultValue) const override { return Get(key, defaultValue); }
  std::string GetString(const std::string& key, const std::string& defaultValue) const override {
    return Get(key, defaultValue);
  }
  void SetInt(const std::string& key, int value) override { Set(key, value); }
  void SetFloat(const std::string& key, float value) override { Set(key, value); }
  void SetString(const std::string& key, const std::string& value) override { Set(key, value); }
  bool HasKey(const std::string& key) const override { return values_.contains(key); }

  void DeleteKey(const std::string& key) override {
    // The memory copy mirrors the file with the pending changes applied, so an absent key needs no write.
    if (values_.erase(key) > 0) changes_[key] = std::nullopt;
  }

  void DeleteAll() override {
    values_.clear();
    changes_.clear();
    deleteAll_ = true;
  }

  void Commit() override {
    if (!HasPendingChanges()) return;
    std::string reason;
    if (file_ && !file_->Write(deleteAll_, changes_, reason)) {
      // Logged once per run of failures; the changes stay and every later commit retries them.
      if (failedCommits_++ == 0) {
        Debug::LogError("KeyValueStore : Commit : cannot write " + path_ + " (" + reason + "); keeping " +
                        std::to_string(PendingCount()) + " changes for the next commit");
      }
      return;
    }
    if (failedCommits_ > 0) {
      Debug::Log("KeyValueStore : Commit : wrote " + path_ + " after " + std::to_string(failedCommits_) +
                 " failed attempts");
      failedCommits_ = 0;
    }
    changes_.clear();
    deleteAll_ = false;
  }

  bool HasPendingChanges() const override { return deleteAll_ || !changes_.empty(); }
  std::string filePath() const override { return path_; }

 private:
  size_t PendingCount() const { return changes_.size() + (deleteAll_ ? 1 : 0); }

  template <class T>
  T Get(const std::string& key, const T& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
  }

  void Set(const std::string& key, Value value) {
    changes_[key] = value;
    values_[key] = std::move(value);
  }

  std::unique_ptr<StoreFile> file_;
  std::string path_;
  Values values_;
  std::unordered_map<std::string, std::optional<Value>> changes_;  // nullopt: deleted
  bool deleteAll_ = false;
  int failedCommits_ = 0;
};

std::unique_ptr<KeyValueStore> MemoryFallback(const std::string& path, const std::string& reason) {
  Debug::LogError("KeyValueStore : Open : cannot use " + path + " (" + reason + "); keeping values in memory only");
  return KeyValueStore::InMemory();
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Renames the file to "<file>.corrupt-<n>" (the first free n), with its write-ahead log and
// rollback journal, so that a fresh store can never replay them. The shared-memory index holds
// nothing of its own and is removed.
bool MoveAside(const std::string& path, std::string& aside, std::error_code& error) {
  static const char* const kCompanions[] = {"-wal", "-journal"};
  for (int n = 1;; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    bool taken = Exists(aside);
    for (const char* suffix : kCompanions) taken = taken || Exists(aside + suffix);
    if (!taken) break;
  }
  fs::rename(path, aside, error);
  if (error) return false;
  for (const char* suffix : kCompanions) {
    if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, error);
    if (error) return false;
  }
  fs::remove(path + "-shm", error);
  return !error;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& filePath) {
  if (filePath.empty()) return MemoryFallback(filePath, "no file path");
  std::error_code error;
  const fs::path folder = fs::path(filePath).parent_path();
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) return MemoryFallback(filePath, "cannot create its folder: " + error.message());

  Values values;
  std::string reason;
  auto file = std::make_unique<StoreFile>();
  EOpenResult result = file->Open(filePath, values, reason);
  if (result == EOpenResult::Unreadable) {
    file.reset();
    std::string aside;
    if (!MoveAside(filePath, aside, error)) {
      return MemoryFallback(filePath, "unreadable (" + reason + ") and cannot be moved aside: " + error.message());
    }
    Debug::LogWarning("KeyValueStore : Open : " + filePath + " is not a readable store (" + reason + "); moved it to " +
                      aside + " and started a fresh store");
    values.clear();
    file = std::make_unique<StoreFile>();
    result = file->Open(filePath, values, reason);
  }
  if (result != EOpenResult::Ok) return MemoryFallback(filePath, reason);
  return std::make_unique<Store>(std::move(file), filePath, std::move(values));
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() { return std::make_unique<Store>(nullptr, "", Values{}); }

namespace {
KeyValueStore* g_store = nullptr;

KeyValueStore& FallbackStore() {
  static std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  return *store;
}
}  // namespace

void PlayerPrefs::SetStore(KeyValueStore* store) { g_store = store; }
KeyValueStore& PlayerPrefs::Store() { return g_store ? *g_store : FallbackStore(); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Commit(); }

std::string DefaultSaveDirectory() {
  // Relative values of XDG_DATA_HOME are to be ignored, as for an unset one.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "snowroll").string();
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  return (fs::path(home) / ".local/share/snowroll").string();
}

}  // namespace engine
