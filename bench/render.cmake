snowroll_bench(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_compile_definitions(render_bench PRIVATE SNOWROLL_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# The cold start runs the real program.
target_compile_definitions(render_bench PRIVATE SNOWROLL_PROGRAM="$<TARGET_FILE:snowroll>")
add_dependencies(render_bench snowroll)
