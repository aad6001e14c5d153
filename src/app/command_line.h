// The snowroll program's command line: the options, their parsing, and how long a run lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/sdk_startup_options.h"

namespace snowroll {

struct AppOptions {
  std::string scene = "snowball";
  bool headless = false;
  std::optional<int> frames;       // stop after this many frames
  std::optional<double> seconds;   // stop after this much game time
  std::optional<double> frameDt;   // fixed frame time; headless default 1/60
  std::string saveDir;             // empty: the default save folder
  std::string dataDir;             // empty: the default data folder
  std::string inputFile;           // scripted pointer input (JSON lines)
  std::string eventsFile;          // game events as JSON lines; "-" is stdout
  std::string recordFile;          // what the player did, in the input script format
  std::string audioFile;           // what a headless run heard, as a WAV file
  std::string screenshotFile;      // write a PNG and exit
  double screenshotAt = 0.0;       // game seconds
  std::optional<float> dpi;
  std::optional<uint32_t> seed;    // the random generator's seed; headless default is fixed
  std::optional<std::string> statsFile;  // frame statistics at exit: "" prints a table, else JSON to the file
  std::string language;            // a supported language code for this run; empty: the stored choice
  bool debug = false;              // the debug switches and overlay
  bool autoplay = false;           // the autopilot plays
  std::optional<int> level;        // start at this level (stored as progress)
  Brisk::SdkStartupOptions sdk;    // --ads and --consent
  bool help = false;
  bool version = false;
};

// The shortest fixed frame time: below it the clock would hardly move (1e-300 never gets anywhere).
inline constexpr double kMinFrameDt = 0.0001;
// The frame time of a headless run without --frame-dt.
inline constexpr double kHeadlessFrameDt = 1.0 / 60.0;

// Parses argv; on a bad flag or value returns nothing and sets `error` to a one-line message.
// Numbers are read strictly (no leading spaces, signs, hexadecimal or trailing text), a value
// never starts with "--" (that is the next option), and a screenshot the run would end before
// is refused.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// When a headless run ends if neither --frames nor --seconds says, on the unscaled clock (scripts
// run on it, so a paused game still receives taps): one second after the last event of its input
// script (so the last tap has its effect), 10 s without a script, and never before its screenshot.
double HeadlessStopTime(const AppOptions& options, std::optional<double> lastScriptEvent);

std::string UsageText();

}  // namespace snowroll
