// Builders of SDL events and a world with an InputSystem, shared by the input tests.
#pragma once

#include <SDL.h>

#include "platform/input/input_system_sdl.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine::testing_input {

inline SDL_Event MouseButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MouseMotion(int x, int y, uint32_t which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Normalised coordinates, top left origin, as SDL reports fingers.
inline SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, int64_t surface = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = surface;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

inline SDL_Event Key(bool down, SDL_Keycode key, uint8_t repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

inline SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// A headless world stepping 1/60 s frames with an input system; the screen is 540 x 960.
struct InputWorld {
  InputWorld() {
    Screen::SetSize(540, 960);
    world.AddSystem(&input);
  }
  ~InputWorld() { world.RemoveSystem(&input); }
  const InputSnapshot& Step() {
    world.Step();
    return input.snapshot();
  }
  World world;
  InputSystem input;
};

}  // namespace engine::testing_input
