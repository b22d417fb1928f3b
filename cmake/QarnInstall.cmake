# What `cmake --install` puts under the prefix for C users: the driver
# library with its SONAME, the stand-in platform library it needs, the
# registration tool, the emulator, the public headers, a pkg-config file and
# a CMake package (find_package(QarnFgen) gives QarnFgen::qarnfgen).
if(NOT TARGET qarnfgen OR NOT TARGET qarncompat)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS qarnfgen qarncompat LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(program qarn-regsvr qarn-emulator)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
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
                              PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QarnFgenConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QarnFgenConfig.cmake ${PROJECT_BINARY_DIR}/QarnFgenConfigVersion.cmake
        DESTINATION ${QARN_PACKAGE_DIR})
