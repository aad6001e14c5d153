// The persistent key-value store: integers, floats and strings by key.
//
// Reads are served from memory. Writes go to memory at once and are committed to disk together
// at the end of the frame (and at pause and quit), in one SQLite transaction on a WAL-mode
// database, so several keys written by one action land together or not at all. A failed commit
// keeps its changes and is retried by the next one. Main thread only.
//
// Opening checks the whole file. One that cannot be read as a store is moved aside with a log
// line and a fresh store is started; from a damaged one, every value that can still be read is
// carried into the fresh store (see store_salvage.h). Two processes opening one new file at the
// same moment both get the same store. The game itself also holds its save folder's lock
// (save_folder_lock.h), so that only one running copy writes it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/world.h"

namespace engine {

class KeyValueStore {
 public:
  // Opens (or creates) the store file, creating its folder. Never fails: a corrupt file is moved
  // aside (its readable values kept), and a read-only file or folder, a path that is not a
  // regular file (a folder, a pipe) or an unwritable location falls back to memory, each with a
  // log line.
  static std::unique_ptr<KeyValueStore> Open(const std::string& filePath);
  // A store that lives in memory only (tests, tools).
  static std::unique_ptr<KeyValueStore> InMemory();
  virtual ~KeyValueStore() = default;

  // A key holds one value of one type; reading it as another type gives the default.
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;

  // Writes every change since the last commit in one transaction.
  virtual void Commit() = 0;
  virtual bool HasPendingChanges() const = 0;
  // Empty when the values live in memory only.
  virtual std::string filePath() const = 0;
};

// The game's entry to the store in use (the app's, or a test's). Without one set, an in-memory
// store is used, so code that saves never crashes.
struct PlayerPrefs {
  static void SetStore(KeyValueStore* store);
  static KeyValueStore& Store();

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Commits now (the frame's end does it anyway).
  static void Save();
};

// Commits the store at the end of every frame, at pause and at quit.
class StoreCommitSystem final : public WorldSystem {
 public:
  explicit StoreCommitSystem(KeyValueStore& store) : store_(store) {}
  void EndFrame() override { store_.Commit(); }
  void ApplicationPause(bool paused) override {
    if (paused) store_.Commit();
  }
  void ApplicationQuit() override { store_.Commit(); }

 private:
  KeyValueStore& store_;
};

// The default save folder: $XDG_DATA_HOME/snowroll, else ~/.local/share/snowroll.
std::string DefaultSaveDirectory();

}  // namespace engine
