// Named buttons and axes: which keys and mouse buttons make "Submit" or "Horizontal".
//
// The game's table is data/input/axes.json:
//   {"buttons": {"Submit": ["return", "space"], "Fire1": ["left ctrl", "mouse 0"]},
//    "axes": {"Horizontal": {"negative": ["left", "a"], "positive": ["right", "d"], "gamepad": "left x"},
//             "Mouse X": {"mouse": "x", "sensitivity": 0.1}}}
// A key axis reads -1, 0 or 1 raw; its smoothed value moves towards that at `sensitivity` per
// second and falls back to 0 at `gravity` per second (both 3 by default); with `snap` (default
// true) reversing jumps through 0 at once. A mouse axis reads the pointer's movement this frame
// in pixels times `sensitivity`, raw and smoothed alike. A key axis with "gamepad" ("left x" or
// "left y") also follows a game controller's left stick past a dead zone of 0.2 (rescaled to
// -1..1); whichever of the keys and the stick is pushed further wins, and the stick is read as it
// is, without smoothing.
// Control names: letters, digits, "space", "return", "escape", "tab", "backspace", "delete",
// "left", "right", "up", "down", "left shift", "right shift", "left ctrl", "right ctrl",
// "left alt", "right alt", "f1".."f12", "mouse 0".."mouse 4", or a key code number.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input/input_events.h"

namespace engine {

// Nothing for a name that is not a control.
std::optional<InputControl> ParseInputControl(std::string_view name);

class InputAxes {
 public:
  // Replaces every binding with the document's. Bad entries are logged (naming `origin`) and
  // skipped; false, with nothing bound, when the text is not a JSON object.
  bool Load(std::string_view json, std::string_view origin);

  // Moves the smoothed axis values by one frame of `deltaTime` seconds.
  void Update(const InputSnapshot& snapshot, float deltaTime);

  enum class EButtonQuery { Held, Down, Up };
  // Unknown names log once and read as idle.
  bool Button(std::string_view name, EButtonQuery query, const InputSnapshot& snapshot) const;
  float Axis(std::string_view name, bool raw, const InputSnapshot& snapshot) const;

  bool HasButton(std::string_view name) const;
  bool HasAxis(std::string_view name) const;

 private:
  struct AxisBinding {
    std::vector<InputControl> negative, positive;
    int mouseAxis = -1;    // 0 = x, 1 = y; -1 for a key axis
    int gamepadAxis = -1;  // a key axis may also follow the left stick: 0 = across, 1 = up and down
    float gravity = 3, sensitivity = 3;
    bool snap = true;
    float value = 0;  // smoothed
  };
  float RawValue(const AxisBinding& axis, const InputSnapshot& snapshot) const;
  static float StickValue(const AxisBinding& axis, const InputSnapshot& snapshot);
  void WarnUnknown(std::string_view kind, std::string_view name) const;

  std::unordered_map<std::string, std::vector<InputControl>> buttons_;
  std::unordered_map<std::string, AxisBinding> axes_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
