/*
 * Turns a JSON table of control names into button and axis bindings, then answers queries by name.
 * Load fills the two maps, with ParseInputControl translating each name into a key code or a mouse
 * button. Button and raw Axis reads are worked out from the snapshot they are given. A smoothed
 * Axis read returns what Update last stored, so Update has to run once per frame, with that
 * frame's time, for the value to move at its set rates.
 */
#include "platform/input/input_axes.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {
namespace {

struct NamedKey {
  std::string_view name;
  int code;
};
constexpr NamedKey kNamedKeys[] = {
    {"space", SDLK_SPACE},          {"return", SDLK_RETURN},         {"enter", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},        {"tab", SDLK_TAB},               {"backspace", SDLK_BACKSPACE},
    {"delete", SDLK_DELETE},        {"left", SDLK_LEFT},             {"right", SDLK_RIGHT},
    {"up", SDLK_UP},                {"down", SDLK_DOWN},             {"left shift", SDLK_LSHIFT},
    {"right shift", SDLK_RSHIFT},   {"left ctrl", SDLK_LCTRL},       {"right ctrl", SDLK_RCTRL},
    {"left alt", SDLK_LALT},        {"right alt", SDLK_RALT},        {"f1", SDLK_F1},
    {"f2", SDLK_F2},                {"f3", SDLK_F3},                 {"f4", SDLK_F4},
    {"f5", SDLK_F5},                {"f6", SDLK_F6},                 {"f7", SDLK_F7},
    {"f8", SDLK_F8},                {"f9", SDLK_F9},                 {"f10", SDLK_F10},
    {"f11", SDLK_F11},              {"f12", SDLK_F12},
};

// The cast is needed because std::tolower is undefined for negative values, which a plain char may
// hold for bytes beyond ASCII.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A bad entry costs only itself: a list of "space" and an unknown name still binds space. A value
// that is not a list gives no controls, so a button made from it is bound but stays idle.
std::vector<InputControl> ParseControls(const nlohmann::json& list, std::string_view origin,
                                        std::string_view owner) {
  std::vector<InputControl> out;
  if (!list.is_array()) {
    Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : '" + std::string(owner) +
                      "' needs a list of control names");
    return out;
  }
  for (const auto& item : list) {
    std::optional<InputControl> control;
    if (item.is_string()) control = ParseInputControl(item.get<std::string>());
    if (control) {
      out.push_back(*control);
    } else {
      Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : unknown control " + item.dump() +
                        " for '" + std::string(owner) + "'");
    }
  }
  return out;
}

// A missing key takes the fallback silently, a wrong one with a warning. Negative rates are
// refused because they would make MoveTowards step away from its target.
float NumberOr(const nlohmann::json& object, const char* key, float fallback, std::string_view origin,
               std::string_view owner) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0) return it->get<float>();
  Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : '" + std::string(owner) + "' " + key +
                    " must be a number of at least 0");
  return fallback;
}

// Landing on a target within one step prevents overshooting: 0.9 towards 1 by 0.3 gives 1, not
// 1.2.
float MoveTowards(float value, float target, float step) {
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

}  // namespace

// The order of the tests settles what digits mean: "5" is the character key, code 53, while "53"
// reaches the number parser at the end and names the same key.
std::optional<InputControl> ParseInputControl(std::string_view name) {
  std::string n = Lower(name);
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
    return InputControl{InputControl::EKind::Key, n[0]};
  }
  for (const auto& k : kNamedKeys) {
    if (k.name == n) return InputControl{InputControl::EKind::Key, k.code};
  }
  if (n.starts_with("mouse ") && n.size() == 7 && n[6] >= '0' && n[6] < '0' + kMouseButtonCount) {
    return InputControl{InputControl::EKind::MouseButton, n[6] - '0'};
  }
  int code = 0;
  auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), code);
  // The whole text must be consumed, so "12abc" is refused, as are 0, negative and overflowing
  // numbers.
  if (error == std::errc() && end == n.data() + n.size() && code > 0) {
    return InputControl{InputControl::EKind::Key, code};
  }
  return std::nullopt;
}

bool InputAxes::Load(std::string_view json, std::string_view origin) {
  // Clearing comes before parsing, so a failed load leaves no old bindings behind, and names
  // already warned about can be reported again.
  buttons_.clear();
  axes_.clear();
  warned_.clear();
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so takes the error path below.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    Debug::LogError("InputAxes : Load : " + std::string(origin) + " : not a JSON object");
    return false;
  }
  if (auto it = doc.find("buttons"); it != doc.end() && it->is_object()) {
    for (const auto& [name, list] : it->items()) buttons_[name] = ParseControls(list, origin, name);
  }
  if (auto it = doc.find("axes"); it != doc.end() && it->is_object()) {
    for (const auto& [name, entry] : it->items()) {
      if (!entry.is_object()) {
        Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : axis '" + name + "' must be an object");
        continue;
      }
      AxisBinding axis;
      if (auto m = entry.find("mouse"); m != entry.end()) {
        std::string which = m->is_string() ? m->get<std::string>() : "";
        if (which != "x" && which != "y") {
          Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : axis '" + name +
                            "' mouse must be \"x\" or \"y\"");
          continue;
        }
        axis.mouseAxis = which == "x" ? 0 : 1;
        // Set before NumberOr uses it as the fallback: a mouse axis without a sensitivity reads 1
        // per pixel, not the 3 of key axes.
        axis.sensitivity = 1;
      } else {
        if (auto n = entry.find("negative"); n != entry.end()) axis.negative = ParseControls(*n, origin, name);
        if (auto p = entry.find("positive"); p != entry.end()) axis.positive = ParseControls(*p, origin, name);
        if (auto g = entry.find("gamepad"); g != entry.end()) {
          const std::string which = g->is_string() ? g->get<std::string>() : "";
          if (which == "left x" || which == "left y") {
            axis.gamepadAxis = which == "left x" ? 0 : 1;
          } else {
            Debug::LogWarning("InputAxes : Load : " + std::string(origin) + " : axis '" + name +
                              "' gamepad must be \"left x\" or \"left y\"; it follows its keys only");
          }
        }
      }
      axis.gravity = NumberOr(entry, "gravity", axis.gravity, origin, name);
      axis.sensitivity = NumberOr(entry, "sensitivity", axis.sensitivity, origin, name);
      if (auto s = entry.find("snap"); s != entry.end() && s->is_boolean()) axis.snap = s->get<bool>();
      axes_[name] = axis;
    }
  }
  return true;
}

float InputAxes::RawValue(const AxisBinding& axis, const InputSnapshot& snapshot) const {
  if (axis.mouseAxis >= 0) return snapshot.mouseDelta[axis.mouseAxis] * axis.sensitivity;
  auto any = [&](const std::vector<InputControl>& controls) {
    return std::any_of(controls.begin(), controls.end(), [&](InputControl c) { return snapshot.Held(c); });
  };
  const float keys = (any(axis.positive) ? 1.0f : 0.0f) - (any(axis.negative) ? 1.0f : 0.0f);
  const float stick = StickValue(axis, snapshot);
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

// The stick's value past a dead zone that absorbs a resting stick's drift, rescaled to -1..1.
float InputAxes::StickValue(const AxisBinding& axis, const InputSnapshot& snapshot) {
  constexpr float kDeadZone = 0.2f;
  if (axis.gamepadAxis < 0) return 0;
  const float v = snapshot.leftStick[axis.gamepadAxis];
  if (std::abs(v) <= kDeadZone) return 0;
  // Subtracting the dead zone lets the value grow from 0 at its edge instead of jumping: 0.6 gives
  // (0.6 - 0.2) / 0.8 = 0.5, and 1 still gives 1.
  return std::copysign((std::abs(v) - kDeadZone) / (1 - kDeadZone), v);
}

void InputAxes::Update(const InputSnapshot& snapshot, float deltaTime) {
  for (auto& [name, axis] : axes_) {
    float target = RawValue(axis, snapshot);
    // Equality with the stick's value shows that the stick supplied the target. The test against 0
    // is needed because a resting stick also reads 0: without it, released keys would drop the
    // axis at once instead of letting it fall by gravity.
    if (axis.mouseAxis >= 0 || (target != 0 && target == StickValue(axis, snapshot))) {
      axis.value = target;  // a mouse or a stick is already smooth
    } else if (target == 0) {
      axis.value = MoveTowards(axis.value, 0, axis.gravity * deltaTime);
    } else {
      // From 0.8 towards -1 with a step of 0.3, snap gives -0.3 in this frame; without it the
      // value is 0.5 and crosses 0 in later frames.
      if (axis.snap && axis.value * target < 0) axis.value = 0;
      axis.value = MoveTowards(axis.value, target, axis.sensitivity * deltaTime);
    }
  }
}

// The kind is part of the key, so a name missing as both button and axis is logged once for each.
// The set is mutable because const reads record into it.
void InputAxes::WarnUnknown(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + ":" + std::string(name);
  if (warned_.insert(key).second) {
    Debug::LogWarning("Input : Get" + std::string(kind) + " : unknown name '" + std::string(name) + "'");
  }
}

bool InputAxes::Button(std::string_view name, EButtonQuery query, const InputSnapshot& snapshot) const {
  auto it = buttons_.find(std::string(name));
  if (it == buttons_.end()) {
    WarnUnknown("Button", name);
    return false;
  }
  // Controls are tested one by one, so pressing a second bound key reads as Down again while the
  // first is still held.
  return std::any_of(it->second.begin(), it->second.end(), [&](InputControl c) {
    switch (query) {
      case EButtonQuery::Held: return snapshot.Held(c);
      case EButtonQuery::Down: return snapshot.Down(c);
      case EButtonQuery::Up: return snapshot.Up(c);
    }
    return false;
  });
}

float InputAxes::Axis(std::string_view name, bool raw, const InputSnapshot& snapshot) const {
  auto it = axes_.find(std::string(name));
  if (it == axes_.end()) {
    WarnUnknown("Axis", name);
    return 0;
  }
  return raw ? RawValue(it->second, snapshot) : it->second.value;
}

// Looks the name up without logging, unlike Button and Axis, so a caller can test for a binding
// first.
bool InputAxes::HasButton(std::string_view name) const { return buttons_.contains(std::string(name)); }
bool InputAxes::HasAxis(std::string_view name) const { return axes_.contains(std::string(name)); }

}  // namespace engine
