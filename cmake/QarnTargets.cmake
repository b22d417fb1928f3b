# Small helpers so every target of ours gets the same flags.

function(qarn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# qarn_add_library(name STATIC|SHARED [sources...]) -- sources may also be
# added later from subdirectories with target_sources().
function(qarn_add_library name kind)
  add_library(${name} ${kind} ${ARGN})
  qarn_warnings(${name})
endfunction()

# The body shared by tests, benchmarks and fuzz targets:
#   qarn_add_program(name SOURCES ... LIBS ... [WITH extra libraries...])
function(qarn_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;WITH" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  qarn_warnings(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS} ${P_WITH})
endfunction()

# A suite runs all its cases in one process; a hung case still ends the
# entry long before CI's own limit.
set(QARN_SUITE_TIMEOUT 600)

# qarn_add_test(name SOURCES a.cpp ... LIBS lib ...) -- name is
# <layer>_[<area>_]tests, the layer being the first folder below tests/.
function(qarn_add_test name)
  if(NOT QARN_BUILD_TESTS)
    return()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${folder}")
  if(NOT name MATCHES "^${layer}_([a-z0-9_]+_)?tests$")
    message(FATAL_ERROR "test target ${name} in tests/${folder}: name it ${layer}_<area>_tests")
  endif()
  find_package(GTest REQUIRED)
  qarn_add_program(${name} ${ARGN} WITH qarn_test_support GTest::gmock GTest::gtest_main)
  qarn_register_suites(${name})
endfunction()

# One CTest entry per GoogleTest suite of a test program, listed when CTest
# starts and the program is newer than the last listing. Starting a
# (sanitized) process once per case cost more than most cases themselves.
function(qarn_register_suites name)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(OUTPUT [==[${listing}]==])
set(TIMEOUT ${QARN_SUITE_TIMEOUT})
if(NOT EXISTS \"\${PROGRAM}\")
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
else()
  if(NOT EXISTS \"\${OUTPUT}\" OR \"\${PROGRAM}\" IS_NEWER_THAN \"\${OUTPUT}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/QarnListSuites.cmake]==])
  endif()
  include(\"\${OUTPUT}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# qarn_add_bench(name SOURCES ... LIBS ...)
function(qarn_add_bench name)
  if(NOT QARN_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  qarn_add_program(${name} ${ARGN} WITH qarn_test_support benchmark::benchmark)
  # Built by scripts/bench.sh (target qarn_benchmarks), not by every build.
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  qarn_add_to_group(qarn_benchmarks ${name})
endfunction()

# Collects programs under one umbrella target that a script builds alone.
function(qarn_add_to_group group name)
  if(NOT TARGET ${group})
    add_custom_target(${group})
  endif()
  add_dependencies(${group} ${name})
endfunction()

# qarn_add_fuzzer(name SOURCES ... LIBS ...) -- only in the clang fuzz build.
# Each target is registered in QARN_FUZZERS so scripts/fuzz.sh can find it.
function(qarn_add_fuzzer name)
  if(NOT QARN_FUZZ)
    return()
  endif()
  qarn_add_program(${name} ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QARN_FUZZERS ${name})
  qarn_add_to_group(qarn_fuzzers ${name})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt,
# so areas can be added without editing a shared list.
function(qarn_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qarn_sanitizer_preload(OUT): in a sanitized build, the sanitizer runtimes
# as an LD_PRELOAD list, for programs that are not instrumented themselves
# (the Python interpreter) but load our libraries; else empty.
function(qarn_sanitizer_preload out)
  set(runtimes)
  if(QARN_SANITIZE)
    foreach(runtime libasan.so libubsan.so)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
      list(APPEND runtimes ${path})
    endforeach()
  endif()
  list(JOIN runtimes ":" preload)
  set(${out} "${preload}" PARENT_SCOPE)
endfunction()
