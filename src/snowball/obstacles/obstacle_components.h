// Registers the obstacles' components (obstacles, fragments, explosions, the ball's payment).
#pragma once

namespace Avalanche2 {
void RegisterObstacleComponents();
}
