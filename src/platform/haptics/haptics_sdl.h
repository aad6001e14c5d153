// The SDL side of the haptics service, for the engine's own event pump (the host). Game code never
// includes it: haptics.h is the service's public face.
#pragma once

#include <SDL2/SDL.h>

#include "platform/haptics/haptics.h"

namespace engine {

struct HapticsSdl {
  // Follows controllers being plugged in and out.
  static void HandleEvent(HapticsSystem& haptics, const SDL_Event& event);
};

}  // namespace engine
