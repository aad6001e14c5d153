// Running the game: the store, the world and its systems, the first scene, and the main loop,
// in a window or headless.
#pragma once

#include "app/command_line.h"

namespace snowroll {

// Runs until the window closes, the game quits or a --frames/--seconds/--screenshot limit is
// reached. Returns the process exit code.
int RunGame(const AppOptions& options);

}  // namespace snowroll
