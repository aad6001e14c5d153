# Physics: the layer beside raw Bullet on growing scenes (the snowball track, falling boxes).
find_package(Bullet REQUIRED)
snowroll_bench(physics_bench ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp)
target_include_directories(physics_bench SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(physics_bench PRIVATE ${BULLET_LIBRARIES})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(physics_bench PRIVATE -Wno-maybe-uninitialized)
endif()
