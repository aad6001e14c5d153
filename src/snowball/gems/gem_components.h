// Registers the gem components (world gems, the ball's pick-up, the sprites and their manager).
#pragma once

namespace Avalanche2 {
void RegisterGemComponents();
}
