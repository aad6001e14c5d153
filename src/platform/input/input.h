// Input, as the game reads it: one snapshot per frame of touches, mouse, keys and named
// buttons/axes. On a desktop the mouse is the finger (touch id 0 while the left button is held).
// Positions are window pixels with the origin at the bottom left. The snapshot is built by the
// InputSystem (input_system.h) at the start of each frame; without one, everything reads idle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;  // small and stable while the finger is down
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
  friend bool operator==(const Touch&, const Touch&) = default;
};

// Keys by code: the SDL keycode values (SDLK_*), so a file can name them.
using KeyCode = int;
// The back key: Escape on a desktop; a phone's back button arrives as this key too.
inline constexpr KeyCode kKeyBack = 27;

struct Input {
  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported();
  // Whether the mouse stands in for touches (desktop without a touch screen).
  static bool mousePresent();

  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // pressed this frame
  static bool GetMouseButtonUp(int button);    // released this frame
  static Vector3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // Named buttons and axes from data/input/axes.json. Unknown names log once and read as idle.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
};

struct Screen {
  static int width();
  static int height();
  // Dots per inch; 0 when unknown.
  static float dpi();

  // Set by the window (and the --dpi option). Defaults: 540 x 960, dpi 0.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
};

}  // namespace engine
