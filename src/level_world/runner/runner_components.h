// Registers the runner's components (the runner and its parts, its presentation, the
// speedometer, the random door values and the game-mode scene switch).
#pragma once

namespace Dashline2 {
void RegisterRunnerComponents();
}
