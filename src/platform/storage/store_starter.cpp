// snowroll_store_starter <save folder> <name> <start fd> <lock|nolock>
//
// Starts the way the game does and saves once: waits until the test closes the other end of
// <start fd> (so that two starters begin at the same moment), takes the save folder's lock (with
// "lock"), opens the store, counts one more start in "starts", sets <name> to 1 and commits.
// Exit codes: 0 saved; 2 bad arguments; 3 the store fell back to memory; 4 the folder stayed
// locked; 5 the commit never went through; 6 opening logged something (printed to stderr).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/save_folder_lock.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string folder = argv[1], name = argv[2], mode = argv[4];
  char go;
  (void)!read(std::atoi(argv[3]), &go, 1);  // returns at the close

  std::unique_ptr<engine::SaveFolderLock> lock;
  if (mode == "lock") {
    std::string reason;
    lock = engine::SaveFolderLock::Acquire(folder, 20.0, reason);
    if (!lock) {
      std::cerr << reason << '\n';
      return 4;
    }
  }
  engine::LogCapture log;
  auto store = engine::KeyValueStore::Open(folder + "/snowroll.db");
  for (const std::string& line : log.Lines()) std::cerr << line << '\n';
  if (store->filePath().empty()) return 3;
  if (!log.entries.empty()) return 6;
  store->SetInt("starts", store->GetInt("starts") + 1);
  store->SetInt(name, 1);
  // Without the lock the other starter may hold the write lock for a moment: commit as frames do.
  for (int frame = 0; frame < 100 && store->HasPendingChanges(); ++frame) store->Commit();
  return store->HasPendingChanges() ? 5 : 0;
}
