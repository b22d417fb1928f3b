# The vendor and the version of the top-level CMakeLists.txt as the texts the
# driver shows, and qarn_version: the header "version/DriverVersion.h" with
# them as C macros, for the version block and the driver's identity.
set(QARN_VERSION_TEXT ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(QARN_FILE_VERSION ${QARN_VERSION_TEXT}.${QARN_VERSION_BUILD}.${QARN_VERSION_REVISION})
configure_file(${PROJECT_SOURCE_DIR}/res/version/DriverVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/version/DriverVersion.h @ONLY)
add_library(qarn_version INTERFACE)
target_include_directories(qarn_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
