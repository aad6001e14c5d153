// Registers the value counter's components (see value_counter.h for what lives in this folder).
#pragma once

namespace Avalanche2 {

void RegisterValueCounterComponents();

}  // namespace Avalanche2
