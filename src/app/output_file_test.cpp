/*
 * Checks OutputFile against real files, devices, links and descriptors instead of mocks. Most
 * tests open a target, write through its stream, then look at what Commit returns and at what the
 * folder holds afterwards. Some change state shared by the whole process, such as standard output
 * or the file size limit, and put it back before they finish; the guard's test runs in a child
 * process instead.
 */
#include "app/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

using namespace snowroll;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder of its own, removed with everything in it afterwards, so Names
// can compare the complete listing.
class OutputFileTest : public ::testing::Test {
 protected:
  OutputFileTest() {
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name once
    // it succeeds.
    std::string pattern = (fs::temp_directory_path() / "snowroll-output-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~OutputFileTest() override { fs::remove_all(dir_); }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Names in the folder: nothing temporary may be left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the comparison repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyAtCommitAndWhole) {
  const std::string path = File("events.jsonl");
  std::ofstream(path) << "the previous run\n";
  std::string error;
  auto out = OutputFile::Open(path, error);
  ASSERT_TRUE(out) << error;
  // The buffer holds 65536 bytes, so 300000 fills it four times and leaves a remainder, which
  // exercises overflow as well as the last drain.
  const std::string big(300000, 'x');  // several buffers' worth
  out->stream() << "line 1\n" << big;
  // Pushes everything out to the temporary file, so the old text read next shows that the target
  // is separate, not merely that the bytes are still in memory.
  out->stream().flush();
  EXPECT_EQ(Read(path), "the previous run\n") << "a reader never sees half a file";
  EXPECT_EQ(out->Commit(), std::nullopt);
  EXPECT_EQ(Read(path), "line 1\n" + big);
  EXPECT_EQ(Names(), std::vector<std::string>{"events.jsonl"});
}

TEST_F(OutputFileTest, WithoutCommitTheTargetIsUntouchedAndNothingIsLeft) {
  const std::string path = File("record.jsonl");
  std::ofstream(path) << "kept";
  {
    std::string error;
    auto out = OutputFile::Open(path, error);
    ASSERT_TRUE(out) << error;
    out->stream() << "abandoned";
    // The text has reached the temporary file by now, so the destructor at the end of the block
    // has written data to discard.
    out->stream().flush();
  }
  EXPECT_EQ(Read(path), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"record.jsonl"});
}

TEST_F(OutputFileTest, AFullDeviceIsAnError) {
  std::string error;
  auto out = OutputFile::Open("/dev/full", error);
  ASSERT_TRUE(out) << error;
  // This short line only enters the buffer; the device refuses it when Commit drains.
  out->stream() << "{\"event\":\"onGameStart\"}\n";
  EXPECT_EQ(out->Commit(), "cannot write /dev/full: No space left on device");
}

TEST_F(OutputFileTest, ADeviceIsWrittenInPlace) {
  std::string error;
  auto out = OutputFile::Open("/dev/null", error);
  ASSERT_TRUE(out) << error;
  out->stream() << "nothing";
  EXPECT_EQ(out->Commit(), std::nullopt);
  // Had Commit renamed a temporary file over the device, this would be a regular file.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A disk that fills up while the file is written: the size limit makes writes past it fail as a
// full disk would. The old file stays and the half-written one goes.
TEST_F(OutputFileTest, AFileThatCannotBeWrittenWholeIsAnErrorAndLeavesTheOldOne) {
  const std::string path = File("shot.png");
  std::ofstream(path) << "old picture";
  std::string error;
  auto out = OutputFile::Open(path, error);
  ASSERT_TRUE(out) << error;
  // 200000 is three buffers of 65536 plus 3392 bytes. The three full ones, 196608 bytes, are
  // written before the limit is set; the remainder is left for Commit, which then starts beyond
  // 100000 and fails.
  out->stream() << std::string(200000, 'p');
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default this signal ends the process; ignored, it lets write return an error that the
  // buffer can keep.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because an ordinary process could not raise the hard one
  // again.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> failed = out->Commit();
  // The limit covers the whole process, so it is lifted before the expectations, which may write
  // output of their own.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(failed, "cannot write " + path + ": File too large");
  EXPECT_EQ(Read(path), "old picture");
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
}

TEST_F(OutputFileTest, PlacesThatCannotHoldTheFileAreRefusedAtOpen) {
  struct Case {
    std::string path;
    std::string error;
  };
  // The folder is recognised by stat. With the missing parent, stat fails and creating the
  // temporary file is what reports the error, yet the message names the path as it was given.
  const Case cases[] = {
      {dir_.string(), "cannot write " + dir_.string() + ": it is a folder"},
      {File("missing/events.jsonl"), "cannot write " + File("missing/events.jsonl") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(OutputFile::Open(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtTheRealFile) {
  const std::string real = File("real.jsonl"), link = File("link.jsonl");
  std::ofstream(real) << "before";
  fs::create_symlink(real, link);
  std::string error;
  auto out = OutputFile::Open(link, error);
  ASSERT_TRUE(out) << error;
  out->stream() << "after";
  EXPECT_EQ(out->Commit(), std::nullopt);
  // Renaming over the link's own path would have replaced it with a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "after");
}

// Standard output swapped for a while: the test's own output must come back afterwards.
class StandardOutputSwap {
 public:
  // The duplicate keeps the original output open while its number is in use for something else. A
  // negative replacement leaves standard output closed.
  explicit StandardOutputSwap(int replacement) : saved_(dup(STDOUT_FILENO)) {
    // Text still held by stdio must go to the old output before the number changes hands.
    fflush(stdout);
    if (replacement >= 0) {
      dup2(replacement, STDOUT_FILENO);
    } else {
      close(STDOUT_FILENO);
    }
  }
  ~StandardOutputSwap() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST_F(OutputFileTest, StandardOutputReportsItsErrors) {
  {
    const int full = open("/dev/full", O_WRONLY);
    StandardOutputSwap swap(full);
    // Standard output now refers to the device by itself, so this extra descriptor is no longer
    // needed.
    close(full);
    std::string error;
    auto out = OutputFile::Open("-", error);
    ASSERT_TRUE(out) << error;
    out->stream() << "event\n";
    EXPECT_EQ(out->Commit(), "cannot write -: No space left on device");
  }
  {
    StandardOutputSwap swap(-1);
    std::string error;
    // The guard has not run here, so the refusal comes from asking the descriptor itself.
    EXPECT_FALSE(OutputFile::Open("-", error));
    EXPECT_EQ(error, "cannot write to standard output: it is closed");
  }
  const std::string path = File("stdout.txt");
  {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    StandardOutputSwap swap(file);
    close(file);
    std::string error;
    auto out = OutputFile::Open("-", error);
    ASSERT_TRUE(out) << error;
    out->stream() << "event\n";
    EXPECT_EQ(out->Commit(), std::nullopt);
  }
  // Read after the swap has ended; the text is there because Commit drained it to the descriptor.
  EXPECT_EQ(Read(path), "event\n");
}

// A program started with standard output closed would otherwise hand that number to the next
// file it opens, and print into it.
TEST(GuardStandardStreamsTest, AClosedStandardOutputIsNeverReused) {
  // The child closes its own standard output, so the parent's stays open. The guard fills number 1
  // with /dev/null, which pushes the next open to another number, and "-" must still be refused;
  // the child exits with 0 only if both hold.
  EXPECT_EXIT(
      {
        close(STDOUT_FILENO);
        GuardStandardStreams();
        const int next = open("/dev/null", O_RDONLY);
        std::string error;
        const bool refused = !OutputFile::Open("-", error);
        _exit(next != STDOUT_FILENO && refused && error == "cannot write to standard output: it is closed" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
