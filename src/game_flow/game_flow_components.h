// Registers the game flow's components with the component registry, so scene files can name them.
#pragma once

namespace GameFramework {

// Wake order: the hub first (-1000) so it exists before any behaviour is enabled, the pause
// service next (its frame time is ready before other updates read it), then the scene's managers
// (-700: debug, game modes, named activations; -600: score), then the activation controllers
// (-500) and activators (-400), so that an adapter's first picture, made when it wakes, is the
// last word; the starters last (1000) so every behaviour of a scene batch has registered before
// the first load. Also registers the activation framework's animation-state behaviours.
void RegisterGameFlowComponents();

}  // namespace GameFramework
