// The SDL side of the input system, for the engine's own event pump (the host) and the input tests.
// Game code never includes it: input.h and input_system.h are the input's public face.
#pragma once

#include <SDL2/SDL.h>

#include "platform/input/input_system.h"

namespace engine {

struct InputSystemSdl {
  // Turns one SDL event into the input events the next frame's snapshot applies.
  static void HandleEvent(InputSystem& input, const SDL_Event& event);
};

}  // namespace engine
