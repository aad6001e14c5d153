// The touch toolkit: fingers and mouse buttons turned into logical buttons, and one such button
// into the virtual stick the game steers with. Nothing else in the game reads touches.
//
//   button.h                          Button: press, release, cancel, hold, repeat, toggle
//   touch_button_controller.h         which touch belongs to a button, and how it ends
//   touch_arbitration.h               usage registry, scheduler and priority layers
//   touch_button_controller_stick.h   the virtual stick (fingers, keys and game controllers)
//   touch_zones.h                     where a touch may start; screen units; ray-cast cache
//   touch_utility.h                   pixels and centimetres; the desktop density rule
//   button_adapters.h                 events, state display and interface buttons
//   stick_marker.h                    a stick shown on screen
#pragma once

namespace UniButton {

// Registers every component of the touch toolkit. Controllers, the scheduler, buttons and sticks
// get registry orders so that, each frame, the scheduler sweeps first, then controllers update
// themselves, then buttons count their hold time, then sticks read the result.
void RegisterTouchComponents();

}  // namespace UniButton
