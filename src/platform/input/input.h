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
// The keys the game's code names (SDL's values, so code never needs SDL's header).
inline constexpr KeyCode kKeyReturn = 13;
inline constexpr KeyCode kKeyRight = 0x4000004F;
inline constexpr KeyCode kKeyLeft = 0x40000050;
inline constexpr KeyCode kKeyDown = 0x40000051;
inline constexpr KeyCode kKeyUp = 0x40000052;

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

// The screen as the game measures it. width() and height() are the rendering resolution: what
// cameras, the interface and input positions are measured in. It is the window's drawable size
// (the native size) unless SetResolution asked for another one, which the renderer then draws at
// and scales up to the window (a phone's usual way of saving fill rate).
struct Screen {
  static int width();
  static int height();
  // Dots per inch of the rendering resolution (the device's density scaled with it, so that a
  // length in centimetres stays the same on the glass); 0 when unknown.
  static float dpi();

  // Asks for a rendering resolution and full-screen mode. Sizes that are not positive or larger
  // than kMaxResolution are refused with a log line (the full-screen request still applies).
  // Asking for the native size renders at the native size again.
  static void SetResolution(int width, int height, bool fullscreen);
  static constexpr int kMaxResolution = 8192;
  // Full-screen mode: the window follows a change at its next frame.
  static bool fullScreen();
  static void SetFullScreen(bool on);

  // The window's drawable size, set by the window whenever it changes. A new size drops a
  // requested rendering resolution (its proportions would no longer fit); the same size again
  // keeps it. Defaults: 540 x 960.
  static int nativeWidth();
  static int nativeHeight();
  static void SetSize(int width, int height);
  // The device's density in native pixels (set by the app, and the --dpi option); 0: unknown.
  static void SetDpi(float dpi);

  // A desktop window stands for a phone held in the hand: its height is taken to be a phone
  // screen about 14 cm tall, so a drag measures the same on the virtual stick as it would on a
  // phone showing the same picture. (Monitors report around 96 dpi, which would make the stick
  // four times as sensitive as on a phone.) 0 for a height that is not positive.
  static constexpr float kPhoneScreenHeightCentimeters = 14.0f;
  static float PhoneDpiForHeight(int heightPixels);
};

}  // namespace engine
