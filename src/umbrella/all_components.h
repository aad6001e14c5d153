// Everything the game is made of, in one call: every component type a scene file may name.
// The program, the scenario tests, the tools and the benchmarks call it once before loading.
#pragma once

namespace snowroll {

// Safe to call more than once.
void RegisterAllComponents();

}  // namespace snowroll
