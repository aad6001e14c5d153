# Audio: a busy frame of the game's sound (overlapping one-shots over the music loop).
snowroll_bench(audio_bench ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
target_compile_definitions(audio_bench PRIVATE SNOWROLL_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
