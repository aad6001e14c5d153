// Registers the snow items' components (items, the absorber pair, the ball's side of both).
#pragma once

namespace Avalanche2 {
void RegisterSnowItemComponents();
}
