/*
 * Tests the store against real files in a temporary folder. A test changes a store and then judges
 * the result through a reopened store, a separate SQLite connection that sees just what was
 * committed, the bytes on disk or the captured log lines. Tables of bad files, unusable paths,
 * read-only set-ups and world events are run through shared test bodies. Order matters: the old
 * store has to be destroyed before its file is reopened, because destruction writes what is
 * pending, and log capture has to start before the call it watches.
 */
#include "platform/storage/key_value_store.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/store_test_files.h"

namespace engine {
namespace {

using store_test::RawDb;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

// Table rows print as their names in test output.
template <class Row>
  requires requires(const Row& row) { row.name; }
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// structs. The requires clause leaves types without a `name`, such as SaveDirectoryCase, to the
// default printing.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // Takes the caller's pointer by reference so that the old store is gone before the file is
  // opened again. A plain `store = KeyValueStore::Open(path)` would open the second store while
  // the first still held its unwritten changes, and would read the file without them.
  std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore>& store) {
    store.reset();
    return KeyValueStore::Open(path);
  }

  // Must be declared before `path`, whose initialiser calls it. Being a member, it also outlives
  // the stores that test bodies hold as locals.
  TempDir dir;
  std::string path = dir.File("prefs.db");
};

TEST_F(KeyValueStoreTest, EveryValueSurvivesReopenExactly) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.0f, -0.0f, 1.5f, 0.1f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, inf, -inf,
                                     std::numeric_limits<float>::quiet_NaN()};
  // The length 10 (3 + 1 + 6 characters) is passed because the constructor from a plain literal
  // would stop at the embedded nul. The last string would break a statement built by pasting
  // values into SQL text.
  const std::vector<std::string> strings = {"", "plain", "snow \xE2\x9D\x84 \xC3\xA9t\xC3\xA9",
                                            std::string("nul\0inside", 10), std::string(100000, 'x'),
                                            "'); DROP TABLE store; --"};
  auto store = KeyValueStore::Open(path);
  ASSERT_EQ(store->filePath(), path);
  for (size_t i = 0; i < ints.size(); ++i) store->SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("float" + std::to_string(i), floats[i]);
  // The string is part of the key too, so keys are tested with the same nul byte, quotes and
  // 100000-character length as values.
  for (size_t i = 0; i < strings.size(); ++i) store->SetString(strings[i] + "#key", strings[i]);
  store->SetInt("", 11);
  store->Commit();
  store = Reopen(store);

  // 42 is not among the written values, so a lost key shows up as a mismatch and cannot pass as a
  // stored number.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("int" + std::to_string(i), 42), ints[i]) << i;
  for (size_t i = 0; i < floats.size(); ++i) {
    const float read = store->GetFloat("float" + std::to_string(i), 42.0f);
    // NaN compares unequal to itself, so it needs its own check. Only its being NaN is required,
    // not its exact bits.
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(read));
    } else {
      // Compares bits because 0.0f == -0.0f is true, and a lost sign would otherwise go unnoticed.
      EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
  }
  for (const std::string& s : strings) EXPECT_EQ(store->GetString(s + "#key", "absent"), s);
  EXPECT_EQ(store->GetInt("", 42), 11);
}

// There is no Commit here: the 7 can reach the file only through the destructor that Reopen runs.
TEST_F(KeyValueStoreTest, DestroyingTheStoreWritesWhatIsPending) {
  auto store = KeyValueStore::Open(path);
  store->SetInt("level", 7);
  store = Reopen(store);
  EXPECT_EQ(store->GetInt("level"), 7);
}

// A key holds the type of its last write; the other getters give their defaults, before and
// after a reopen, whatever type the key held before.
TEST_F(KeyValueStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  enum EKind { kInt, kFloat, kString };
  const auto write = [](KeyValueStore& s, EKind kind) {
    if (kind == kInt) s.SetInt("k", 7);
    if (kind == kFloat) s.SetFloat("k", 7.5f);
    if (kind == kString) s.SetString("k", "seven");
  };
  // Checks all three getters for one kind. After the float write, GetFloat gives 7.5 while GetInt
  // must give -1 and GetString "none"; a getter that converted 7.5 would return 7 and fail.
  const auto expectOnly = [](const KeyValueStore& s, EKind kind) {
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k", -1), kind == kInt ? 7 : -1);
    EXPECT_EQ(s.GetFloat("k", -1.0f), kind == kFloat ? 7.5f : -1.0f);
    EXPECT_EQ(s.GetString("k", "none"), kind == kString ? "seven" : "none");
  };
  for (EKind before : {kInt, kFloat, kString}) {
    for (EKind after : {kInt, kFloat, kString}) {
      SCOPED_TRACE(::testing::Message() << "before " << before << " after " << after);
      auto store = KeyValueStore::Open(path);
      write(*store, before);
      // Committing between the writes makes the second one replace a row already on disk, not just
      // a pending change, so a stale type in the file would show after the reopen.
      store->Commit();
      write(*store, after);
      expectOnly(*store, after);
      store->Commit();
      store = Reopen(store);
      expectOnly(*store, after);
      // Leaves an empty file for the next pair: the store goes out of scope right after this, and
      // its destructor writes the deletion.
      store->DeleteAll();
    }
  }
}

TEST_F(KeyValueStoreTest, ChangesReachTheFileOnlyAtCommitAndTogether) {
  auto store = KeyValueStore::Open(path);
  // A second connection to the same file. It sees committed data only, which tells apart what is
  // in memory and what is on disk.
  RawDb disk(path);
  EXPECT_FALSE(store->HasPendingChanges());
  store->SetInt("a", 1);
  store->SetFloat("b", 2.5f);
  store->SetString("c", "three");
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(disk.Rows(), "");
  EXPECT_EQ(store->GetFloat("b"), 2.5f);  // reads see the change at once

  store->Commit();
  EXPECT_FALSE(store->HasPendingChanges());
  // Rows lists key, type number and value. The type numbers are 0 for an int, 1 for a float and 2
  // for a string.
  EXPECT_EQ(disk.Rows(), "a 0 1;b 1 2.5;c 2 'three';");
}

TEST_F(KeyValueStoreTest, DeleteKeyAcrossReopen) {
  auto store = KeyValueStore::Open(path);
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->SetInt("c", 3);
  store->Commit();
  store->DeleteKey("b");
  // Deleting an absent key must do no harm, and must not disturb the real deletion in the same
  // commit.
  store->DeleteKey("never-written");
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("b", -1), -1);
  RawDb disk(path);
  EXPECT_EQ(disk.Rows(), "a 0 1;b 0 2;c 0 3;");
  store->Commit();
  EXPECT_EQ(disk.Rows(), "a 0 1;c 0 3;");

  // Both orders are tried on keys that are already on disk: "c" is set and then deleted, so it
  // must vanish; "a" is deleted and then set, so it must end as 10. Reopen's destructor writes
  // them.
  store->SetInt("c", 30);
  store->DeleteKey("c");
  store->DeleteKey("a");
  store->SetInt("a", 10);  // the last change of a frame wins
  store = Reopen(store);
  EXPECT_EQ(disk.Rows(), "a 0 10;");
  EXPECT_EQ(store->GetInt("a"), 10);
  EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(KeyValueStoreTest, DeleteAllAcrossReopenKeepsTheSameFrameLaterWrites) {
  auto store = KeyValueStore::Open(path);
  store->SetInt("a", 1);
  store->SetString("b", "two");
  store->Commit();
  // This change is still uncommitted when DeleteAll runs, so DeleteAll has to drop pending writes
  // as well as stored rows. The two writes after it must survive, which fails if the commit clears
  // the table last.
  store->SetInt("pending", 5);
  store->DeleteAll();
  store->SetInt("a", 100);
  store->SetFloat("c", 3.0f);
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("pending"));
  RawDb disk(path);
  EXPECT_EQ(disk.Rows(), "a 0 1;b 2 'two';");
  store->Commit();
  EXPECT_EQ(disk.Rows(), "a 0 100;c 1 3.0;");

  store->DeleteAll();
  // With no key left in memory, the deletion itself must count as a pending change; otherwise the
  // destructor would have nothing to write and the old rows would return on reopen.
  EXPECT_TRUE(store->HasPendingChanges());
  store = Reopen(store);
  EXPECT_EQ(disk.Rows(), "");
  EXPECT_FALSE(store->HasKey("a"));
}

struct BadFile {
  const char* name;
  // Leaves the finished file at `path` with its own connections closed, so that the test can read
  // the bytes and then open the store alone.
  std::function<void(const std::string& path)> make;
};

// Relies on the destructor to commit, so on return the values are in the file and it is closed.
// The keys are key0, key1 and so on.
void FillStore(const std::string& path, int keys) {
  auto store = KeyValueStore::Open(path);
  for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const std::string& path) {
       // The fixed seed gives the same bytes on every run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(4096, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       WriteBytes(path, bytes);
     }},
    {"TextFile", [](const std::string& path) { WriteBytes(path, "level=3\nmoney=100\n"); }},
    {"SqliteHeaderThenGarbage",
     [](const std::string& path) { WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')); }},
    {"DamagedFreeList",  // every value still reads; later writes would hit the damage
     [](const std::string& path) {
       // 2000 values of 100 characters are about 200000 bytes, enough to fill many pages that the
       // deletion can then free.
       FillStore(path, 2000);
       // The temporary store dies at the end of this statement and commits the deletion. Closing
       // the last connection also lets SQLite fold its log into the main file, so the bytes read
       // next are complete.
       KeyValueStore::Open(path)->DeleteAll();  // the pages go to the free list
       std::string bytes = ReadBytes(path);
       // Reads a big-endian number, the byte order of SQLite's header: bytes 0x10 0x00 give
       // 0x1000, which is 4096. The cast to unsigned char keeps bytes above 0x7f from being
       // sign-extended.
       const auto number = [&](size_t at, int size) {
         size_t v = 0;
         for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
         return v;
       };
       // The SQLite header holds the page size at offset 16 and the number of the first free-list
       // page at offset 32.
       const size_t pageSize = number(16, 2), firstFreePage = number(32, 4);
       // Zero would mean an empty free list, and page 1 holds the header itself. In either case
       // the overwrite below would not hit the free list.
       ASSERT_GT(firstFreePage, 1u);
       // Pages count from 1, so with 4096-byte pages, page 3 starts at 8192. The eight bytes are
       // the link to the next free-list page and the count of entries; replacing 8 with 8 keeps
       // the file size.
       bytes.replace((firstFreePage - 1) * pageSize, 8, 8, '\x7f');
       WriteBytes(path, bytes);
     }},
    {"ForeignDatabase",
     [](const std::string& path) {
       RawDb(path).Exec("CREATE TABLE players(id INTEGER, name TEXT); INSERT INTO players VALUES(1, 'ann');");
     }},
    {"ForeignDatabaseWithAStoreTable",
     [](const std::string& path) {
       // The table has the name of the store's own, yet the file must still be refused: the test
       // checks that "a" is not taken over.
       RawDb(path).Exec("CREATE TABLE store(key TEXT PRIMARY KEY, type INTEGER, value); INSERT INTO store VALUES('a', 0, 1);");
     }},
    {"StoreWithAnotherTableLayout",
     [](const std::string& path) {
       FillStore(path, 1);
       RawDb(path).Exec("DROP TABLE store; CREATE TABLE store(name TEXT);");
     }},
    {"StoreFromANewerGame",
     [](const std::string& path) {
       FillStore(path, 1);
       // The table is intact here and only the version number in the database header differs. Even
       // so, key0 must not appear in the fresh store.
       RawDb(path).Exec("PRAGMA user_version = 2;");
     }},
};

// KeyValueStoreTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class KeyValueStoreBadFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(KeyValueStoreBadFileTest, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(path);
  // Read before Open, since afterwards `path` names the fresh store. The copy set aside must match
  // these bytes exactly.
  const std::string original = ReadBytes(path);
  ASSERT_FALSE(original.empty());
  {
    LogCapture log;
    auto store = KeyValueStore::Open(path);
    // An ASSERT, because the next check indexes entries[0].
    ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(log.entries[0].text.rfind("KeyValueStore : Open : " + path + " is not a readable store", 0), 0u)
        << log.entries[0].text;
    EXPECT_EQ(store->filePath(), path);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("key0"));
    // Written by the destructor at the end of this block. The second Open must then find the value
    // and log nothing, which shows that the replacement is a sound store.
    store->SetInt("fresh", 1);
  }
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), original);
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  EXPECT_TRUE(log.entries.empty()) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(store->GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, MovingAsideKeepsEarlierCopiesAndTakesTheLogAlong) {
  // Takes the first free name, so the new copy must go to .corrupt-2 and leave this one alone.
  WriteBytes(path + ".corrupt-1", "an earlier bad file");
  WriteBytes(path, "not a store");
  // SQLite looks for a log by the database's name. Left in place, these side files would be taken
  // as belonging to the fresh store, so they must follow the bad file to its new name.
  WriteBytes(path + "-wal", "a log that belongs to the bad file");
  WriteBytes(path + "-journal", "a journal that belongs to it too");
  WriteBytes(path + "-shm", "its index");
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  EXPECT_TRUE(log.ContainsPart(".corrupt-2 and started a fresh store"));
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "an earlier bad file");
  EXPECT_EQ(ReadBytes(path + ".corrupt-2"), "not a store");
  EXPECT_EQ(ReadBytes(path + ".corrupt-2-wal"), "a log that belongs to the bad file");
  EXPECT_EQ(ReadBytes(path + ".corrupt-2-journal"), "a journal that belongs to it too");
  // Only the journal's old name is checked, because the open fresh store may have a -wal of its
  // own.
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  store->SetInt("a", 1);
  store->Commit();
  EXPECT_EQ(RawDb(path).Rows(), "a 0 1;");
}

TEST_F(KeyValueStoreTest, UnreadableValuesAreSkippedAndTheRestKept) {
  FillStore(path, 1);
  // Plain SQL gets past the typed setters. 5000000000 exceeds INT_MAX (2147483647) and 1e300
  // exceeds FLT_MAX (about 3.4e38). Of the seven rows six are skipped; the NULL of type 1 is valid
  // and reads as NaN.
  RawDb(path).Exec(
      "INSERT INTO store VALUES('unknown type', 9, 1), ('int as text', 0, 'x'), ('int too big', 0, 5000000000),"
      "('float as text', 1, 'abc'), ('float too big', 1, 1e300), ('string as int', 2, 5), ('nan', 1, NULL);");
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"KeyValueStore : Open : skipped 6 unreadable values in " + path});
  EXPECT_EQ(store->GetString("key0"), std::string(100, 'v'));
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  for (const char* key : {"unknown type", "int as text", "int too big", "float as text", "float too big", "string as int"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
  }
  // Single bad values do not condemn the file, so it must not be moved aside.
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

struct Unusable {
  const char* name;
  std::function<std::string(const TempDir& dir)> make;  // returns the path to open
};

// Does not use the KeyValueStoreTest fixture, because each case supplies its own path.
class KeyValueStoreUnusableTest : public ::testing::TestWithParam<Unusable> {};

TEST_P(KeyValueStoreUnusableTest, FallsBackToMemoryWithALogLine) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(log.entries[0].text.rfind("KeyValueStore : Open : cannot use " + path + " (", 0), 0u) << log.entries[0].text;
  EXPECT_TRUE(log.entries[0].text.ends_with("keeping values in memory only"));
  // The empty path is how a caller can tell that the values live in memory only.
  EXPECT_EQ(store->filePath(), "");
  store->SetInt("a", 5);
  store->Commit();
  EXPECT_EQ(store->GetInt("a"), 5);
  // A commit must settle the changes in memory mode too, or they would stay pending for good.
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeyValueStoreUnusableTest,
    ::testing::Values(Unusable{"FolderUnderAFile",
                               [](const TempDir& dir) {
                                 // A regular file stands where a folder is needed, so the folders
                                 // below it cannot be created.
                                 WriteBytes(dir.File("plain-file"), "x");
                                 return dir.File("plain-file/saves/prefs.db");
                               }},
                      Unusable{"PathIsAFolder",
                               [](const TempDir& dir) {
                                 std::filesystem::create_directories(dir.File("prefs.db/inside"));
                                 return dir.File("prefs.db");
                               }},
                      Unusable{"EmptyPath", [](const TempDir&) { return std::string(); }},
                      // Opening a pipe waits for a writer: the start-up hung without a word.
                      Unusable{"PathIsAPipe",
                               [](const TempDir& dir) {
                                 mkfifo(dir.File("prefs.db").c_str(), 0644);
                                 return dir.File("prefs.db");
                               }},
                      Unusable{"LogIsAPipe",
                               [](const TempDir& dir) {
                                 // The main file is a good store here, so checking that file alone
                                 // would not find the pipe.
                                 FillStore(dir.File("prefs.db"), 1);
                                 mkfifo(dir.File("prefs.db-wal").c_str(), 0644);
                                 return dir.File("prefs.db");
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Root may write into read-only files; these cases run as an ordinary user, who may not.
class OrdinaryUser {
 public:
  // Does nothing unless run as root. Ownership is handed over first, while the process may still
  // do so, and the files must exist by then. The group is switched before the user, because once
  // the user is dropped the process may no longer change its group.
  explicit OrdinaryUser(const std::string& folder) {
    if (geteuid() != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    EXPECT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    EXPECT_TRUE(switched_);
  }
  ~OrdinaryUser() {
    if (switched_) {
      // The reverse order: getting the root user back first restores the right to set the group.
      EXPECT_TRUE(seteuid(0) == 0 && setegid(0) == 0);
    }
  }

 private:
  static constexpr uid_t kNobody = 65534;
  bool switched_ = false;
};

struct ReadOnly {
  const char* name;
  std::function<void(const TempDir& dir)> make;  // after the store holds "level" = 3
  // The text expected in brackets in the log line.
  const char* reason;
};

class KeyValueStoreReadOnlyTest : public KeyValueStoreTest, public ::testing::WithParamInterface<ReadOnly> {};

// A read-only store opened without a word and lost every change at exit; the read-only index it
// left behind then failed every commit. Now it says so, and leaves the files as they were.
TEST_P(KeyValueStoreReadOnlyTest, KeepsValuesInMemoryAndTouchesNoFile) {
  KeyValueStore::Open(path)->SetInt("level", 3);
  GetParam().make(dir);
  std::vector<std::string> before;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) before.push_back(entry.path().string());
  const std::string bytes = ReadBytes(path);
  {
    // Declared before the store so that it is destroyed after it: the store also closes without
    // root's rights, and its destructor cannot write level 4 by way of them.
    OrdinaryUser user(dir.path());
    LogCapture log;
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"KeyValueStore : Open : cannot use " + path + " (" +
                                                    GetParam().reason + "); keeping values in memory only"});
    EXPECT_EQ(store->filePath(), "");
    store->SetInt("level", 4);
  }
  std::vector<std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) after.push_back(entry.path().string());
  // No side file, aside copy or temporary file may have been added or removed.
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadBytes(path), bytes);
  // A folder with mode 0555 does not let an ordinary user remove its entries, so the rights are
  // given back for the clean-up.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueStoreReadOnlyTest,
    ::testing::Values(ReadOnly{"File", [](const TempDir& dir) { chmod(dir.File("prefs.db").c_str(), 0444); },
                               "the file is read-only"},
                      ReadOnly{"Log",
                               [](const TempDir& dir) {
                                 WriteBytes(dir.File("prefs.db-wal"), "");
                                 chmod(dir.File("prefs.db-wal").c_str(), 0444);
                               },
                               "its write-ahead log is read-only"},
                      ReadOnly{"Folder", [](const TempDir& dir) { chmod(dir.path().c_str(), 0555); },
                               "its folder is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, AReadOnlyIndexLeftBehindIsRemoved) {
  KeyValueStore::Open(path)->SetInt("level", 3);
  WriteBytes(path + "-shm", std::string(32768, '\0'));
  // Only the index is read-only. The folder stays writable, and it is the folder's rights that
  // decide whether a file can be removed.
  chmod((path + "-shm").c_str(), 0444);
  OrdinaryUser user(dir.path());
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"KeyValueStore : Open : removed the read-only index " + path +
                                                  "-shm left by a run that could not write"});
  // Opening is not enough: a commit has to succeed and survive a reopen, which shows that the
  // index no longer blocks writing.
  store->SetInt("level", 4);
  store->Commit();
  EXPECT_FALSE(store->HasPendingChanges());
  store = Reopen(store);
  EXPECT_EQ(store->GetInt("level"), 4);
}

TEST_F(KeyValueStoreTest, OpenCreatesTheMissingFolders) {
  const std::string nested = dir.File("a/b/c/prefs.db");
  auto store = KeyValueStore::Open(nested);
  EXPECT_EQ(store->filePath(), nested);
  store->SetInt("x", 1);
  // Destroys the store, which writes "x" before the file is inspected.
  store = nullptr;
  EXPECT_EQ(RawDb(nested).Rows(), "x 0 1;");
}

TEST_F(KeyValueStoreTest, AFailedCommitKeepsItsChangesAndRetries) {
  auto store = KeyValueStore::Open(path);
  store->SetInt("a", 1);
  store->Commit();
  RawDb other(path);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store can still read but not commit.
  other.Exec("BEGIN IMMEDIATE");  // another writer holds the file
  store->SetInt("a", 2);
  store->SetString("b", "x");
  LogCapture log;
  store->Commit();
  // The second failure must add no log line, yet it counts as an attempt: the later message
  // reports 2.
  store->Commit();
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(store->GetInt("a"), 2);
  ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(log.entries[0].level, ELogLevel::Error);
  EXPECT_EQ(log.entries[0].text, "KeyValueStore : Commit : cannot write " + path +
                                     " (database is locked); keeping 2 changes for the next commit");
  other.Exec("ROLLBACK");
  // Neither change may have reached the file: "a" still has its old value and "b" is absent.
  EXPECT_EQ(other.Rows(), "a 0 1;");

  store->Commit();
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(other.Rows(), "a 0 2;b 2 'x';");
  EXPECT_TRUE(log.Contains("KeyValueStore : Commit : wrote " + path + " after 2 failed attempts"));

  // The lock is held through the destructor this time. There is no later commit to retry in, so
  // the loss of the one change must be logged.
  other.Exec("BEGIN IMMEDIATE");
  store->SetInt("c", 3);
  log.Clear();
  store.reset();
  EXPECT_TRUE(log.Contains("KeyValueStore : Close : 1 changes could not be written to " + path))
      << ::testing::PrintToString(log.Lines());
}

struct FrameEvent {
  const char* name;
  std::function<void(World&)> run;
};

class StoreCommitSystemTest : public KeyValueStoreTest, public ::testing::WithParamInterface<FrameEvent> {};

TEST_P(StoreCommitSystemTest, CommitsTheFrameWrites) {
  auto store = KeyValueStore::Open(path);
  World world;
  // Keeps a reference to the store, and the world gets a pointer to the system. Locals die in
  // reverse order, so the system would go before the world; hence RemoveSystem at the end of the
  // test.
  StoreCommitSystem system(*store);
  world.AddSystem(&system);
  store->SetInt("a", 1);
  store->SetInt("b", 1);
  GetParam().run(world);
  EXPECT_FALSE(store->HasPendingChanges());
  // Read while the store is still alive, so the rows come from the event's commit and not from the
  // destructor.
  EXPECT_EQ(RawDb(path).Rows(), "a 0 1;b 0 1;");
  world.RemoveSystem(&system);
}

INSTANTIATE_TEST_SUITE_P(Events, StoreCommitSystemTest,
                         ::testing::Values(FrameEvent{"FrameEnd", [](World& w) { w.Step(); }},
                                           FrameEvent{"Pause", [](World& w) { w.SetApplicationPaused(true); }},
                                           FrameEvent{"Quit", [](World& w) { w.Quit(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, PlayerPrefsUsesTheStoreSetElseMemory) {
  // PlayerPrefs is shared by the whole process, so the test first clears whatever store was set
  // before it.
  PlayerPrefs::SetStore(nullptr);
  PlayerPrefs::SetInt("memory only", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("memory only"), 3);

  auto store = KeyValueStore::Open(path);
  PlayerPrefs::SetStore(store.get());
  EXPECT_EQ(&PlayerPrefs::Store(), store.get());
  EXPECT_FALSE(PlayerPrefs::HasKey("memory only"));
  PlayerPrefs::SetInt("i", 1);
  PlayerPrefs::SetFloat("f", 0.5f);
  PlayerPrefs::SetString("s", "x");
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
  EXPECT_EQ(PlayerPrefs::GetInt("f", 9), 9);
  PlayerPrefs::Save();
  RawDb disk(path);
  EXPECT_EQ(disk.Rows(), "f 1 0.5;i 0 1;s 2 'x';");
  PlayerPrefs::DeleteKey("i");
  PlayerPrefs::Save();
  EXPECT_EQ(disk.Rows(), "f 1 0.5;s 2 'x';");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  EXPECT_EQ(disk.Rows(), "");

  // Must come before `store` is destroyed at the end of the test, or PlayerPrefs would keep a
  // dangling pointer. The 3 is still there because the in-memory store is kept while another one
  // is set.
  PlayerPrefs::SetStore(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("memory only"), 3);
}

struct SaveDirectoryCase {
  const char* xdgDataHome;  // null: unset
  const char* home;
  const char* expected;
};

class DefaultSaveDirectoryTest : public ::testing::TestWithParam<SaveDirectoryCase> {
 protected:
  // Copies the text, since the pointer from getenv may not survive a later setenv. nullopt marks
  // an unset variable, which differs from an empty one.
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // The environment belongs to the whole process, so it is restored for later tests. This runs
  // even when the body fails.
  void TearDown() override {
    Put("XDG_DATA_HOME", xdg_);
    Put("HOME", home_);
  }
  // Set when the fixture is constructed, before the test body changes either variable.
  std::optional<std::string> xdg_ = Get("XDG_DATA_HOME"), home_ = Get("HOME");
};

TEST_P(DefaultSaveDirectoryTest, FollowsTheDataHome) {
  const SaveDirectoryCase& c = GetParam();
  // The null check is needed because a std::string must not be built from a null pointer.
  Put("XDG_DATA_HOME", c.xdgDataHome ? std::optional<std::string>(c.xdgDataHome) : std::nullopt);
  Put("HOME", std::string(c.home));
  EXPECT_EQ(DefaultSaveDirectory(), c.expected);
}

// An empty or relative XDG_DATA_HOME counts as unset: "relative" with home /home/me gives
// /home/me/.local/share/snowroll, while the absolute /data/me gives /data/me/snowroll.
INSTANTIATE_TEST_SUITE_P(Environments, DefaultSaveDirectoryTest,
                         ::testing::Values(SaveDirectoryCase{"/data/me", "/home/me", "/data/me/snowroll"},
                                           SaveDirectoryCase{nullptr, "/home/me", "/home/me/.local/share/snowroll"},
                                           SaveDirectoryCase{"", "/home/me", "/home/me/.local/share/snowroll"},
                                           SaveDirectoryCase{"relative", "/home/me", "/home/me/.local/share/snowroll"}));

}  // namespace
}  // namespace engine
