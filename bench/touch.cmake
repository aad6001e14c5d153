snowroll_bench(touch_bench ${CMAKE_CURRENT_LIST_DIR}/touch_bench.cpp)
