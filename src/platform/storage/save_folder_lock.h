// The save folder belongs to one running copy of the game at a time.
//
// Two copies writing one store would each keep their own picture of it in memory and overwrite
// the other's progress (and, started together, could take each other's fresh file for a foreign
// one). The copy that holds the lock saves; another one waits for it a little, then runs without
// saving, and says so. The lock is an flock on "snowroll.lock" in the folder: the system drops it
// when its holder exits, however it exits, so a crash never leaves the folder locked.
#pragma once

#include <memory>
#include <string>

namespace engine {

class SaveFolderLock {
 public:
  // How long a second copy of the game waits for the first to close before it runs unsaved.
  static constexpr double kDefaultWaitSeconds = 3.0;

  // Takes the folder (creating it), waiting up to `waitSeconds` while another process holds it.
  // Null, with `reason` set, when it stays held ("... is in use by another running copy of the
  // game (process 1234)") or cannot be taken at all (a read-only place).
  static std::unique_ptr<SaveFolderLock> Acquire(const std::string& folder, double waitSeconds, std::string& reason);
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

 private:
  explicit SaveFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
