// The snowroll program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snowroll {

struct AppOptions {
  std::string scene = "hub_demo";
  bool headless = false;
  std::optional<int> frames;       // stop after this many frames
  std::optional<double> seconds;   // stop after this much game time
  std::optional<double> frameDt;   // fixed frame time; headless default 1/60
  std::string saveDir;             // empty: the default save folder
  std::string dataDir;             // empty: the default data folder
  std::string inputFile;           // scripted pointer input (JSON lines)
  std::string eventsFile;          // game events as JSON lines; "-" is stdout
  std::string recordFile;          // what the player did, in the input script format
  std::string screenshotFile;      // write a PNG and exit
  double screenshotAt = 0.0;       // game seconds
  std::optional<float> dpi;
  std::optional<uint32_t> seed;    // the random generator's seed; headless default is fixed
  bool help = false;
  bool version = false;
};

// Parses argv; on a bad flag or value returns nothing and sets `error` to a one-line message.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

}  // namespace snowroll
