#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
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
  out.time = time->get<double>();
  if (!std::isfinite(out.time) || out.time < 0) return "\"time\" must be a finite number of at least 0";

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
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    TimedInputEvent event;
    std::string error = ParseLine(line, event);
    if (error.empty()) {
      script.events.push_back(event);
    } else {
      script.errors.push_back("line " + std::to_string(number) + " : " + error);
      Debug::LogWarning("InputScript : Parse : " + std::string(origin) + " : " + script.errors.back());
    }
  }
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
  return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Debug::LogError("InputScript : LoadFile : cannot read " + path);
    return {};
  }
  std::stringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path);
}

InputRecorder::InputRecorder(std::ostream& out) : out_(&out) {}
InputRecorder::InputRecorder(std::unique_ptr<std::ostream> owned) : owned_(std::move(owned)), out_(owned_.get()) {}
InputRecorder::~InputRecorder() = default;

std::unique_ptr<InputRecorder> InputRecorder::OpenFile(const std::string& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!*file) {
    Debug::LogError("InputRecorder : OpenFile : cannot create " + path);
    return nullptr;
  }
  return std::unique_ptr<InputRecorder>(new InputRecorder(std::move(file)));
}

std::string InputRecorder::Format(double time, const InputEvent& event) {
  // Keys are written in a fixed order so recordings diff cleanly.
  std::string out = "{\"time\":" + json(time).dump() + ",\"type\":\"" + TypeName(event.type) + "\"";
  if (event.device == InputEvent::EDevice::Key) return out + ",\"key\":" + std::to_string(event.id) + "}";
  out += ",\"x\":" + json(event.position.x).dump() + ",\"y\":" + json(event.position.y).dump();
  if (event.device == InputEvent::EDevice::Finger) {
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
