# Includes go only from a layer to the layers below it. Run as
#   cmake -DROOT=<source tree> -P CheckLayers.cmake
# and fails naming every include that reaches up or sideways.
cmake_minimum_required(VERSION 3.25)

# One row per folder: the folder, then the folders it may include besides itself.
# The framework works without the card library and the link, and the C face
# reaches the driver object only through its COM interfaces.
set(rows
  "util"
  "compat util"
  "link compat util"
  "fgen link compat util"
  "interfaces compat util"
  "framework interfaces compat util"
  "comface framework interfaces fgen link compat util"
  "driver comface framework interfaces fgen link compat util"
  "ivic interfaces compat util"
  "module driver ivic comface framework interfaces fgen link compat util"
  "emulator util")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()

set(known "")
foreach(row IN LISTS rows)
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 layer)
  list(APPEND known ${layer})
endforeach()

# Every folder under src/ needs a row, so a new layer cannot slip past.
set(failures "")
file(GLOB src_children LIST_DIRECTORIES true ${ROOT}/src/*)
foreach(child IN LISTS src_children)
  get_filename_component(name ${child} NAME)
  if(IS_DIRECTORY ${child} AND NOT name IN_LIST known)
    list(APPEND failures "src/${name}: no row in the layer table")
  endif()
endforeach()

function(layer_folder layer out)
  if(layer STREQUAL "emulator")
    set(${out} ${ROOT}/emulator PARENT_SCOPE)
  else()
    set(${out} ${ROOT}/src/${layer} PARENT_SCOPE)
  endif()
endfunction()

set(checked 0)
foreach(row IN LISTS rows)
  string(REPLACE " " ";" row "${row}")
  list(POP_FRONT row layer)
  set(allowed ${layer} ${row})
  layer_folder(${layer} folder)
  file(GLOB_RECURSE files ${folder}/*.h ${folder}/*.hpp ${folder}/*.cpp ${folder}/*.cc ${folder}/*.c ${folder}/*.inc)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][A-Za-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "[\"<]([A-Za-z_]+)/([^\">]*)" match "${line}")
      set(target ${CMAKE_MATCH_1})
      if(target IN_LIST known AND NOT target IN_LIST allowed)
        file(RELATIVE_PATH where ${ROOT} ${file})
        list(APPEND failures "${where}: ${layer} includes ${target}/${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes that do not go downward:\n  ${text}")
endif()
message(STATUS "${checked} files include only their own layer and the layers below it")
