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
  include(GoogleTest)
  qarn_add_program(${name} ${ARGN} WITH qarn_test_support GTest::gmock GTest::gtest_main)
  # Names without parameter values: they are unstable byte dumps for structs.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 120)
endfunction()

# qarn_add_bench(name SOURCES ... LIBS ...)
function(qarn_add_bench name)
  if(NOT QARN_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  qarn_add_program(${name} ${ARGN} WITH qarn_test_support benchmark::benchmark)
endfunction()

# qarn_add_fuzzer(name SOURCES ... LIBS ...) -- only in the clang fuzz build.
# Each target is registered in QARN_FUZZERS so .ci/run can find it.
function(qarn_add_fuzzer name)
  if(NOT QARN_FUZZ)
    return()
  endif()
  qarn_add_program(${name} ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QARN_FUZZERS ${name})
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
