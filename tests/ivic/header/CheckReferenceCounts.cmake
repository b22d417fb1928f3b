# The counts docs/Reference.md states must be those the description makes
# (the generated counts header), so that adding a member cannot leave them
# stale unnoticed.
#   cmake -DREFERENCE=<docs/Reference.md> -DCOUNTS=<QARNFgenCounts.h> -P CheckReferenceCounts.cmake

cmake_minimum_required(VERSION 3.25)

# Each stated count: the count's name in the header, and the sentence that
# states it, with ([0-9]+) where the number stands (line breaks read as
# spaces).
set(stated
  "kCFunctions=declares the ([0-9]+) `QarnFgen_` functions"
  "kAttributes=the ids of the ([0-9]+) attributes")

file(READ ${REFERENCE} text)
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
set(stale "")
foreach(entry IN LISTS stated)
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} name)
  math(EXPR after "${at} + 1")
  string(SUBSTRING "${entry}" ${after} -1 sentence)

  file(STRINGS ${COUNTS} line REGEX "^inline constexpr std::size_t ${name} = [0-9]+;")
  if(NOT line MATCHES "= ([0-9]+)")
    message(FATAL_ERROR "${COUNTS} holds no count ${name}")
  endif()
  set(made ${CMAKE_MATCH_1})

  if(NOT text MATCHES "${sentence}")
    message(FATAL_ERROR "${REFERENCE} no longer says \"${sentence}\"; "
                        "change this check (${CMAKE_CURRENT_LIST_FILE}) with the sentence")
  endif()
  if(NOT CMAKE_MATCH_1 EQUAL made)
    string(REPLACE "([0-9]+)" "${made}" right "${sentence}")
    string(APPEND stale "\n  it says ${CMAKE_MATCH_1} where the description makes ${made} (${name}): \"${right}\"")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "${REFERENCE} states stale counts:${stale}")
endif()
message(STATUS "${REFERENCE} states the counts the description makes")
