/*
 * Answers the game's input queries from the current InputSystem's snapshot and holds the screen's
 * measurements. Key, mouse and touch queries reach the snapshot through Current(), while named
 * buttons and axes hand it to the system's InputAxes. Without a system, queries read as idle
 * instead of failing. Screen stands apart: its functions share one process-wide ScreenState, in
 * which a requested rendering resolution overrides the native size until that size changes.
 */
#include "platform/input/input.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

// The key constants of input.h are SDL's values without SDL's header.
static_assert(engine::kKeyBack == SDLK_ESCAPE && engine::kKeyReturn == SDLK_RETURN && engine::kKeyRight == SDLK_RIGHT &&
              engine::kKeyLeft == SDLK_LEFT && engine::kKeyDown == SDLK_DOWN && engine::kKeyUp == SDLK_UP);

namespace engine {
namespace {

const InputSnapshot& Current() {
  static const InputSnapshot idle;
  InputSystem* system = InputSystem::Current();
  return system ? system->snapshot() : idle;
}

// Button 0 gives 1 and button 2 gives 4. Numbers outside 0 to 31 give an empty mask, which matches
// no button; shifting by them would be undefined.
uint32_t MouseBit(int button) { return button >= 0 && button < 32 ? 1u << button : 0u; }

// Binary search needs ascending order, so whoever fills a snapshot's key lists must keep them
// sorted, or held keys may be missed.
bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::binary_search(keys.begin(), keys.end(), key);
}

// Whether the control is among these keys or mouse buttons.
bool Matches(InputControl c, const std::vector<KeyCode>& keys, uint32_t mouseButtons) {
  return c.kind == InputControl::EKind::Key ? Contains(keys, c.code) : (mouseButtons & MouseBit(c.code)) != 0;
}

bool NamedButton(std::string_view name, InputAxes::EButtonQuery query) {
  InputSystem* system = InputSystem::Current();
  return system && system->axes().Button(name, query, system->snapshot());
}
float NamedAxis(std::string_view name, bool raw) {
  InputSystem* system = InputSystem::Current();
  return system ? system->axes().Axis(name, raw, system->snapshot()) : 0.0f;
}

struct ScreenState {
  int nativeWidth = 540, nativeHeight = 960;
  int width = 0, height = 0;  // a requested rendering resolution; 0: the native size
  float dpi = 0;              // native pixels
  bool fullScreen = false;
};
// The static outlives any Host, so a size or density set under one is still there for the next.
ScreenState& ScreenNow() {
  static ScreenState state;
  return state;
}

}  // namespace

bool InputSnapshot::Held(InputControl c) const { return Matches(c, keysHeld, mouseHeld); }
bool InputSnapshot::Down(InputControl c) const { return Matches(c, keysDown, mouseDown); }
bool InputSnapshot::Up(InputControl c) const { return Matches(c, keysUp, mouseUp); }

int Input::touchCount() { return static_cast<int>(Current().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = Current().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Debug::LogWarning("Input : GetTouch : index " + std::to_string(index) + " is out of range");
    return Touch{-1, {0, 0}, {0, 0}, TouchPhase::Canceled};
  }
  return touches[static_cast<size_t>(index)];
}

bool Input::touchSupported() {
  InputSystem* system = InputSystem::Current();
  return system && system->touchScreen();
}

bool Input::mousePresent() {
  InputSystem* system = InputSystem::Current();
  return system && system->mouseIsFinger();
}

bool Input::GetMouseButton(int button) { return Current().Held({InputControl::EKind::MouseButton, button}); }
bool Input::GetMouseButtonDown(int button) { return Current().Down({InputControl::EKind::MouseButton, button}); }
bool Input::GetMouseButtonUp(int button) { return Current().Up({InputControl::EKind::MouseButton, button}); }

Vector3 Input::mousePosition() {
  const Vector2 p = Current().mousePosition;
  return Vector3(p.x, p.y, 0);
}

bool Input::GetKey(KeyCode key) { return Contains(Current().keysHeld, key); }
bool Input::GetKeyDown(KeyCode key) { return Contains(Current().keysDown, key); }
bool Input::GetKeyUp(KeyCode key) { return Contains(Current().keysUp, key); }
// Mouse buttons count as keys here, but touches are not looked at.
bool Input::anyKeyDown() { return !Current().keysDown.empty() || Current().mouseDown != 0; }

bool Input::GetButton(std::string_view name) { return NamedButton(name, InputAxes::EButtonQuery::Held); }
bool Input::GetButtonDown(std::string_view name) { return NamedButton(name, InputAxes::EButtonQuery::Down); }
bool Input::GetButtonUp(std::string_view name) { return NamedButton(name, InputAxes::EButtonQuery::Up); }
float Input::GetAxis(std::string_view name) { return NamedAxis(name, false); }
float Input::GetAxisRaw(std::string_view name) { return NamedAxis(name, true); }

// SetSize and SetResolution write both dimensions together, so width() and height() are either
// both requested or both native.
int Screen::width() { return ScreenNow().width > 0 ? ScreenNow().width : ScreenNow().nativeWidth; }
int Screen::height() { return ScreenNow().height > 0 ? ScreenNow().height : ScreenNow().nativeHeight; }
int Screen::nativeWidth() { return ScreenNow().nativeWidth; }
int Screen::nativeHeight() { return ScreenNow().nativeHeight; }

// Scales by height alone: 174 dpi on a native height of 960, rendered at 480, gives 174 * 480 /
// 960 = 87. The divisor is never 0, as it starts at 960 and SetSize refuses sizes that are not
// positive.
float Screen::dpi() {
  const ScreenState& s = ScreenNow();
  return s.dpi * static_cast<float>(height()) / static_cast<float>(s.nativeHeight);
}

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Debug::LogWarning("Screen : SetSize : ignored " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  ScreenState& s = ScreenNow();
  // The window reports its size every frame; only a real change drops the requested resolution.
  if (s.nativeWidth == width && s.nativeHeight == height) return;
  s.nativeWidth = width;
  s.nativeHeight = height;
  s.width = s.height = 0;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
  ScreenState& s = ScreenNow();
  // Stored before the size check, whose early return would otherwise lose it.
  s.fullScreen = fullscreen;
  if (width <= 0 || height <= 0 || width > kMaxResolution || height > kMaxResolution) {
    Debug::LogWarning("Screen : SetResolution : ignored " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  // Both dimensions must match to count as native: with a native size of 540 x 960, asking for 540
  // x 480 is kept as a request.
  const bool native = width == s.nativeWidth && height == s.nativeHeight;
  s.width = native ? 0 : width;
  s.height = native ? 0 : height;
}

bool Screen::fullScreen() { return ScreenNow().fullScreen; }
void Screen::SetFullScreen(bool on) { ScreenNow().fullScreen = on; }

// Pixels per centimetre times 2.54: a height of 960 gives 960 * 2.54 / 14, about 174 dpi.
float Screen::PhoneDpiForHeight(int heightPixels) {
  if (heightPixels <= 0) return 0.0f;
  return static_cast<float>(heightPixels) * 2.54f / kPhoneScreenHeightCentimeters;
}

// NaN fails the first comparison and infinity the second, so both are stored as 0 and cannot
// spread through dpi().
void Screen::SetDpi(float dpi) { ScreenNow().dpi = dpi > 0 && dpi < 1e5f ? dpi : 0.0f; }

}  // namespace engine
