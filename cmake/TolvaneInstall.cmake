# Installs the library for other projects: the shared library with its SONAME, the public
# headers, a CMake package and a pkg-config file. Included from src/, where the target
# Tolvane and TOLVANE_PUBLIC_HEADERS are defined; the Qt minimum it asks of users is the
# build's own, TOLVANE_QT_MINIMUM.

include(CMakePackageConfigHelpers)

set(TOLVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tolvane)

install(TARGETS Tolvane EXPORT TolvaneTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT Runtime
        NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

install(FILES ${TOLVANE_PUBLIC_HEADERS} ${PROJECT_BINARY_DIR}/include/tolvane/tolvane_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tolvane
    COMPONENT Development)

install(EXPORT TolvaneTargets
    NAMESPACE Tolvane::
    FILE TolvaneTargets.cmake
    DESTINATION ${TOLVANE_INSTALL_CMAKEDIR}
    COMPONENT Development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TolvaneConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/TolvaneConfig.cmake
    INSTALL_DESTINATION ${TOLVANE_INSTALL_CMAKEDIR})
# The SONAME changes with the major version only, so any release of that major version serves.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/TolvaneConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/cmake/TolvaneConfig.cmake
    ${PROJECT_BINARY_DIR}/cmake/TolvaneConfigVersion.cmake
    DESTINATION ${TOLVANE_INSTALL_CMAKEDIR}
    COMPONENT Development)

# pkg-config wants absolute paths, and the prefix is only known for sure when installing
# (cmake --install --prefix may name another than the configured one): the file is
# written at configure time with a placeholder that the install step replaces.
foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(TOLVANE_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(TOLVANE_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()
set(TOLVANE_PC_PREFIX "@TOLVANE_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tolvane.pc.in ${PROJECT_BINARY_DIR}/cmake/tolvane.pc.in @ONLY)
install(CODE "
    file(READ \"${PROJECT_BINARY_DIR}/cmake/tolvane.pc.in\" content)
    string(REPLACE \"@TOLVANE_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" content \"\${content}\")
    file(WRITE \"${PROJECT_BINARY_DIR}/cmake/tolvane.pc\" \"\${content}\")
    " COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/cmake/tolvane.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT Development)
