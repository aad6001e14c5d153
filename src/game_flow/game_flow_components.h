// Registers the game flow's components with the component registry, so scene files can name them.
#pragma once

namespace GameFramework {

// Wake order: the hub first (-1000) so it exists before any behaviour is enabled, the pause
// service next (its frame time is ready before other updates read it), the starters last (1000)
// so every behaviour of a scene batch has registered before the first load.
void RegisterGameFlowComponents();

}  // namespace GameFramework
