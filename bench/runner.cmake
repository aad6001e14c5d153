# The runner: a frame of the runner scene at top speed, the terrain recycling under it and the
# whole gift stack on its back.
snowroll_bench(runner_bench ${CMAKE_CURRENT_SOURCE_DIR}/runner_bench.cpp)
