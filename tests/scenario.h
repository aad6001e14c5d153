// Running the real program in scenario tests: headless, with a private save folder, reading back
// the game events it wrote.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

struct Run {
  int exitCode = -1;
  std::vector<nlohmann::json> events;  // every line but the summary
  nlohmann::json summary;
  std::string output;                  // standard output and error

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.value("event", ""));
    return names;
  }
};

inline std::string DataDir() { return std::getenv("SNOWROLL_DATA_DIR"); }

// Runs `snowroll <args> --events <file>` and parses what it wrote.
inline Run RunGame(const std::string& args, const std::filesystem::path& workDir) {
  namespace fs = std::filesystem;
  fs::create_directories(workDir);
  const fs::path eventsFile = workDir / "events.jsonl";
  const fs::path outFile = workDir / "output.txt";
  fs::remove(eventsFile);
  std::string command = std::string(std::getenv("SNOWROLL_BIN")) + " " + args + " --events '" + eventsFile.string() +
                        "' > '" + outFile.string() + "' 2>&1";
  // Under the address sanitizer, the whole program keeps its memory checks but not the leak scan
  // at exit: that scan stops every thread while the audio mixer and the SDK's workers wind down,
  // and now and then ends the process with code 1 and no report. Leaks are checked by the unit
  // tests, which build the same systems.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    command = "ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0' " + command;
  }
  Run run;
  int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(outFile);
  run.output.assign(std::istreambuf_iterator<char>(out), {});
  std::ifstream in(eventsFile);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.contains("summary")) run.summary = j["summary"];
    else run.events.push_back(j);
  }
  return run;
}

}  // namespace scenario
