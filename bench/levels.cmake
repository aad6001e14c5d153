# Levels: the heaviest authored level played through by the autopilot, and level spawning with a
# cold and a warm template cache.
snowroll_bench(levels_bench ${CMAKE_CURRENT_SOURCE_DIR}/levels_bench.cpp)
