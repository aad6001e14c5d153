/*
 * Sends each log line to the live captures and, unless silenced, to stderr. The Debug entry points
 * all go through Write, which shares one mutex-guarded state with the LogCapture constructor and
 * destructor that add and remove captures. The query methods of LogCapture then search the entries
 * Write has stored.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  ELogLevel printLevel = ELogLevel::Info;
};

LogState& State() {
  // Built on first use, so logging works even from another file's static initializers.
  static LogState state;
  return state;
}

const char* Prefix(ELogLevel level) {
  switch (level) {
    case ELogLevel::Verbose: return "[verbose] ";
    case ELogLevel::Info: return "";
    case ELogLevel::Warning: return "[warning] ";
    case ELogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Debug::Log(std::string_view text) { Write(ELogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(ELogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(ELogLevel::Error, text); }

void Debug::Write(ELogLevel level, std::string_view text) {
  // Outside services may log from their worker threads, so the sink is locked.
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  bool quiet = false;
  for (LogCapture* c : s.captures) {
    c->entries.push_back({level, std::string(text)});
    // One quiet capture is enough to silence printing, even when an inner capture is not quiet.
    // The level is not consulted here, so a Verbose line is captured though the default Info level
    // keeps it from printing.
    quiet = quiet || c->quiet_;
  }
  if (!quiet && level >= s.printLevel) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void Debug::SetPrintLevel(ELogLevel level) {
  std::lock_guard lock(State().mutex);
  State().printLevel = level;
}

ELogLevel Debug::PrintLevel() {
  std::lock_guard lock(State().mutex);
  return State().printLevel;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& c = State().captures;
  // Removal is by address, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsPart(std::string_view fragment) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text);
  return out;
}

}  // namespace engine
