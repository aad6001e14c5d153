// The engine log: one line per message, with a level. Tests capture what was logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ELogLevel { Verbose = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
  ELogLevel level;
  std::string text;
};

// The familiar entry points. Lines follow the house format "Class : Method : detail".
struct Debug {
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(ELogLevel level, std::string_view text);

  // Lines below this level are not printed (they are still captured). Default Info.
  static void SetPrintLevel(ELogLevel level);
  static ELogLevel PrintLevel();
};

// While alive, every logged line is also appended to `entries`. Captures nest; the innermost
// one and every outer one see the line. Printing to stderr is silenced while `quiet` is true.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries;

  bool Contains(std::string_view text) const;            // a line equal to text
  bool ContainsPart(std::string_view fragment) const;    // a line containing fragment
  int Count(std::string_view text) const;
  std::vector<std::string> Lines() const;
  void Clear() { entries.clear(); }

 private:
  bool quiet_;
  friend struct Debug;
};

}  // namespace engine
