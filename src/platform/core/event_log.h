// The game's public record: named events with named fields, from any component.
//
//   engine::EventLog::Record("doorCrossed", {{"operation", "x"}, {"value", 3}});
//
// Each record is stamped with the frame and the game time and handed to every sink (the program
// writes them to --events as JSON lines; tests capture them). Without a sink, Record costs one
// check. Names stay stable once they exist: scenario tests and tools read them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/event.h"

namespace engine {

// A field's value: a flag, a whole number, a number or a text.
class EventValue {
 public:
  EventValue(bool v) : v_(v) {}
  EventValue(int v) : v_(static_cast<int64_t>(v)) {}
  EventValue(int64_t v) : v_(v) {}
  EventValue(float v) : v_(static_cast<double>(v)) {}
  EventValue(double v) : v_(v) {}
  EventValue(const char* v) : v_(std::string(v)) {}
  EventValue(std::string_view v) : v_(std::string(v)) {}
  EventValue(std::string v) : v_(std::move(v)) {}

  const std::variant<bool, int64_t, double, std::string>& value() const { return v_; }
  friend bool operator==(const EventValue&, const EventValue&) = default;

 private:
  std::variant<bool, int64_t, double, std::string> v_;
};

struct EventField {
  std::string name;
  EventValue value;
  friend bool operator==(const EventField&, const EventField&) = default;
};

struct EventRecord {
  int frame = 0;
  double time = 0;  // game seconds, rounded to 0.1 ms
  std::string event;
  std::vector<EventField> fields;

  // The value of a field, or null.
  const EventValue* Find(std::string_view field) const;
  // One JSON object: {"frame":..,"time":..,"event":..,<fields in order>}.
  std::string ToJson() const;
};

class EventLog {
 public:
  static void Record(std::string_view event, std::initializer_list<EventField> fields = {});
  static void Record(std::string_view event, std::vector<EventField> fields);
  // True when some sink listens (callers may skip building costly fields otherwise).
  static bool Enabled() { return onRecord.HasSubscribers(); }

  // Every record, as it is made.
  static inline ClassWideEvent<const EventRecord&> onRecord;
};

// Keeps every record made while it lives: the usual sink of a test.
class EventCapture {
 public:
  EventCapture();
  std::vector<EventRecord> records;

  int Count(std::string_view event) const;
  // The names of the records, in order (handy for comparing sequences).
  std::vector<std::string> Names() const;
  const EventRecord* Last(std::string_view event) const;

 private:
  Subscription subscription_;
};

}  // namespace engine
