# Brings the committed copies up to date with what the description makes.
# Only a copy that differs is written: one that is already right keeps its
# time stamp, so the next build recompiles and relinks nothing for it.
#   cmake -DGENERATED=<generated folder> -DSOURCE=<source tree> -P RefreshCommitted.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/QarnCommittedCopies.cmake)

foreach(pair IN LISTS QARN_COMMITTED_COPIES)
  qarn_committed_copy(${pair} committed generated)
  file(SHA256 ${GENERATED}/${generated} made)
  set(kept "")
  if(EXISTS ${SOURCE}/${committed})
    file(SHA256 ${SOURCE}/${committed} kept)
  endif()
  if(made STREQUAL kept)
    message(STATUS "${committed} is up to date")
  else()
    file(COPY_FILE ${GENERATED}/${generated} ${SOURCE}/${committed})
    message(STATUS "${committed} refreshed")
  endif()
endforeach()
