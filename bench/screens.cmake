snowroll_bench(screens_bench ${CMAKE_CURRENT_LIST_DIR}/screens_bench.cpp)
