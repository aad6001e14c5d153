// A writer process that commits paired keys frame after frame is killed at random moments; the
// file must always reopen cleanly, with both keys equal and every reported commit kept.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/store_test_files.h"

extern char** environ;

namespace engine {
namespace {

// Starts the writer and returns its pid; `progress` receives the read end of its report pipe.
pid_t StartWriter(const std::string& path, int& progress) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::string file = path, fd = std::to_string(fds[1]);
  char program[] = SNOWROLL_STORE_WRITER;
  char* argv[] = {program, file.data(), fd.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) pid = -1;
  close(fds[1]);
  progress = fds[0];
  return pid;
}

// The last value the writer reported once `reports` reports have arrived; 0 if it stopped first.
int32_t AwaitReports(int progress, int reports) {
  int32_t last = 0;
  for (int i = 0; i < reports; ++i) {
    int32_t n;
    if (read(progress, &n, sizeof n) != sizeof n) return 0;
    last = n;
  }
  return last;
}

TEST(KeyValueStoreKillTest, AKilledWriterLosesAtMostTheFrameInFlight) {
  store_test::TempDir dir;
  const std::string path = dir.File("killed.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Sometimes killed before its first commit (even while the file is being created).
  std::uniform_int_distribution<int> reports(0, 40);

  int32_t committed = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int progress = -1;
    const pid_t pid = StartWriter(path, progress);
    ASSERT_GT(pid, 0);
    const int wanted = reports(random);
    const int32_t reported = AwaitReports(progress, wanted);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(progress);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with status " << WEXITSTATUS(status);
    if (wanted > 0) {
      ASSERT_GT(reported, committed) << "writer stopped reporting";
      committed = reported;
    }

    LogCapture log;
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(log.entries.empty()) << ::testing::PrintToString(log.Lines());
    if (!store->HasKey("a")) {
      // Killed before its first commit.
      ASSERT_EQ(committed, 0);
      ASSERT_FALSE(store->HasKey("b"));
      continue;
    }
    const int a = store->GetInt("a");
    ASSERT_EQ(a, store->GetInt("b"));
    ASSERT_GE(a, committed);
    committed = a;
  }
  EXPECT_GT(committed, 0);
  EXPECT_EQ(store_test::RawDb(path).Query("PRAGMA integrity_check"), "ok");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace engine
