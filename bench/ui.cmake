snowroll_bench(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
