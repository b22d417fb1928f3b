# Run at test time (cmake -P or include from CTest): lists the GoogleTest
# suites of one test program and writes one CTest entry per suite, so that a
# process starts once per suite instead of once per case. A failing case is
# still named in the entry's output, and `ctest -R Suite` still picks a suite.
#   -DPROGRAM=<test program> -DOUTPUT=<file of add_test calls> -DTIMEOUT=<s per suite>
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed (${result}):\n${listing}")
endif()

# Suite lines start in column 0 and end in '.', optionally followed by a
# "# TypeParam = ..." comment; case lines are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
           "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
