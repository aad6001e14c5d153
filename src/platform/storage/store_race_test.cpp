// Two copies of the game started at the same moment on an empty save folder, many times. One
// used to move the other's fresh file aside as "another program's database", or fall back to
// memory and lose its progress at exit. Each starter saves its own key; none may be lost.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/storage/store_test_files.h"

extern char** environ;

namespace engine {
namespace {

pid_t StartStarter(const std::string& folder, const char* name, int startFd, const char* mode) {
  std::string f = folder, n = name, fd = std::to_string(startFd), m = mode;
  char program[] = SNOWROLL_STORE_STARTER;
  char* argv[] = {program, f.data(), n.data(), fd.data(), m.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Mode {
  const char* name;
  const char* starterMode;
  // With the folder lock the second copy waits for the first, so both starts count; without it
  // (two tools on one store) each keeps its own count in memory and only the keys are checked.
  bool countsBoth;
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

class StoreRaceTest : public ::testing::TestWithParam<Mode> {};

TEST_P(StoreRaceTest, TwoStartersOnAnEmptyFolderBothSave) {
  store_test::TempDir dir;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = dir.File("saves-" + std::to_string(round));
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    fcntl(start[1], F_SETFD, FD_CLOEXEC);  // the starters keep only the end they wait on
    const pid_t a = StartStarter(folder, "a", start[0], GetParam().starterMode);
    const pid_t b = StartStarter(folder, "b", start[0], GetParam().starterMode);
    close(start[0]);
    close(start[1]);  // both go at once
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_EQ(ExitCode(a), 0) << "a (3: memory only, 6: logged on open)";
    ASSERT_EQ(ExitCode(b), 0) << "b";
    store_test::RawDb disk(folder + "/snowroll.db");
    EXPECT_EQ(disk.Query("SELECT group_concat(key, ',') FROM store WHERE key IN ('a', 'b') AND value = 1"), "a,b");
    if (GetParam().countsBoth) {
      EXPECT_EQ(disk.Query("SELECT value FROM store WHERE key = 'starts'"), "2");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, StoreRaceTest,
                         ::testing::Values(Mode{"WithTheFolderLock", "lock", true}, Mode{"StoreAlone", "nolock", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
