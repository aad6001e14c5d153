// Registers the finish's components (the line, the ball's finish run, the bonus blocks).
#pragma once

namespace Avalanche2 {
void RegisterLevelFinishComponents();
}
