#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace snowroll {
namespace {

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out);
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string UsageText() {
  return R"(snowroll - roll a snowball down the mountain

usage: snowroll [options]

  --scene NAME          scene to load from data/scenes/ (default hub_demo)
  --headless            run without a window (no display needed)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --frame-dt SECONDS    fixed frame time (default 1/60 when headless; the display's pace otherwise)
  --save-dir DIR        folder of the saved game (default $XDG_DATA_HOME/snowroll or ~/.local/share/snowroll)
  --data-dir DIR        folder of the game's data (default: the data folder beside the program)
  --input FILE          scripted pointer input, JSON lines: {"time":0.5,"type":"press","x":270,"y":480}
  --record FILE         write what the player did, in the --input format
  --events FILE         write game events as JSON lines ("-" for standard output)
  --screenshot FILE     write a PNG of the screen at --at seconds and exit
  --at SECONDS          game time of the screenshot (default 0)
  --dpi N               screen dots per inch (overrides what the display reports)
  --seed N              seed of the game's random draws (headless runs use a fixed one otherwise)
  --version             print the version and exit
  --help                this text
)";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  using Setter = std::function<bool(const std::string&)>;
  auto text = [](std::string& field) { return Setter([&field](const std::string& v) { field = v; return !v.empty(); }); };
  auto positiveInt = [](std::optional<int>& field) {
    return Setter([&field](const std::string& v) {
      int n = 0;
      if (!ParseInt(v, n) || n < 0) return false;
      field = n;
      return true;
    });
  };
  auto positiveDouble = [](auto& field, bool allowZero) {
    return Setter([&field, allowZero](const std::string& v) {
      double d = 0;
      if (!ParseDouble(v, d) || d < 0 || (!allowZero && d == 0)) return false;
      field = static_cast<std::remove_reference_t<decltype(*&field)>>(d);
      return true;
    });
  };
  auto seed = [](std::optional<uint32_t>& field) {
    return Setter([&field](const std::string& v) {
      uint32_t n = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return false;
      field = n;
      return true;
    });
  };
  std::optional<double> at;
  const std::map<std::string, Setter> withValue = {
      {"--scene", text(o.scene)},
      {"--frames", positiveInt(o.frames)},
      {"--seconds", positiveDouble(o.seconds, true)},
      {"--frame-dt", positiveDouble(o.frameDt, false)},
      {"--save-dir", text(o.saveDir)},
      {"--data-dir", text(o.dataDir)},
      {"--input", text(o.inputFile)},
      {"--record", text(o.recordFile)},
      {"--events", text(o.eventsFile)},
      {"--screenshot", text(o.screenshotFile)},
      {"--at", positiveDouble(at, true)},
      {"--dpi", positiveDouble(o.dpi, true)},
      {"--seed", seed(o.seed)},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
    auto it = withValue.find(arg);
    if (it == withValue.end()) {
      error = "unknown option '" + arg + "' (see --help)";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "option " + arg + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (!it->second(value)) {
      error = "bad value '" + value + "' for " + arg;
      return std::nullopt;
    }
  }
  if (at) o.screenshotAt = *at;
  if (at && o.screenshotFile.empty()) {
    error = "--at needs --screenshot";
    return std::nullopt;
  }
  return o;
}

}  // namespace snowroll
