# Compares the dynamic symbols of a module with the public header: the
# QarnFgen_ functions it exports are the header's, less those still pending,
# and nothing else of ours is exported but the COM module entry points and
# the resource table. The header declares as many functions as the
# description counts (COUNTS, the generated counts header).
#   cmake -DMODULE=... -DHEADER=... -DCOUNTS=... -DPENDING=... -DNM=... -P CheckExports.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${HEADER} prototypes REGEX "^QARNFGEN_API ViStatus QarnFgen_")
set(declared)
foreach(line IN LISTS prototypes)
  string(REGEX MATCH "QarnFgen_[A-Za-z0-9_]+" name "${line}")
  list(APPEND declared ${name})
endforeach()
file(STRINGS ${COUNTS} line REGEX "^inline constexpr std::size_t kCFunctions = [0-9]+;")
if(NOT line MATCHES "= ([0-9]+)")
  message(FATAL_ERROR "${COUNTS} holds no count kCFunctions")
endif()
set(functions ${CMAKE_MATCH_1})
list(LENGTH declared count)
if(NOT count EQUAL functions)
  message(FATAL_ERROR "the header declares ${count} functions, not ${functions}")
endif()

file(STRINGS ${PENDING} pending REGEX "^QarnFgen_")
foreach(name IN LISTS pending)
  if(NOT name IN_LIST declared)
    message(FATAL_ERROR "pending ${name} is not in the header")
  endif()
endforeach()
set(expected ${declared})
list(REMOVE_ITEM expected ${pending})

execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* [TtDdBbRrVvWwiu] ([^ ]+)$")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()

set(problems)
foreach(name IN LISTS expected)
  if(NOT name IN_LIST exported)
    list(APPEND problems "missing: ${name}")
  endif()
endforeach()
# The COM module entry points, and the resource table through which the
# module's type library and registration scripts are found.
set(entryPoints DllGetClassObject DllCanUnloadNow DllRegisterServer DllUnregisterServer DllInstall
    QarnModuleResources)
foreach(name IN LISTS exported)
  if(NOT name IN_LIST expected AND NOT name IN_LIST entryPoints AND NOT name MATCHES "^(_init|_fini)$")
    list(APPEND problems "exported but not expected: ${name}")
  endif()
endforeach()
if(problems)
  string(REPLACE ";" "\n  " text "${problems}")
  message(FATAL_ERROR "exports of ${MODULE} differ from the header:\n  ${text}")
endif()
list(LENGTH expected built)
message(STATUS "${built} QarnFgen_ functions exported as declared")
