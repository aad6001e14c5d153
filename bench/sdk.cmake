snowroll_bench(sdk_bench ${CMAKE_CURRENT_LIST_DIR}/sdk_bench.cpp)
snowroll_bench(sdk_mediation_bench ${CMAKE_CURRENT_LIST_DIR}/sdk_mediation_bench.cpp)
