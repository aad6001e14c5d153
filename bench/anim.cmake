snowroll_bench(anim_bench ${CMAKE_CURRENT_LIST_DIR}/anim_bench.cpp)
