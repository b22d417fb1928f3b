# cmake -DINPUT=<QARNFgenOperations.h> -DOUTPUT=<OperationDispatch.h> -P GenerateOperationDispatch.cmake
# Pairs every member's table row with the driver-class operation of the same
# name, so that the member wrapper calls operations without per-member code.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${INPUT} lines REGEX "virtual HRESULT [A-Za-z0-9_]+\\(")
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "virtual HRESULT ([A-Za-z0-9_]+)\\(" match "${line}")
  set(name ${CMAKE_MATCH_1})
  string(APPEND rows "template <>\nstruct Operation<interfaces::members::${name}> {\n"
                     "  static constexpr auto kMember = &interfaces::QARNFgenOperations::${name};\n};\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no operations found in ${INPUT}")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
"#pragma once
// Generated from QARNFgenOperations.h; do not edit.
// Operation<row>::kMember: the driver-class operation of a member table row.

#include \"interfaces/QARNFgenMembers.h\"
#include \"interfaces/QARNFgenOperations.h\"

namespace qarn::comface {

template <const interfaces::MemberInfo& Row>
struct Operation;

@rows@
inline constexpr int kOperationCount = @count@;

}  // namespace qarn::comface
" @ONLY)
