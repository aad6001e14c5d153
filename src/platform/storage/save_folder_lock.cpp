/*
 * Creates the save folder and its lock file, then retries a non-blocking flock until it succeeds,
 * fails for another reason or runs out of time. The open descriptor is the lock: it passes into
 * the returned object, and closing it lets go. The file itself stays behind, still holding the
 * last process id written.
 */
#include "platform/storage/save_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace engine {

std::unique_ptr<SaveFolderLock> SaveFolderLock::Acquire(const std::string& folder, double waitSeconds,
                                                        std::string& reason) {
  std::error_code error;
  // The error is not checked here: if the folder is missing, open fails and its errno goes into
  // the reason.
  std::filesystem::create_directories(folder, error);
  const std::string path = (std::filesystem::path(folder) / "snowroll.lock").string();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "cannot create " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // With a wait of 0 the first conflict already meets the deadline: one try, no sleep.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      // Kept first, because pread and close may change errno.
      const int lockError = errno;
      char holder[32] = {};
      const ssize_t n = pread(fd, holder, sizeof holder - 1, 0);
      close(fd);
      if (lockError != EWOULDBLOCK) {
        reason = "cannot lock " + path + ": " + std::strerror(lockError);
      } else {
        reason = "the save folder " + folder + " is in use by another running copy of the game" +
                 (n > 0 ? " (process " + std::string(holder, static_cast<size_t>(n)) + ")" : "");
      }
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The holder's process id, for the message the next copy shows; without it only the message
  // is poorer, the lock holds all the same.
  const std::string pid = std::to_string(getpid());
  // Emptied first, as 678 written over 12345 would read 67845.
  const bool noted = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)noted;
  return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(fd));
}

SaveFolderLock::~SaveFolderLock() { close(fd_); }

}  // namespace engine
