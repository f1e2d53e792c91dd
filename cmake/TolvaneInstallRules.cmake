# What installing one of this project's libraries takes, for the core library
# (cmake/TolvaneInstall.cmake) and Tolvane::Updates (updates/) alike.

# The shared library with its SONAME, its public headers and generated export header,
# and its CMake export file in the package's directory.
function(tolvane_install_library target export_set export_header)
    install(TARGETS ${target} EXPORT ${export_set}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            COMPONENT Runtime
            NAMELINK_COMPONENT Development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    install(FILES ${ARGN} ${export_header}
        DESTINATION ${TOLVANE_INSTALL_INCLUDEDIR}/tolvane
        COMPONENT Development)
    install(EXPORT ${export_set}
        NAMESPACE Tolvane::
        FILE ${export_set}.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${TOLVANE_PACKAGE_NAME}
        COMPONENT Development)
endfunction()

# A pkg-config module from its template. pkg-config wants absolute paths, and the prefix
# is only known for sure when installing (cmake --install --prefix may name another than
# the configured one): the file is written at configure time with a placeholder that the
# install step replaces.
function(tolvane_install_pkgconfig template name)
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
    set(pc_file ${PROJECT_BINARY_DIR}/cmake/${name}.pc)
    configure_file(${template} ${pc_file}.in @ONLY)
    install(CODE "
        file(READ \"${pc_file}.in\" content)
        string(REPLACE \"@TOLVANE_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" content \"\${content}\")
        file(WRITE \"${pc_file}\" \"\${content}\")
        " COMPONENT Development)
    install(FILES ${pc_file}
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT Development)
endfunction()
