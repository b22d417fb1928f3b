# What `cmake --install` puts under the prefix: the driver library and the
# stand-in platform library with their SONAMEs, the registration tool, the
# emulator, the public C headers, a pkg-config file and a CMake package
# (find_package(QarnFgen) gives QarnFgen::qarnfgen for C users). COM clients
# get the platform's public headers and the driver's interface headers under
# include/qarn/, and QarnFgen::interfaces over QarnFgen::qarncompat.
if(NOT TARGET qarnfgen OR NOT TARGET qarncompat)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The headers below `base` that `root` includes, itself and transitively.
# Each header found is a configure dependency, so edits of its includes count.
function(qarn_header_closure out base root)
  set(pending ${root})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${base}/${header})
    file(STRINGS ${base}/${header} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${base}/${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Installs each file under `destination`, in the folder it has below `base`.
function(qarn_install_headers destination base)
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH relative ${base} ${file})
    get_filename_component(folder ${relative} DIRECTORY)
    install(FILES ${file} DESTINATION ${destination}/${folder})
  endforeach()
endfunction()

set(QARN_INSTALL_COMINCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qarn)
# compat/Com.h gathers the whole public header set of the stand-in platform.
qarn_header_closure(compat_headers ${PROJECT_SOURCE_DIR}/src compat/Com.h)
list(TRANSFORM compat_headers PREPEND ${PROJECT_SOURCE_DIR}/src/)
qarn_install_headers(${QARN_INSTALL_COMINCLUDEDIR} ${PROJECT_SOURCE_DIR}/src ${compat_headers})
get_target_property(interface_headers qarn_interfaces QARN_CLIENT_HEADERS)
install(FILES ${interface_headers} DESTINATION ${QARN_INSTALL_COMINCLUDEDIR}/interfaces)

# What is installed is built with its install RPATH, whose $ORIGIN entries
# hold in the build folder too: the libraries and qarn-regsvr are built into
# its lib/ and bin/, as they are installed. A build RPATH would be padded with
# ':' for the install to write over, and the loader reads an empty entry as
# the current folder. The emulator needs no library of ours, so it has none.
set_target_properties(qarnfgen qarncompat PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
install(TARGETS qarnfgen qarncompat LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET qarn-regsvr)
  set_target_properties(qarn-regsvr PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                        INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}"
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
  install(TARGETS qarn-regsvr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET qarn-emulator)
  install(TARGETS qarn-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/QarnFgen.h ${PROJECT_SOURCE_DIR}/include/QarnViTypes.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Relocatable: the prefix is found from where the file lies.
file(RELATIVE_PATH QARN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QARN_PC_TO_PREFIX "${QARN_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qarnfgen.pc.in ${PROJECT_BINARY_DIR}/qarnfgen.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qarnfgen.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(QARN_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QarnFgen)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QarnFgenConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/QarnFgenConfig.cmake
                              INSTALL_DESTINATION ${QARN_PACKAGE_DIR}
                              PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR QARN_INSTALL_COMINCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QarnFgenConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QarnFgenConfig.cmake ${PROJECT_BINARY_DIR}/QarnFgenConfigVersion.cmake
        DESTINATION ${QARN_PACKAGE_DIR})
