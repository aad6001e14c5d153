// The game's window: an SDL2 window with an OpenGL ES 3.0 context.
//
// The host's event pump hands every SDL event to the window (resize, F11, F3, close) and to the
// input system, through window_sdl.h; nothing of SDL shows here. Open() needs a display unless the offscreen driver is asked for (the
// `offscreen` option, or SDL_VIDEODRIVER=offscreen): then SDL renders through Mesa's EGL, which is
// how screenshots and rendering tests run without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/event.h"

namespace engine {

struct WindowOptions {
  std::string title = "Snowroll";
  int width = 540;  // portrait phone proportions
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool fullscreen = false;
  bool vsync = true;
  // Frames per second that Present() paces to when vsync is off or unavailable; 0 = no cap.
  int targetFrameRate = 60;
  // Render without a display through SDL's offscreen driver.
  bool offscreen = false;
};

class Window {
 public:
  // Null, with one log line, when there is no display (or no GL ES 3.0 context can be made).
  static std::unique_ptr<Window> Open(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame just rendered, follows a full-screen request of engine::Screen, then waits
  // out the rest of the frame when a cap applies.
  void Present();
  // Makes this window's GL context the current one (needed only with several windows).
  void MakeCurrent();

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }
  bool vsync() const { return vsync_; }

  // Size in rendering pixels (larger than the window's logical size on high-DPI screens).
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // Rendering pixels per window point (above 1 on high-DPI screens); input positions scale by it.
  float pixelsPerPoint() const { return pixelsPerPoint_; }
  bool offscreen() const { return offscreen_; }
  bool closeRequested() const { return closeRequested_; }

  // Raised with the new drawable size after a resize or a fullscreen switch. The window also
  // keeps engine::Screen's native size equal to the drawable size, and its full-screen flag in step.
  Event<int, int> onResize;
  // Raised when the player presses F3, the key that shows and hides the frame statistics.
  Event<> onStatsKey;

 private:
  friend struct WindowSdl;
  Window() = default;
  void RefreshSize();
  void FollowScreenFullScreen();

  // The SDL window and its GL context (see window_sdl.h).
  void* window_ = nullptr;
  void* context_ = nullptr;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  float pixelsPerPoint_ = 1;
  int targetFrameRate_ = 0;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  bool closeRequested_ = false;
  uint64_t lastPresent_ = 0;  // performance counter ticks
};

}  // namespace engine
