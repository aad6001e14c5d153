/*
 * Turns lines of JSON into input events ordered by time, and writes events back out in the same
 * form. LoadFile reads the bytes and hands them to Parse, which passes each line that is not blank
 * to ParseLine and sorts the accepted events. ParseLine returns the reason for a refusal, so an
 * empty string means success. Format is its counterpart: a field renamed or left out on one side
 * has to change on the other, or recordings stop replaying.
 */
#include "platform/input/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/input_axes.h"

namespace engine {
namespace {

using nlohmann::json;

// Window coordinates beyond this are typing mistakes, not drags off the edge.
constexpr double kMaxCoordinate = 1e6;
constexpr int64_t kMaxFingerId = 1 << 20;

const char* TypeName(InputEvent::EType type) {
  switch (type) {
    case InputEvent::EType::Press: return "press";
    case InputEvent::EType::Move: return "move";
    case InputEvent::EType::Release: return "release";
    case InputEvent::EType::Cancel: return "cancel";
  }
  return "";
}

// Compares with TypeName so that reading and writing share one spelling. A new type needs a place
// in this list too, or its recorded lines are refused.
bool ParseType(const std::string& text, InputEvent::EType& out) {
  for (auto t : {InputEvent::EType::Press, InputEvent::EType::Move, InputEvent::EType::Release,
                 InputEvent::EType::Cancel}) {
    if (text == TypeName(t)) {
      out = t;
      return true;
    }
  }
  return false;
}

// May leave an out-of-range value in `out`, so `out` counts only when the result is true. 1.5 and
// 1.0 are both refused, being stored as floating point. A number above INT64_MAX wraps to a
// negative one, which the callers' lower bounds of 0 or 1 refuse.
bool IntegerIn(const json& value, int64_t lo, int64_t hi, int64_t& out) {
  if (!value.is_number_integer()) return false;
  out = value.get<int64_t>();
  return out >= lo && out <= hi;
}

// The event of one line, or the reason it is refused.
std::string ParseLine(const std::string& line, TimedInputEvent& out) {
  json doc = json::parse(line, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "not a JSON object";

  auto time = doc.find("time");
  if (time == doc.end() || !time->is_number()) return "\"time\" must be a number";
  // Stored before it is checked; Parse drops the half-filled event when a reason comes back.
  out.time = time->get<double>();
  if (!std::isfinite(out.time) || out.time < 0) return "\"time\" must be a finite number of at least 0";
  if (out.time > InputScript::kMaxTime) return "\"time\" must be at most 86400 seconds (a day)";

  auto type = doc.find("type");
  if (type == doc.end() || !type->is_string() || !ParseType(type->get<std::string>(), out.event.type)) {
    return "\"type\" must be \"press\", \"move\", \"release\" or \"cancel\"";
  }

  if (auto key = doc.find("key"); key != doc.end()) {
    out.event.device = InputEvent::EDevice::Key;
    std::optional<InputControl> control;
    int64_t code = 0;
    if (key->is_string()) control = ParseInputControl(key->get<std::string>());
    if (IntegerIn(*key, 1, INT32_MAX, code)) control = InputControl{InputControl::EKind::Key, static_cast<int>(code)};
    // ParseInputControl also knows mouse buttons, so "mouse 2" gets this far and is refused by its
    // kind.
    if (!control || control->kind != InputControl::EKind::Key) return "\"key\" must be a key code or a key name";
    if (out.event.type == InputEvent::EType::Move) return "a key cannot move";
    out.event.id = control->code;
    return "";
  }

  auto x = doc.find("x");
  auto y = doc.find("y");
  if (x == doc.end() || y == doc.end() || !x->is_number() || !y->is_number()) {
    return "\"x\" and \"y\" must be numbers";
  }
  // Checked as doubles, before the narrowing. Up to the limit of 1e6 a float still holds whole
  // pixels exactly.
  double px = x->get<double>(), py = y->get<double>();
  if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > kMaxCoordinate || std::fabs(py) > kMaxCoordinate) {
    return "\"x\" and \"y\" must be finite window coordinates";
  }
  out.event.position = Vector2(static_cast<float>(px), static_cast<float>(py));

  auto id = doc.find("id");
  auto button = doc.find("button");
  if (id != doc.end() && button != doc.end()) return "a line is either a finger (\"id\") or a mouse button";
  if (id != doc.end()) {
    if (!IntegerIn(*id, 0, kMaxFingerId, out.event.id)) return "\"id\" must be a whole number from 0";
    out.event.device = InputEvent::EDevice::Finger;
    out.event.surface = kScriptTouchSurface;
  } else {
    out.event.device = InputEvent::EDevice::Mouse;
    out.event.id = 0;
    if (button != doc.end() && !IntegerIn(*button, 0, kMouseButtonCount - 1, out.event.id)) {
      return "\"button\" must be a mouse button from 0 to 4";
    }
  }
  return "";
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view origin) {
  InputScript script;
  std::istringstream in{std::string(text)};
  std::string line;
  // Counts blank lines too, so the number in a message matches the one an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    TimedInputEvent event;
    std::string error = ParseLine(line, event);
    if (error.empty()) {
      script.events.push_back(event);
    } else if (++script.badLines <= kMaxListedErrors) {
      // The counter has already gone up here, so the 20th bad line is still listed and the 21st is
      // only counted.
      script.errors.push_back("line " + std::to_string(number) + " : " + error);
      Debug::LogWarning("InputScript : Parse : " + std::string(origin) + " : " + script.errors.back());
    }
  }
  if (script.badLines > kMaxListedErrors) {
    Debug::LogWarning("InputScript : Parse : " + std::string(origin) + " : " +
                      std::to_string(script.badLines - kMaxListedErrors) + " more bad lines skipped");
  }
  // Stability matters for a press and a release with equal times: swapped, the release would come
  // before its press.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
  return script;
}

std::optional<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
  // Read by hand: an ifstream opens a folder without complaint and reads /dev/zero forever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the input script " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = "the input script " + path + " is a folder";
    return std::nullopt;
  }
  std::string text;
  char chunk[1 << 16];
  int readError = 0;
  // A file of exactly the limit stays in the loop until read returns 0 and is accepted; one byte
  // more ends the loop. The text overshoots by at most one chunk of 64 KiB. An interrupted read
  // (EINTR) matches no branch and is tried again.
  while (text.size() <= kMaxFileBytes) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Saved at once, since close may change errno.
      readError = errno;
      break;
    }
  }
  close(fd);
  if (readError != 0) {
    error = "cannot read the input script " + path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  if (text.size() > kMaxFileBytes) {
    error = "the input script " + path + " is larger than 64 MiB";
    return std::nullopt;
  }
  InputScript script = Parse(text, path);
  // A bad line count above 0 guarantees that errors has a first entry to quote. An empty file has
  // no bad lines and passes.
  if (script.events.empty() && script.badLines > 0) {
    error = "the input script " + path + " has no usable line (" + script.errors.front() +
            (script.badLines > 1 ? ", and " + std::to_string(script.badLines - 1) + " more bad lines)" : ")");
    return std::nullopt;
  }
  return script;
}

InputRecorder::InputRecorder(std::ostream& out) : out_(&out) {}
InputRecorder::~InputRecorder() = default;

std::string InputRecorder::Format(double time, const InputEvent& event) {
  // Keys are written in a fixed order so recordings diff cleanly.
  std::string out = "{\"time\":" + json(time).dump() + ",\"type\":\"" + TypeName(event.type) + "\"";
  if (event.device == InputEvent::EDevice::Key) return out + ",\"key\":" + std::to_string(event.id) + "}";
  // dump writes enough digits to read the same double back, and a float survives the trip through
  // double, so a replay gets the recorded position exactly.
  out += ",\"x\":" + json(event.position.x).dump() + ",\"y\":" + json(event.position.y).dump();
  if (event.device == InputEvent::EDevice::Finger) {
    // Written even when it is 0, because the presence of "id" is what makes ParseLine see a
    // finger. Button 0 can be left out, as it is the default there.
    out += ",\"id\":" + std::to_string(event.id);
  } else if (event.id != 0) {
    out += ",\"button\":" + std::to_string(event.id);
  }
  return out + "}";
}

void InputRecorder::Record(double time, const InputEvent& event) {
  *out_ << Format(time, event) << '\n';
  out_->flush();
}

}  // namespace engine
