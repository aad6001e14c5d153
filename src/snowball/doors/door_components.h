// Registers the doors' components (the door family and the ball's crossing parts).
#pragma once

namespace Dashline2 {
void RegisterDoorComponents();
}
