/*
 * Turns each call into one JSON line and appends it to a file whose path is fixed at construction.
 * Write builds the whole line before it takes the lock, so threads wait for each other only during
 * file access. An empty path is the off switch: Write then returns at once. A line that fails to
 * be written is not retried.
 */
#include "platform/services/service_outbox.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

std::string UtcTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

ServiceOutbox::ServiceOutbox(const std::string& saveFolder) {
  if (saveFolder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(saveFolder, ec);
  path_ = (std::filesystem::path(saveFolder) / kFileName).string();
}

void ServiceOutbox::Write(std::string_view service, std::string_view call, nlohmann::ordered_json fields) {
  if (path_.empty()) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // Taken before the lock, so lines from two threads can land slightly out of time order.
  line["time"] = UtcTimestamp();
  line["service"] = service;
  line["call"] = call;
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  // Invalid UTF-8 from outside data is replaced rather than thrown.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  // Opened per line: the file can be deleted or rotated by hand while the game runs.
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as well. It stands
  // first in the condition so that the file is closed even after a failed write.
  if (file) ok = (std::fclose(file) == 0) && ok;
  if (!ok && !warned_) {
    warned_ = true;
    Debug::LogWarning("ServiceOutbox : Write : cannot write the outbox file " + path_);
  }
}

}  // namespace engine
