#include "platform/storage/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/core/log.h"
#include "platform/storage/store_salvage.h"
#include "platform/storage/store_value.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Written into the file header (store::kApplicationId) so that another program's SQLite file is
// never taken for a store (and never written into): only a file carrying it, or an empty one, is used.
constexpr int kSchemaVersion = 1;
// Another process holding the write lock (a backup tool, a test's second connection) gets this
// long before a commit gives up and retries at the next one.
constexpr int kBusyTimeoutMs = 100;
// Opening waits longer: a process creating the file at the same moment holds it that long at most.
constexpr int kOpenBusyTimeoutMs = 5000;

using store::Value;
using store::Values;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Unreadable and Damaged files are moved aside; the rows of a Damaged one are salvaged.
enum class EOpenResult { Ok, Unreadable, Damaged, Unavailable };

// A text or blob column as bytes (SQLite gives no pointer at all for an empty one).
std::string ColumnBytes(sqlite3_stmt* row, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// A stored value as it was written, or nothing when the row does not hold what its type says.
std::optional<Value> DecodeValue(sqlite3_int64 type, sqlite3_stmt* row, int column) {
  store::Column c;
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
      c.kind = store::Column::EKind::Integer;
      c.integer = sqlite3_column_int64(row, column);
      break;
    case SQLITE_FLOAT:
      c.kind = store::Column::EKind::Float;
      c.real = sqlite3_column_double(row, column);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      c.kind = sqlite3_column_type(row, column) == SQLITE_TEXT ? store::Column::EKind::Text : store::Column::EKind::Blob;
      c.bytes = ColumnBytes(row, column);
      break;
    default:
      break;
  }
  return store::DecodeValue(type, c);
}

const std::string kCreateTable =
    "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id=" + std::to_string(store::kApplicationId) + ";"
    "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool NonEmpty(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// A file that has bytes and does not begin with SQLite's header. Decided before SQLite sees the
// file: on closing, SQLite would delete a log lying beside a file it cannot read. (Once SQLite
// has the file open, no other descriptor of it may be closed: that drops the process's locks.)
bool NotADatabase(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char header[sizeof kHeader] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const ssize_t got = pread(fd, header, sizeof header, 0);
  close(fd);
  return got > 0 && (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, kHeader, sizeof kHeader) != 0);
}

// SQLite reads a page cut short as zeros and neither of its checks notices. Writes are whole
// pages, so a size that is not a whole number of them means the file was cut; so does a size
// below the page count in the header, while no write-ahead log lies beside the file (a
// checkpoint in progress grows the file after it has written the header). Judged under the
// write lock, so no other process is extending the file meanwhile, and read through SQLite's own
// handle: closing another descriptor of the file would drop this process's locks on it.
std::optional<std::string> CutShort(sqlite3* db, const std::string& path) {
  sqlite3_file* file = nullptr;
  sqlite3_int64 size = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0) {
    return std::nullopt;
  }
  const std::string cut = "cut short: " + std::to_string(size) + " bytes";
  unsigned char header[100] = {};
  if (size < static_cast<sqlite3_int64>(sizeof header)) return cut;
  if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return std::nullopt;
  const auto be = [&](int at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | header[at + i];
    return v;
  };
  const uint64_t pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
  if (pageSize < 512 || pageSize > 65536 || !std::has_single_bit(pageSize)) return std::nullopt;  // SQLite's to judge
  const uint64_t bytes = static_cast<uint64_t>(size);
  const bool countValid = be(92, 4) == be(24, 4) && be(28, 4) > 0;
  if (bytes % pageSize != 0 || (!NonEmpty(path + "-wal") && countValid && be(28, 4) * pageSize > bytes)) return cut;
  return std::nullopt;
}

// A new store is made whole under a name of its own, then given its real name in one step that
// fails if the name is taken: a second process starting at the same moment finds either nothing
// (and makes its own, which then loses the race) or a finished store, never a half-made one it
// would take for another program's file, and never a file whose log mode it must still switch.
bool CreateStoreFile(const std::string& path, std::string& reason) {
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const auto removeTemporary = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((temporary + suffix).c_str());
  };
  removeTemporary();
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  // The log mode is kept in the file: every later open finds it set.
  ok = ok && sqlite3_exec(db, ("PRAGMA journal_mode=WAL;" + kCreateTable).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) reason = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close(db);
  if (ok && renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    // Without an exclusive rename (some file systems), a hard link fails on a taken name too.
    if (errno != EEXIST && link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST) {
      reason = std::string("cannot create the file: ") + std::strerror(errno);
      ok = false;
    }
  }
  removeTemporary();
  return ok;
}

// One open store file: checks and loads it, then writes batches of changes in one transaction.
class StoreFile {
 public:
  ~StoreFile() {
    upsert_.reset();
    erase_.reset();
    eraseAll_.reset();
    // Closing checkpoints: it would fold the log of a file found damaged into it, and delete the
    // log, before the file is moved aside whole.
    if (db_ && !opened_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
  }

  EOpenResult Open(const std::string& path, Values& values, std::string& reason) {
    // A file beside nothing but a log is the log's: SQLite reads the store from it.
    if (!Exists(path) && !NonEmpty(path + "-wal") && !CreateStoreFile(path, reason)) return EOpenResult::Unavailable;
    if (NotADatabase(path)) {
      reason = "not a database file";
      return EOpenResult::Unreadable;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      return Fail(reason);
    }
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // Deleted values are overwritten, so a salvage of a damaged file never brings them back.
    if (!Exec("PRAGMA secure_delete=ON")) return Fail(reason);
    // The file is judged (and an empty one made a store) inside one write transaction, so no
    // other process is writing it meanwhile.
    int applicationId = 0, objects = 0, version = 0;
    if (!Exec("BEGIN IMMEDIATE")) return Fail(reason);
    if (auto cut = CutShort(db_, path)) {
      Rollback();
      reason = *cut;
      return EOpenResult::Damaged;
    }
    if (!QueryInt("PRAGMA application_id", applicationId) || !QueryInt("SELECT count(*) FROM sqlite_master", objects) ||
        !QueryInt("PRAGMA user_version", version)) {
      EOpenResult result = Fail(reason);
      Rollback();
      return result;
    }
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != static_cast<int>(store::kApplicationId)) {
      Rollback();
      reason = "another program's database";
      return EOpenResult::Unreadable;
    }
    if (fresh) {
      if (!Exec(kCreateTable.c_str())) {
        EOpenResult result = Fail(reason);
        Rollback();
        return result;
      }
    }
    if (!Exec("COMMIT")) {
      EOpenResult result = Fail(reason);
      Rollback();
      return result;
    }
    if (!fresh) {
      // The full check: the store is small, and the quick one misses an index that disagrees
      // with its table (a stale log put back beside the file).
      std::string check;
      if (!QueryText("PRAGMA integrity_check", check)) return Fail(reason);
      if (check != "ok") {
        reason = "failed its integrity check";
        return EOpenResult::Damaged;
      }
      if (version != kSchemaVersion) {
        reason = "unknown layout version " + std::to_string(version);
        return EOpenResult::Unreadable;
      }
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
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!Prepare("INSERT OR REPLACE INTO store(key, type, value) VALUES(?1, ?2, ?3)", upsert_) ||
        !Prepare("DELETE FROM store WHERE key = ?1", erase_) || !Prepare("DELETE FROM store", eraseAll_) ||
        !Load(path, values)) {
      // Our id on a file without our table is a damaged store, not a busy one.
      const bool wrongLayout = sqlite3_errcode(db_) == SQLITE_ERROR;
      EOpenResult result = Fail(reason);
      return wrongLayout ? EOpenResult::Unreadable : result;
    }
    opened_ = true;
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
    if (code == SQLITE_CORRUPT) return EOpenResult::Damaged;
    return code == SQLITE_NOTADB ? EOpenResult::Unreadable : EOpenResult::Unavailable;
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
  bool opened_ = false;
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

// Whether this process may read and write `path` (by its effective user, as its opens are).
bool Writable(const std::string& path, int mode = R_OK | W_OK) {
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Why the store's files cannot be used as they are, found before SQLite opens them: a FIFO
// would hang the start-up, and a read-only file would open without a word and lose every change.
std::optional<std::string> UnusableFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat info {};
    if (stat((path + suffix).c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      return *suffix ? path + suffix + " is not a regular file" : std::string("not a regular file");
    }
  }
  if (Exists(path) && !Writable(path)) return "the file is read-only";
  if (Exists(path + "-wal") && !Writable(path + "-wal")) return "its write-ahead log is read-only";
  const std::string folder = fs::path(path).parent_path().string();
  if (!Writable(folder.empty() ? "." : folder, W_OK | X_OK)) return "its folder is read-only";
  return std::nullopt;
}

// A read-only shared-memory index beside a writable store is what a run that could not write
// leaves behind; kept, it makes every commit fail. It holds nothing of its own (SQLite rebuilds it
// from the log), so it goes.
void RemoveStaleIndex(const std::string& path) {
  const std::string index = path + "-shm";
  if (!Exists(index) || Writable(index)) return;
  std::error_code error;
  fs::remove(index, error);
  if (error) return;  // the open that follows reports the store as unusable
  Debug::LogWarning("KeyValueStore : Open : removed the read-only index " + index + " left by a run that could not write");
}

// Writes what could be read from the damaged file into the fresh store, and says how much.
void Salvage(const std::string& aside, StoreFile& file, Values& values) {
  store::Salvage salvage = store::SalvageStore(aside);
  if (salvage.values.empty() && salvage.lostValues == 0 && salvage.damagedPages == 0) return;
  std::unordered_map<std::string, std::optional<Value>> changes;
  for (const auto& [key, value] : salvage.values) changes.emplace(key, value);
  std::string reason;
  if (!file.Write(false, changes, reason)) {
    Debug::LogError("KeyValueStore : Open : cannot write the " + std::to_string(changes.size()) + " values read from " +
                    aside + " (" + reason + "); they stay in that file");
    return;
  }
  Debug::LogWarning("KeyValueStore : Open : recovered " + std::to_string(salvage.values.size()) + " values from " +
                    aside + "; lost " + std::to_string(salvage.lostValues) + " that could not be read" +
                    (salvage.damagedPages ? " and the values of " + std::to_string(salvage.damagedPages) + " damaged pages"
                                          : ""));
  values = std::move(salvage.values);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& filePath) {
  if (filePath.empty()) return MemoryFallback(filePath, "no file path");
  std::error_code error;
  const fs::path folder = fs::path(filePath).parent_path();
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) return MemoryFallback(filePath, "cannot create its folder: " + error.message());
  if (auto problem = UnusableFiles(filePath)) return MemoryFallback(filePath, *problem);
  RemoveStaleIndex(filePath);

  Values values;
  std::string reason;
  auto file = std::make_unique<StoreFile>();
  EOpenResult result = file->Open(filePath, values, reason);
  if (result == EOpenResult::Unreadable || result == EOpenResult::Damaged) {
    const bool salvage = result == EOpenResult::Damaged;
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
    if (result == EOpenResult::Ok && salvage) Salvage(aside, *file, values);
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
