# Helpers shared by every subsystem's CMakeLists.txt.

set(SNOWROLL_LIBRARIES "" CACHE INTERNAL "")

function(snowroll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 at -O3 reports impossible overlaps inside std::string concatenation (a known false
  # positive of -Wrestrict), which would fail optimised builds with warnings as errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(SNOWROLL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(SNOWROLL_SANITIZE)
  add_compile_options(-fsanitize=${SNOWROLL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SNOWROLL_SANITIZE})
endif()

# snowroll_library(name SOURCES ... DEPS ... [BACKENDS ...] [TEST_DEPS ...])
# Adds a static library from the non-test sources of the calling folder and a test program
# from its *_test.cpp files (when tests are on). Headers are included as "platform/core/x.h".
# BACKENDS are outside libraries (SDL, GL, SQLite, OpenAL, pugixml) linked PRIVATE, so code above
# the platform cannot include them; the folder's own tests still can.
function(snowroll_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;BACKENDS;TEST_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_BACKENDS})
  snowroll_warnings(${name})
  set(SNOWROLL_LIBRARIES ${SNOWROLL_LIBRARIES} ${name} CACHE INTERNAL "")
  if(SNOWROLL_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(tests)
      add_executable(${name}_tests ${tests})
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_BACKENDS} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      snowroll_warnings(${name}_tests)
      add_test(NAME ${name} COMMAND ${name}_tests)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "SNOWROLL_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
    endif()
  endif()
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt, in name order: a folder
# whose concerns each live in a room of their own (one library per subfolder).
function(snowroll_add_subfolders)
  file(GLOB parts LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT parts)
  foreach(part IN LISTS parts)
    if(IS_DIRECTORY ${part} AND EXISTS ${part}/CMakeLists.txt)
      add_subdirectory(${part})
    endif()
  endforeach()
endfunction()
