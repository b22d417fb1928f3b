# The committed copy of a file the interface description makes must be what
# qarn-idlgen makes now.
#   cmake -DCOMMITTED=<source file> -DGENERATED=<build file> -P CompareCommitted.cmake

cmake_minimum_required(VERSION 3.25)

file(READ ${COMMITTED} committed)
file(READ ${GENERATED} generated)
if(NOT committed STREQUAL generated)
  message(FATAL_ERROR "${COMMITTED} differs from what res/interfaces/QARNFgen.idl makes (${GENERATED}); "
                      "after changing the description, run: cmake --build <build> --target qarn_refresh_committed")
endif()
message(STATUS "${COMMITTED} is what the description makes")
