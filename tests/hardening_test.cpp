// The program at its edges, run for real: outputs that cannot be written, screenshots that never
// come, input scripts that cannot be played, and two copies started together on one save folder.
// Each used to end with exit code 0 (or lose the save) while something had gone wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("snowroll_hardening_" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Result {
  int exitCode = -1;
  std::string output;  // standard error, and standard output unless redirected
};

// Runs `[environment] snowroll <args>` headless with a private save folder; `redirect` replaces
// the default of sending both streams to a file.
Result RunProgram(const std::string& args, const fs::path& dir, const std::string& environment = "",
           const std::string& redirect = "") {
  const fs::path out = dir / "output.txt";
  const std::string command = environment + " '" + std::string(std::getenv("SNOWROLL_BIN")) + "' --headless --save-dir '" +
                              (dir / "save").string() + "' " + args + " " +
                              (redirect.empty() ? "> '" + out.string() + "' 2>&1" : redirect + " 2> '" + out.string() + "'");
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out)};
}

std::string HubScript() { return "'" + scenario::DataDir() + "/input/hub_demo.jsonl'"; }

// Whatever went wrong, no half-written file is left beside the outputs.
void ExpectNoTemporaryFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST(HardeningScenario, AnOutputThatCannotBeWrittenIsAnError) {
  const std::string full = "cannot write /dev/full: No space left on device";
  const std::pair<std::string, std::string> cases[] = {
      {"--frames 30 --events /dev/full", full},
      {"--input " + HubScript() + " --record /dev/full", full},
      {"--frames 2 --screenshot /dev/full", full},
  };
  for (const auto& [args, message] : cases) {
    const fs::path dir = WorkDir("full");
    const Result run = RunProgram(args, dir);
    EXPECT_EQ(run.exitCode, 1) << args << "\n" << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos) << args << "\n" << run.output;
  }
}

TEST(HardeningScenario, EventsToAClosedStandardOutputAreAnError) {
  const fs::path dir = WorkDir("closed");
  const Result run = RunProgram("--frames 30 --events -", dir, "", ">&-");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("standard output"), std::string::npos) << run.output;
}

TEST(HardeningScenario, OutputsAppearWholeUnderTheirNames) {
  const fs::path dir = WorkDir("whole");
  const Result run = RunProgram("--input " + HubScript() + " --events '" + (dir / "events.jsonl").string() + "' --record '" +
                             (dir / "record.jsonl").string() + "' --screenshot '" + (dir / "shot.png").string() +
                             "' --at 4.5",
                         dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string events = ReadText(dir / "events.jsonl");
  EXPECT_NE(events.find("{\"summary\":"), std::string::npos) << "the closing line is there";
  EXPECT_NE(ReadText(dir / "record.jsonl").find("\"type\":\"release\""), std::string::npos);
  const std::string png = ReadText(dir / "shot.png");
  ASSERT_GT(png.size(), 12u);
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "the picture ends with its last chunk";
  ExpectNoTemporaryFiles(dir);
}

TEST(HardeningScenario, AScreenshotThatIsNeverTakenIsAnError) {
  const fs::path dir = WorkDir("never");
  const std::string shot = "'" + (dir / "shot.png").string() + "'";
  // Refused before it starts: the run would end first.
  Result run = RunProgram("--seconds 1 --at 5 --screenshot " + shot, dir);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("would come after the end of the run"), std::string::npos) << run.output;
  // Nothing to draw with: no GL library to be found.
  run = RunProgram("--frames 5 --screenshot " + shot, dir, "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("screenshot"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

// A headless run stops after 10 s by itself; a screenshot asked for later keeps it going.
TEST(HardeningScenario, AScreenshotAfterTheUsualEndExtendsTheRun) {
  const fs::path dir = WorkDir("late");
  const Result run = RunProgram("--screenshot '" + (dir / "shot.png").string() + "' --at 12 --events '" +
                             (dir / "events.jsonl").string() + "'",
                         dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
  std::ifstream events(dir / "events.jsonl");
  nlohmann::json summary;
  for (std::string line; std::getline(events, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("summary")) summary = j["summary"];
  }
  ASSERT_TRUE(summary.is_object());
  EXPECT_GE(summary["time"].get<double>(), 12.0);
}

TEST(HardeningScenario, AnInputScriptThatCannotBePlayedIsRefused) {
  const fs::path dir = WorkDir("script");
  std::ofstream(dir / "bad.jsonl") << "oops\n{\"time\": -1}\n";
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "missing.jsonl").string(), "No such file or directory"},
      {dir.string(), "is a folder"},
      {(dir / "bad.jsonl").string(), "has no usable line"},
      {"/dev/zero", "is larger than 64 MiB"},
  };
  for (const auto& [script, message] : cases) {
    const Result run = RunProgram("--input '" + script + "'", dir);
    EXPECT_EQ(run.exitCode, 2) << script << "\n" << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos) << script << "\n" << run.output;
  }
}

// Started together on an empty save folder, one copy used to move the other's new file aside as
// "another program's database", or run on memory only and lose its progress at exit. The second
// copy now waits for the first to close, then saves too.
TEST(HardeningScenario, TwoCopiesStartedTogetherOnAnEmptyFolderBothSave) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dir = WorkDir("pair");
    const fs::path save = dir / "save";
    const std::string one = "'" + std::string(std::getenv("SNOWROLL_BIN")) + "' --headless --frames 30 --save-dir '" +
                            save.string() + "'";
    const std::string command = "(" + one + " > '" + (dir / "a.txt").string() + "' 2>&1; echo $? > '" +
                                (dir / "a.code").string() + "') & (" + one + " > '" + (dir / "b.txt").string() +
                                "' 2>&1; echo $? > '" + (dir / "b.code").string() + "') & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* copy : {"a", "b"}) {
      const std::string output = ReadText(dir / (std::string(copy) + ".txt"));
      EXPECT_EQ(ReadText(dir / (std::string(copy) + ".code")), "0\n") << copy << ": " << output;
      EXPECT_EQ(output.find("memory only"), std::string::npos) << copy << ": " << output;
      EXPECT_EQ(output.find("not be saved"), std::string::npos) << copy << ": " << output;
      EXPECT_EQ(output.find("moved it to"), std::string::npos) << copy << ": " << output;
    }
    for (const auto& entry : fs::directory_iterator(save)) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
