# cmake -DINPUT=<QARNFgenOperations.h> -DOUTPUT=<InstrumentOperations.h> -P GenerateInstrumentOperations.cmake
# Writes one override per operation of the driver's thirteen capability
# interfaces, each running the member table row of the same name, so that
# the table is the only per-member code of those interfaces.
set(groups Output StandardWaveform Trigger Marker AM FM Arbitrary ArbitraryWaveform ArbitrarySequence
           Calibration Configuration Platform Event)
list(JOIN groups "|" alternatives)
file(STRINGS ${INPUT} lines REGEX "virtual HRESULT IQARNFgen(${alternatives})_[A-Za-z0-9_]+\\(")
set(overrides "")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "virtual HRESULT ([A-Za-z0-9_]+)\\(([^)]*)\\)" match "${line}")
  set(name ${CMAKE_MATCH_1})
  set(params "${CMAKE_MATCH_2}")
  set(arguments "")
  if(NOT params STREQUAL "")
    string(REPLACE ", " ";" param_list "${params}")
    foreach(param IN LISTS param_list)
      string(REGEX MATCH "([A-Za-z0-9_]+)$" argument "${param}")
      list(APPEND arguments ${argument})
    endforeach()
  endif()
  list(PREPEND arguments "self()")
  list(JOIN arguments ", " argument_text)
  string(APPEND overrides "  HRESULT ${name}(${params}) override {\n"
                          "    return RunMember<interfaces::members::${name}>(${argument_text});\n  }\n")
  math(EXPR count "${count} + 1")
endforeach()
if(NOT count EQUAL 146)
  message(FATAL_ERROR "expected the 146 operations of the capability interfaces in ${INPUT}, found ${count}")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
"#pragma once
// Generated from QARNFgenOperations.h; do not edit.
// InstrumentOperations<D, Base>: the operations of the thirteen capability
// interfaces, each running its member table row on the driver object D.

#include \"driver/members/RunMember.h\"
#include \"interfaces/QARNFgenMembers.h\"

namespace qarn::driver {

template <class D, class Base>
class InstrumentOperations : public Base {
 public:
@overrides@
 protected:
  InstrumentOperations() = default;
  ~InstrumentOperations() = default;

 private:
  D& self() { return static_cast<D&>(*this); }
};

inline constexpr int kInstrumentOperationCount = @count@;

}  // namespace qarn::driver
" @ONLY)
