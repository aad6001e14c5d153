/*
 * Turns the program's arguments into an AppOptions and works out when a headless run ends. Each
 * option with a value maps to a setter that checks the text and stores it straight into its field,
 * while plain switches and --stats are handled in the loop itself. Parsing stops at the first
 * problem and returns only the message. Rules that join several options are checked after the
 * loop, so the order of the arguments does not matter to them. The stop time is then computed from
 * the finished options.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "toolkit/localisation/language.h"

namespace snowroll {
namespace {

// Without --frames or --seconds a headless run lasts until its script has played out and one more
// second has passed, or this long without a script.
constexpr double kHeadlessTail = 1.0;
constexpr double kHeadlessDefault = 10.0;

// The whole text as one number and nothing else: std::stod would take " 5" and "0x10".
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  // Stops at the first character that cannot belong to the number: "5 " leaves stop one short of
  // end and is refused. A value out of range, such as 1e400, comes back as an error code. For
  // double, "nan" and "inf" do parse, so callers must test for them.
  auto [stop, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && stop == end;
}

// Stream formatting drops trailing zeros, so messages say "5 s" and "0.5 s" where std::to_string
// would give "5.000000".
std::string Seconds(double s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

}  // namespace

// Nothing ties this text to the parser: a new option, default or limit has to be changed here by
// hand as well.
std::string UsageText() {
  return R"(snowroll - roll a snowball down the mountain

usage: snowroll [options]

  --scene NAME          scene to load from data/scenes/ (default snowball)
  --headless            run without a window (no display needed)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --frame-dt SECONDS    fixed frame time, at least 0.0001 (default 1/60 when headless; the display's pace otherwise)
  --save-dir DIR        folder of the saved game (default $XDG_DATA_HOME/snowroll or ~/.local/share/snowroll)
  --data-dir DIR        folder of the game's data (default: the data folder beside the program)
  --input FILE          scripted pointer input, JSON lines: {"time":0.5,"type":"press","x":270,"y":480}
                        (screen pixels from the bottom left: the rendering resolution, 405 x 720 in
                        the snowball scene, while a screenshot is window-sized, 540 x 960)
  --record FILE         write what the player did, in the --input format
  --audio FILE          write what a headless run heard as a WAV file (stereo, 16-bit)
  --events FILE         write game events as JSON lines ("-" for standard output)
  --screenshot FILE     write a PNG of the screen at --at seconds and exit
  --at SECONDS          game time of the screenshot (default 0)
  --dpi N               screen dots per inch (overrides what the display reports)
  --seed N              seed of the game's random draws, 0 to 4294967295 (headless runs use a fixed one otherwise)
  --lang CODE           play in this language for one run (en, fr, ru)
  --level N             start at level N (from 1); the progress is stored as usual
  --autoplay            the autopilot plays, through the same stick a finger drives
  --ads ANSWER          how the local ad service answers: watch, refuse, fail or none (default watch)
  --consent ANSWER      how the first launch's consent pop-up is answered: accept, refuse or ask (default ask)
  --debug               show the debug switches and overlay
  --stats [FILE]        frame statistics at exit per phase of the frame (JSON into FILE; F3 shows them in the window)
  --version             print the version and exit
  --help                this text
)";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  // Each setter takes the value and returns what was expected instead, or nothing when it is good.
  using Setter = std::function<std::optional<std::string>(const std::string&)>;
  // The setters keep references to the fields they fill, so everything they point at must be
  // declared before the table below and must not move while it is in use.
  auto text = [](std::string& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      if (v.empty()) return "a non-empty text";
      field = v;
      return std::nullopt;
    });
  };
  auto folder = [](std::string& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      // With an error code is_directory answers false on a failure instead of throwing, so an
      // unreadable path is refused like a missing one.
      std::error_code ec;
      if (v.empty() || !std::filesystem::is_directory(v, ec)) return "an existing folder";
      field = v;
      return std::nullopt;
    });
  };
  auto count = [](std::optional<int>& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      int n = 0;
      if (!ParseNumber(v, n) || n < 0) return "a whole number from 0";
      field = n;
      return std::nullopt;
    });
  };
  // Works for optional fields of double or float. With allowMin the lower bound itself is good, as
  // for --frame-dt 0.0001; without it the value must be greater, so --dpi 0 is refused.
  auto number = [](auto& field, double min, bool allowMin, const char* expected) {
    return Setter([&field, min, allowMin, expected](const std::string& v) -> std::optional<std::string> {
      double d = 0;
      // The finite test is needed beside the range test: NaN compares false with everything and
      // would pass d < min, and infinity is above any minimum.
      if (!ParseNumber(v, d) || !std::isfinite(d) || d < min || (!allowMin && d == min)) return expected;
      field = static_cast<std::remove_reference_t<decltype(*field)>>(d);
      return std::nullopt;
    });
  };
  auto seed = [](std::optional<uint32_t>& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      uint32_t n = 0;
      // Parsing into an unsigned 32-bit number does the range check: "-1" has a sign it does not
      // accept and 4294967296 does not fit.
      if (!ParseNumber(v, n)) return "a whole number from 0 to 4294967295";
      field = n;
      return std::nullopt;
    });
  };
  auto language = [](std::string& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      if (!UniLocalisation::IsGameLanguageCode(v)) return "one of " + UniLocalisation::GameLanguageCodesText();
      field = v;
      return std::nullopt;
    });
  };
  auto level = [](std::optional<int>& field) {
    return Setter([&field](const std::string& v) -> std::optional<std::string> {
      int n = 0;
      if (!ParseNumber(v, n) || n < 1) return "a level number from 1";
      field = n;
      return std::nullopt;
    });
  };
  std::string ads = "watch", consent = "ask";
  // Kept optional apart from the plain screenshotAt, so that an explicit "--at 0" can be told from
  // no --at at all.
  std::optional<double> at;
  const std::map<std::string, Setter> withValue = {
      {"--scene", text(o.scene)},
      {"--frames", count(o.frames)},
      {"--seconds", number(o.seconds, 0.0, true, "seconds from 0")},
      {"--frame-dt", number(o.frameDt, kMinFrameDt, true, "seconds from 0.0001")},
      {"--save-dir", text(o.saveDir)},
      {"--data-dir", folder(o.dataDir)},
      {"--input", text(o.inputFile)},
      {"--record", text(o.recordFile)},
      {"--audio", text(o.audioFile)},
      {"--events", text(o.eventsFile)},
      {"--screenshot", text(o.screenshotFile)},
      {"--at", number(at, 0.0, true, "seconds from 0")},
      {"--dpi", number(o.dpi, 0.0, false, "a number above 0")},
      {"--seed", seed(o.seed)},
      {"--lang", language(o.language)},
      {"--level", level(o.level)},
      {"--ads", text(ads)},
      {"--consent", text(consent)},
  };
  // A repeated option simply runs its setter again, so the last value wins.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Parsing goes on after --help and --version, so a bad option later in the line still ends in
    // an error.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    if (arg == "--headless") {
      o.headless = true;
      continue;
    }
    if (arg == "--debug" || arg == "--autoplay") {
      (arg == "--debug" ? o.debug : o.autoplay) = true;
      continue;
    }
    if (arg == "--stats") {  // the file is optional
      // Takes the next argument as the file unless it starts with "--". In "--stats --headless"
      // the file is the empty string and --headless is read on the next turn.
      o.statsFile = i + 1 < args.size() && !args[i + 1].starts_with("--") ? args[++i] : std::string();
      continue;
    }
    auto it = withValue.find(arg);
    if (it == withValue.end()) {
      error = "unknown option '" + arg + "' (see --help)";
      return std::nullopt;
    }
    // "--scene --headless" is a forgotten value, not a scene named "--headless".
    if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
      error = "option " + arg + " needs a value";
      return std::nullopt;
    }
    // A single dash gets this far: "-" is a usable value for --events, and "-3" is left for the
    // setter to refuse with its own message.
    const std::string& value = args[++i];
    // A returned text means failure and names what was expected; the setter has then left its
    // field alone.
    if (auto expected = it->second(value)) {
      error = "bad value '" + value + "' for " + arg + " (expected " + *expected + ")";
      return std::nullopt;
    }
  }
  std::string sdkError;
  // Read after the loop because both words are parsed together; the defaults go through the same
  // call when neither option was given.
  if (auto sdk = Brisk::SdkStartupOptions::Parse(ads, consent, sdkError)) {
    o.sdk = *sdk;
  } else {
    error = sdkError;
    return std::nullopt;
  }
  // In a window the sound goes to the speakers; only a headless run renders it into memory.
  if (!o.audioFile.empty() && !o.headless) {
    error = "--audio needs --headless";
    return std::nullopt;
  }
  if (at) o.screenshotAt = *at;
  if (at && o.screenshotFile.empty()) {
    error = "--at needs --screenshot";
    return std::nullopt;
  }
  // A screenshot after the end of the run would never be taken. The length of a --frames run is
  // known when its frame time is fixed (headless, or --frame-dt).
  if (!o.screenshotFile.empty()) {
    std::optional<double> end = o.seconds;
    // --seconds takes precedence over --frames here. Otherwise 5 frames of 0.1 s end at 0.5 s, and
    // 60 headless frames without --frame-dt at 1 s. A windowed run with no fixed frame time leaves
    // the end unknown, and the check is skipped.
    if (!end && o.frames && (o.headless || o.frameDt)) end = *o.frames * o.frameDt.value_or(kHeadlessFrameDt);
    // The small margin absorbs rounding in the product, so a screenshot exactly at the end is
    // accepted.
    if (end && o.screenshotAt > *end + 1e-9) {
      error = "the screenshot at " + Seconds(o.screenshotAt) + " would come after the end of the run at " +
              Seconds(*end);
      return std::nullopt;
    }
  }
  return o;
}

double HeadlessStopTime(const AppOptions& options, std::optional<double> lastScriptEvent) {
  const double end = lastScriptEvent ? *lastScriptEvent + kHeadlessTail : kHeadlessDefault;
  // A script whose last event is at 3.5 s gives 4.5 s; a screenshot at 7 s moves that to 7 s,
  // while one at 2 s changes nothing. An event at time 0 still counts as a script and gives 1 s.
  return options.screenshotFile.empty() ? end : std::max(end, options.screenshotAt);
}

}  // namespace snowroll
