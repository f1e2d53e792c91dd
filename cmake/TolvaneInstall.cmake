# Installs the library for other projects: the shared library with its SONAME, the public
# headers, a CMake package and a pkg-config file, under the names the top level chose for
# this Qt version (TOLVANE_PACKAGE_NAME, TOLVANE_PKGCONFIG_NAME, TOLVANE_INSTALL_INCLUDEDIR).
# Included from src/, where the target Tolvane and TOLVANE_PUBLIC_HEADERS are defined; the
# Qt it asks of users is the build's own, TOLVANE_QT at TOLVANE_QT_MINIMUM.

include(CMakePackageConfigHelpers)

set(TOLVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/${TOLVANE_PACKAGE_NAME})

include(${CMAKE_CURRENT_LIST_DIR}/TolvaneInstallRules.cmake)
tolvane_install_library(Tolvane ${TOLVANE_PACKAGE_NAME}Targets ${PROJECT_BINARY_DIR}/include/tolvane/tolvane_export.h
    ${TOLVANE_PUBLIC_HEADERS})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TolvaneConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/${TOLVANE_PACKAGE_NAME}Config.cmake
    INSTALL_DESTINATION ${TOLVANE_INSTALL_CMAKEDIR})
# The SONAME changes with the major version only, so any release of that major version serves.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/${TOLVANE_PACKAGE_NAME}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/cmake/${TOLVANE_PACKAGE_NAME}Config.cmake
    ${PROJECT_BINARY_DIR}/cmake/${TOLVANE_PACKAGE_NAME}ConfigVersion.cmake
    DESTINATION ${TOLVANE_INSTALL_CMAKEDIR}
    COMPONENT Development)

tolvane_install_pkgconfig(${PROJECT_SOURCE_DIR}/cmake/tolvane.pc.in ${TOLVANE_PKGCONFIG_NAME})
