# Installs the library for other projects: the shared library with its SONAME, the public
# headers, a CMake package and a pkg-config file, under the names the top level chose for
# this Qt version (TOLVANE_PACKAGE_NAME, TOLVANE_PKGCONFIG_NAME, TOLVANE_INSTALL_INCLUDEDIR).
# Included from src/, where the target Tolvane and TOLVANE_PUBLIC_HEADERS are defined; the
# Qt it asks of users is the build's own, TOLVANE_QT at TOLVANE_QT_MINIMUM.

include(CMakePackageConfigHelpers)

set(TOLVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/${TOLVANE_PACKAGE_NAME})

install(TARGETS Tolvane EXPORT ${TOLVANE_PACKAGE_NAME}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT Runtime
        NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

install(FILES ${TOLVANE_PUBLIC_HEADERS} ${PROJECT_BINARY_DIR}/include/tolvane/tolvane_export.h
    DESTINATION ${TOLVANE_INSTALL_INCLUDEDIR}/tolvane
    COMPONENT Development)

install(EXPORT ${TOLVANE_PACKAGE_NAME}Targets
    NAMESPACE Tolvane::
    FILE ${TOLVANE_PACKAGE_NAME}Targets.cmake
    DESTINATION ${TOLVANE_INSTALL_CMAKEDIR}
    COMPONENT Development)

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

# pkg-config wants absolute paths, and the prefix is only known for sure when installing
# (cmake --install --prefix may name another than the configured one): the file is
# written at configure time with a placeholder that the install step replaces.
set(pc_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(pc_INCLUDEDIR ${TOLVANE_INSTALL_INCLUDEDIR})
foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${pc_${kind}}")
        set(TOLVANE_PC_${kind} "${pc_${kind}}")
    else()
        set(TOLVANE_PC_${kind} "\${prefix}/${pc_${kind}}")
    endif()
endforeach()
set(TOLVANE_PC_PREFIX "@TOLVANE_PC_PREFIX@")
set(pc_file ${PROJECT_BINARY_DIR}/cmake/${TOLVANE_PKGCONFIG_NAME}.pc)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tolvane.pc.in ${pc_file}.in @ONLY)
install(CODE "
    file(READ \"${pc_file}.in\" content)
    string(REPLACE \"@TOLVANE_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" content \"\${content}\")
    file(WRITE \"${pc_file}\" \"\${content}\")
    " COMPONENT Development)
install(FILES ${pc_file}
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT Development)
