# The snowball: one physics step of the ball in its test scene, and its furrow per frame.
snowroll_bench(snowball_bench ${CMAKE_CURRENT_SOURCE_DIR}/snowball_bench.cpp)
