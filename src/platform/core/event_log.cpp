/*
 * Stamps named events with frame and time and passes them to whoever subscribes to the shared
 * onRecord event. Both Record overloads end in the vector one, which builds the record and invokes
 * the sinks; EventCapture is such a sink, storing copies that its queries then scan.
 */
#include "platform/core/event_log.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/time.h"

namespace engine {

const EventValue* EventRecord::Find(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f.value;
  }
  return nullptr;
}

std::string EventRecord::ToJson() const {
  nlohmann::ordered_json line;
  line["frame"] = frame;
  line["time"] = time;
  line["event"] = event;
  for (const auto& f : fields) {
    std::visit([&](const auto& v) { line[f.name] = v; }, f.value.value());
  }
  // The replace handler swaps invalid UTF-8 for the replacement character, where the default
  // handler would throw.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventLog::Record(std::string_view event, std::initializer_list<EventField> fields) {
  if (!Enabled()) return;
  Record(event, std::vector<EventField>(fields));
}

void EventLog::Record(std::string_view event, std::vector<EventField> fields) {
  if (!Enabled()) return;
  EventRecord record;
  record.frame = Time::frameCount();
  // Rounds to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346.
  record.time = std::round(static_cast<double>(Time::time()) * 10000.0) / 10000.0;
  record.event = std::string(event);
  record.fields = std::move(fields);
  onRecord.Invoke(record);
}

EventCapture::EventCapture()
    : subscription_(EventLog::onRecord.Subscribe([this](const EventRecord& r) { records.push_back(r); })) {}

int EventCapture::Count(std::string_view event) const {
  int n = 0;
  for (const auto& r : records) n += r.event == event;
  return n;
}

std::vector<std::string> EventCapture::Names() const {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.event);
  return names;
}

// Scans from the back, so the newest match is found first; null when none matches.
const EventRecord* EventCapture::Last(std::string_view event) const {
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (it->event == event) return &*it;
  }
  return nullptr;
}

}  // namespace engine
