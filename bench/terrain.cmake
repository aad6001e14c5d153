# Endless terrain: building one patch's heights beside stb_perlin's fbm over the same samples, and
# the frame times of the terrain scene recycling patches at the runner's top speed.
find_path(STB_PERLIN_DIR stb_perlin.h PATH_SUFFIXES stb REQUIRED)
snowroll_bench(terrain_bench ${CMAKE_CURRENT_SOURCE_DIR}/terrain_bench.cpp)
target_include_directories(terrain_bench SYSTEM PRIVATE ${STB_PERLIN_DIR})
