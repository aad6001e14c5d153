// The SDL side of the window, for the engine's own event pump (the host) and the rendering tests.
// Game code never includes it: window.h is the window's public face.
#pragma once

#include <SDL2/SDL.h>

#include "platform/render/window.h"

namespace engine {

struct WindowSdl {
  // Handles resize, F11 (fullscreen toggle), F3 (see onStatsKey) and close; returns true when the
  // event was the window's.
  static bool HandleEvent(Window& window, const SDL_Event& event);
  static SDL_Window* Handle(const Window& window) { return static_cast<SDL_Window*>(window.window_); }
};

}  // namespace engine
