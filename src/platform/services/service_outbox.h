// The outbox: everything the local service stand-ins would send leaves the game as one JSON line
// in "analytics-outbox.jsonl" in the save folder, so a developer sees exactly what would reach
// each service and when.
//
// A line is {"time": UTC ISO-8601 with milliseconds, "service": ..., "call": ..., then the call's
// own fields in the order given}. Lines are appended and flushed one by one under a lock, so
// stand-ins may write from worker threads and a killed game keeps every finished line.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class ServiceOutbox {
 public:
  static constexpr std::string_view kFileName = "analytics-outbox.jsonl";

  // Appends to kFileName inside `saveFolder`, creating the folder. An empty folder, or one that
  // cannot be written, keeps nothing (logged once).
  explicit ServiceOutbox(const std::string& saveFolder);

  void Write(std::string_view service, std::string_view call, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

  // Empty when nothing is kept.
  const std::string& filePath() const { return path_; }

 private:
  std::mutex mutex_;
  std::string path_;
  bool warned_ = false;
};

}  // namespace engine
