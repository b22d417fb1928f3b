# cmake -DINPUT=<QARNFgenOperations.h> -DHEADER=<...Overrides.inc> -DSOURCE=<...Overrides.cpp>
#       -P GenerateDriverOverrides.cmake
# The driver class's override of every operation: declared in the class from
# HEADER, defined in SOURCE as a call of the member's row in the member table,
# so the operations stay one table and no per-member code is written by hand.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${INPUT} lines REGEX "virtual HRESULT [A-Za-z0-9_]+\\(")
set(declarations "")
set(definitions "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "virtual HRESULT ([A-Za-z0-9_]+)\\((.*)\\) = 0;" match "${line}")
  set(name ${CMAKE_MATCH_1})
  set(params "${CMAKE_MATCH_2}")
  set(arguments "")
  if(NOT params STREQUAL "")
    string(REPLACE ", " ";" pieces "${params}")
    foreach(piece IN LISTS pieces)
      string(REGEX MATCH "([A-Za-z0-9_]+)$" argument "${piece}")
      list(APPEND arguments ${argument})
    endforeach()
  endif()
  list(JOIN arguments ", " argument_list)
  string(APPEND declarations "  HRESULT ${name}(${params}) override;\n")
  string(APPEND definitions "HRESULT QARNFgen::${name}(${params}) {\n"
                            "  return RunMember<interfaces::members::${name}>(${argument_list});\n}\n")
endforeach()
file(CONFIGURE OUTPUT ${HEADER} CONTENT
"// Generated from QARNFgenOperations.h; do not edit.
@declarations@" @ONLY)
file(CONFIGURE OUTPUT ${SOURCE} CONTENT
"// Generated from QARNFgenOperations.h; do not edit.
#include \"driver/class/QARNFgen.h\"
#include \"driver/class/RunMember.h\"

namespace qarn::driver {

@definitions@
}  // namespace qarn::driver
" @ONLY)
