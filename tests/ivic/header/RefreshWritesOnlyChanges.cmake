# The refresh of the committed copies (cmake/RefreshCommitted.cmake), run on
# copies in a folder of its own, never on the source tree: copies that are
# already right keep their inode and time stamp; a stale one is rewritten
# with what the description makes, and only it.
#   cmake -DQARN_CMAKE_DIR=<source tree>/cmake -DGENERATED=<generated folder> -DWORK=<folder>
#         -P RefreshWritesOnlyChanges.cmake

cmake_minimum_required(VERSION 3.25)
include(${QARN_CMAKE_DIR}/QarnCommittedCopies.cmake)

# Inode and modification time (to the nanosecond) of every copy, in order.
function(stamps out)
  set(all "")
  foreach(pair IN LISTS QARN_COMMITTED_COPIES)
    qarn_committed_copy(${pair} committed generated)
    execute_process(COMMAND stat -c "%i %y" ${WORK}/${committed} OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND all "${committed}: ${stamp}")
  endforeach()
  set(${out} "${all}" PARENT_SCOPE)
endfunction()

# Dated long ago: a write would date it now.
function(backdate file)
  execute_process(COMMAND touch -d "2001-01-01 00:00:00" ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(refresh)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGENERATED=${GENERATED} -DSOURCE=${WORK}
                          -P ${QARN_CMAKE_DIR}/RefreshCommitted.cmake COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${WORK})
foreach(pair IN LISTS QARN_COMMITTED_COPIES)
  qarn_committed_copy(${pair} committed generated)
  get_filename_component(folder ${WORK}/${committed} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${GENERATED}/${generated} ${WORK}/${committed})
  backdate(${WORK}/${committed})
endforeach()

# Every copy right: nothing written.
stamps(before)
refresh()
stamps(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the refresh wrote copies that were already right:\n  before: ${before}\n  after:  ${after}")
endif()

# The first copy stale: it alone is written, with what the description makes.
list(GET QARN_COMMITTED_COPIES 0 stale)
qarn_committed_copy(${stale} committed generated)
file(APPEND ${WORK}/${committed} "stale\n")
backdate(${WORK}/${committed})
stamps(before)
refresh()
stamps(after)
file(READ ${GENERATED}/${generated} made)
file(READ ${WORK}/${committed} refreshed)
if(NOT refreshed STREQUAL made)
  message(FATAL_ERROR "the refresh left the stale ${committed} as it was")
endif()
list(POP_FRONT before stale_before)
list(POP_FRONT after stale_after)
if(stale_after STREQUAL stale_before)
  message(FATAL_ERROR "the refresh did not write the stale ${committed}")
endif()
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the refresh wrote copies beside the stale one:\n  before: ${before}\n  after:  ${after}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the refresh wrote only the stale copy")
