/*
 * Checks the lock through Acquire in a single process, with a wait of 0 so that a conflict fails
 * at once instead of sleeping. Both failure messages are compared in full.
 */
#include "platform/storage/save_folder_lock.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/store_test_files.h"

namespace engine {
namespace {

using store_test::TempDir;
using store_test::WriteBytes;

TEST(SaveFolderLockTest, OneHolderAtATimeAndFreeAgainOnceItLetsGo) {
  TempDir dir;
  const std::string folder = dir.File("saves");
  std::string reason;
  auto first = SaveFolderLock::Acquire(folder, 0, reason);
  ASSERT_TRUE(first) << reason;
  // A second holder in the same process conflicts like another process would.
  EXPECT_FALSE(SaveFolderLock::Acquire(folder, 0, reason));
  EXPECT_EQ(reason, "the save folder " + folder + " is in use by another running copy of the game (process " +
                        std::to_string(getpid()) + ")");
  // Destroying the holder closes its descriptor; the lock file remains, and the next Acquire locks
  // it again.
  first.reset();
  EXPECT_TRUE(SaveFolderLock::Acquire(folder, 0, reason)) << reason;
}

TEST(SaveFolderLockTest, APlaceThatCannotHoldTheLockSaysWhy) {
  TempDir dir;
  // With a plain file as the parent, the folder cannot be created and open fails with ENOTDIR,
  // whose text ends the message.
  WriteBytes(dir.File("plain-file"), "x");
  std::string reason;
  EXPECT_FALSE(SaveFolderLock::Acquire(dir.File("plain-file/saves"), 0, reason));
  EXPECT_EQ(reason, "cannot create " + dir.File("plain-file/saves/snowroll.lock") + ": Not a directory");
}

}  // namespace
}  // namespace engine
