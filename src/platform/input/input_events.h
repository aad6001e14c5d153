// What the InputSystem works with: the events it takes in (from SDL, a script or a test) and the
// per-frame snapshot it builds from them. Game code reads the snapshot through engine::Input.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/input.h"

namespace engine {

// One thing a player did. Positions are window pixels, origin bottom left.
struct InputEvent {
  enum class EType { Press, Move, Release, Cancel };
  enum class EDevice { Mouse, Finger, Key, Gamepad };
  EType type = EType::Press;
  EDevice device = EDevice::Mouse;
  // Mouse: the button (0 left, 1 right, 2 middle). Finger: its id on its touch surface. Key: the code.
  // Gamepad: the left stick's axis (0 across, 1 up and down), its value in position.x (-1 to 1).
  int64_t id = 0;
  // Fingers only: the touch surface the id belongs to (scripts have a surface of their own).
  int64_t surface = 0;
  Vector2 position{0, 0};
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The touch surface of scripted and recorded fingers; SDL never hands out this id.
inline constexpr int64_t kScriptTouchSurface = INT64_MIN;

// Mouse buttons are 0..4: left, right, middle and the two side buttons.
inline constexpr int kMouseButtonCount = 5;

// A key or a mouse button, as named buttons and axes bind them.
struct InputControl {
  enum class EKind { Key, MouseButton };
  EKind kind = EKind::Key;
  int code = 0;
  friend bool operator==(const InputControl&, const InputControl&) = default;
};

// Everything the game can read about input in one frame.
struct InputSnapshot {
  std::vector<Touch> touches;  // in the order the fingers went down
  // One bit per mouse button (bit 0 = left).
  uint32_t mouseHeld = 0, mouseDown = 0, mouseUp = 0;
  Vector2 mousePosition{0, 0};
  Vector2 mouseDelta{0, 0};  // pointer movement since the last frame
  Vector2 leftStick{0, 0};   // a game controller's left stick: x right, y up, each -1 to 1
  std::vector<KeyCode> keysHeld, keysDown, keysUp;  // sorted

  bool Held(InputControl control) const;
  bool Down(InputControl control) const;
  bool Up(InputControl control) const;
  friend bool operator==(const InputSnapshot&, const InputSnapshot&) = default;
};

}  // namespace engine
