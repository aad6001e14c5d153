snowroll_bench(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_compile_definitions(render_bench PRIVATE SNOWROLL_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
