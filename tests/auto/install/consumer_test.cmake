# Run by CTest with cmake -P; see CMakeLists.txt next to this file for the variables.
cmake_minimum_required(VERSION 3.16)

foreach(list PREFIX_PATH FIND_ROOT_PATH EMULATOR)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

if(CROSSCOMPILING AND NOT EMULATOR)
    message("TOLVANE_TEST_SKIPPED: cross-built without an emulator, nothing built here can run")
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../support/runcommand.cmake)

function(expect_file path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endfunction()

# What a build tree was configured with, from its cache.
function(cached build name out)
    file(STRINGS ${build}/CMakeCache.txt line REGEX "^${name}:[A-Z]+=")
    string(REGEX REPLACE "^[^=]*=" "" value "${line}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# This build, and the other Qt version's build beside it when there is one: both go into
# one prefix, as a distribution installs them.
set(builds ${BUILD_DIR})
if(COMPANION_DIR)
    if(NOT EXISTS ${COMPANION_DIR}/CMakeCache.txt)
        message(FATAL_ERROR "TOLVANE_COMPANION_BUILD names no build tree: ${COMPANION_DIR}")
    endif()
    list(APPEND builds ${COMPANION_DIR})
endif()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()

set(installed)
foreach(build IN LISTS builds)
    run(${CMAKE_COMMAND} --install ${build} --prefix ${prefix} ${config_args})
    # Nothing one build installs may overwrite what the other installed.
    file(STRINGS ${build}/install_manifest.txt files)
    foreach(file IN LISTS files)
        if(file IN_LIST installed)
            message(FATAL_ERROR "installed by both builds: ${file}")
        endif()
    endforeach()
    list(APPEND installed ${files})
endforeach()

file(GLOB_RECURSE private_headers ${prefix}/*_p.h)
if(private_headers)
    message(FATAL_ERROR "private headers installed: ${private_headers}")
endif()

# The same small program, built once per build and way of finding the library.
set(configure_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG})
foreach(pair
        "CMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "CMAKE_CXX_COMPILER=${CXX_COMPILER}"
        "CMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" "CMAKE_SYSROOT=${SYSROOT}")
    if(NOT pair MATCHES "=$")
        list(APPEND configure_args "-D${pair}")
    endif()
endforeach()
string(REPLACE ";" "\\;" search_path "${prefix};${PREFIX_PATH}")
list(APPEND configure_args "-DCMAKE_PREFIX_PATH=${search_path}")
if(FIND_ROOT_PATH)
    string(REPLACE ";" "\\;" root_path "${prefix};${FIND_ROOT_PATH}")
    list(APPEND configure_args "-DCMAKE_FIND_ROOT_PATH=${root_path}")
endif()
set(libdir ${prefix}/${LIBDIR})

set(packages)
foreach(build IN LISTS builds)
    # The layout a user relies on: the Qt 5 build under the names it always had, the Qt 6
    # build under the same names with "-qt6".
    cached(${build} TOLVANE_QT_MAJOR_VERSION qt)
    cached(${build} TOLVANE_BUILD_TOOLS with_tools)
    set(suffix)
    set(include_root ${prefix}/${INCLUDEDIR})
    if(NOT qt EQUAL 5)
        set(suffix -qt${qt})
        set(include_root ${include_root}/tolvane${suffix})
    endif()
    set(package Tolvane${suffix})
    list(APPEND packages ${package})
    foreach(file
            ${libdir}/lib${package}.so.${VERSION} ${libdir}/lib${package}.so.${SOVERSION} ${libdir}/lib${package}.so
            ${libdir}/cmake/${package}/${package}Config.cmake ${libdir}/cmake/${package}/${package}ConfigVersion.cmake
            ${libdir}/cmake/${package}/${package}Targets.cmake ${libdir}/pkgconfig/tolvane${suffix}.pc)
        expect_file(${file})
    endforeach()
    foreach(header authenticity barcode boardingpass certificate field location manifestproblem pass passloader
            passverifier tolvane_export calendarevent currencyamount eventdateinfo personname seat semantictags
            upcomingpassinformationentry wifinetwork)
        expect_file(${include_root}/tolvane/${header}.h)
    endforeach()
    if(READELF)
        run(${READELF} -d ${libdir}/lib${package}.so.${VERSION})
        string(REPLACE "+" "\\+" pattern "lib${package}")
        if(NOT run_output MATCHES "Library soname: \\[${pattern}\\.so\\.${SOVERSION}\\]")
            message(FATAL_ERROR "lib${package}.so.${VERSION} lacks the SONAME lib${package}.so.${SOVERSION}:\n${run_output}")
        endif()
    endif()
    set(sample ${prefix}/${DATADIR}/tolvane${suffix}/sample.pkpass)
    set(inspect ${prefix}/${BINDIR}/tolvane-inspect${suffix})
    if(with_tools)
        expect_file(${sample})
        expect_file(${inspect})
    endif()

    foreach(mode package pkg-config)
        set(consumer ${WORK_DIR}/${package}-${mode})
        run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer} ${configure_args}
            -DTOLVANE_CONSUMER_MODE=${mode} -DTOLVANE_CONSUMER_PACKAGE=${package}
            -DTOLVANE_CONSUMER_PKGCONFIG=tolvane${suffix} -DTOLVANE_PKG_CONFIG_DIR=${libdir}/pkgconfig)
        run(${CMAKE_COMMAND} --build ${consumer} ${config_args})
        if(with_tools)
            file(GLOB_RECURSE program ${consumer}/tolvane_consumer ${consumer}/tolvane_consumer.exe)
            run(${EMULATOR} ${program} ${sample})
            # The Qt the program runs on shows that it found this build's library.
            if(NOT run_output STREQUAL "Tolvane Air: 2 primary fields, Qt ${qt}\n")
                message(FATAL_ERROR "the ${package} ${mode} consumer printed: ${run_output}")
            endif()
            message(STATUS "${package} ${mode} consumer: ${run_output}")
        endif()
    endforeach()

    # The web service client: its library, headers, CMake targets, pkg-config module and
    # tool, and a program built against it both ways.
    cached(${build} TOLVANE_BUILD_UPDATES with_updates)
    if(with_updates)
        set(updates TolvaneUpdates${suffix})
        foreach(file
                ${libdir}/lib${updates}.so.${VERSION} ${libdir}/lib${updates}.so.${SOVERSION} ${libdir}/lib${updates}.so
                ${libdir}/cmake/${package}/${package}UpdatesTargets.cmake ${libdir}/pkgconfig/tolvane-updates${suffix}.pc)
            expect_file(${file})
        endforeach()
        foreach(header passchange passupdater passupdatereply tolvaneupdates_export)
            expect_file(${include_root}/tolvane/${header}.h)
        endforeach()
        if(with_tools)
            expect_file(${prefix}/${BINDIR}/tolvane-update${suffix})
        endif()
        foreach(mode package pkg-config)
            set(consumer ${WORK_DIR}/${package}-updates-${mode})
            run(${CMAKE_COMMAND} -S ${UPDATES_CONSUMER_DIR} -B ${consumer} ${configure_args}
                -DTOLVANE_CONSUMER_MODE=${mode} -DTOLVANE_CONSUMER_PACKAGE=${package}
                -DTOLVANE_CONSUMER_PKGCONFIG=tolvane-updates${suffix} -DTOLVANE_PKG_CONFIG_DIR=${libdir}/pkgconfig)
            run(${CMAKE_COMMAND} --build ${consumer} ${config_args})
            if(with_tools)
                file(GLOB_RECURSE program ${consumer}/tolvane_updates_consumer ${consumer}/tolvane_updates_consumer.exe)
                run(${EMULATOR} ${program} ${sample})
                set(expected "https://passes.tolvane.example/wallet/v1/passes/pass.org.tolvane.sample/TLV-2031-0514-014A, 0 changes, NotModified, 30 s, Qt ${qt}\n")
                if(NOT run_output STREQUAL expected)
                    message(FATAL_ERROR "the ${package} ${mode} Updates consumer printed: ${run_output}")
                endif()
                message(STATUS "${package} ${mode} Updates consumer: ${run_output}")
            endif()
        endforeach()
    endif()

    # The installed inspector finds its library and, given no file, its installed sample.
    if(with_tools)
        run(${EMULATOR} ${inspect})
        string(REGEX MATCH "^[^\n]*" first_line "${run_output}")
        if(NOT first_line STREQUAL "File            ${sample}")
            message(FATAL_ERROR "the installed tolvane-inspect${suffix} showed:\n${run_output}")
        endif()
    endif()

    # The QML module: installed into the QML directory (each Qt's own), found there by
    # QML2_IMPORT_PATH (QML_IMPORT_PATH for Qt 6), and used by a QML application that
    # links no Tolvane library of its own.
    if(EXISTS ${build}/qml/Tolvane/qmldir)
        cached(${build} TOLVANE_INSTALL_QMLDIR qmldir)
        cached(${build} TOLVANE_QML_BARCODES qml_barcodes)
        if(IS_ABSOLUTE "${qmldir}")
            message("TOLVANE_TEST_SKIPPED: the QML module goes to ${qmldir}, outside the prefix")
            return()
        endif()
        set(module ${prefix}/${qmldir}/Tolvane)
        # Qt 6's qt_add_qml_module names the type information after the plugin.
        set(qmltypes plugins.qmltypes)
        if(NOT qt EQUAL 5)
            set(qmltypes tolvaneqmlplugin.qmltypes)
        endif()
        foreach(file qmldir ${qmltypes} libtolvaneqmlplugin.so)
            expect_file(${module}/${file})
        endforeach()
        # The card's words, beside the plugin, where lrelease made them.
        cached(${build} TOLVANE_QML_TRANSLATIONS qml_translations)
        if(qml_translations)
            foreach(language de fr)
                expect_file(${module}/translations/tolvane_${language}.qm)
            endforeach()
        endif()
        if(READELF)
            run(${READELF} -d ${module}/libtolvaneqmlplugin.so)
            file(RELATIVE_PATH module_to_lib ${module} ${libdir})
            if(NOT run_output MATCHES "R(UN)?PATH[^\n]*\\[\\$ORIGIN/${module_to_lib}\\]")
                message(FATAL_ERROR "the QML plugin does not look for its library in ${libdir}:\n${run_output}")
            endif()
        endif()

        # Nothing but the installed tree: no build directory on any search path.
        set(qml_environment ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=minimal
            QML2_IMPORT_PATH=${prefix}/${qmldir} QML_IMPORT_PATH=${prefix}/${qmldir})
        if(with_tools AND NOT CROSSCOMPILING)
            set(qml_consumer ${WORK_DIR}/${package}-qml)
            run(${CMAKE_COMMAND} -S ${QML_CONSUMER_DIR} -B ${qml_consumer} ${configure_args}
                -DTOLVANE_QT_MAJOR_VERSION=${qt})
            run(${CMAKE_COMMAND} --build ${qml_consumer} ${config_args})
            file(GLOB_RECURSE program ${qml_consumer}/tolvane_qml_consumer ${qml_consumer}/tolvane_qml_consumer.exe)
            run(${qml_environment} ${program} ${QML_CONSUMER_DIR}/main.qml ${sample})
            if(qml_barcodes)
                set(expected "Tolvane Air, boarding pass by air, logo 320x100, QR code drawn\n")
            else()
                set(expected "Tolvane Air, boarding pass by air, logo 320x100, QR code not drawn\n")
            endif()
            if(NOT run_output STREQUAL expected)
                message(FATAL_ERROR "the ${package} QML consumer printed: ${run_output}")
            endif()
            message(STATUS "${package} QML consumer: ${run_output}")

            # A PassCard in a window, and a picture of it, drawn by Qt Quick's software
            # renderer on the minimal platform: neither a display nor OpenGL is needed.
            set(card_consumer ${WORK_DIR}/${package}-card)
            run(${CMAKE_COMMAND} -S ${CARD_CONSUMER_DIR} -B ${card_consumer} ${configure_args}
                -DTOLVANE_QT_MAJOR_VERSION=${qt})
            run(${CMAKE_COMMAND} --build ${card_consumer} ${config_args})
            file(GLOB_RECURSE program ${card_consumer}/tolvane_card_consumer ${card_consumer}/tolvane_card_consumer.exe)
            set(card_environment ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=minimal
                QT_QUICK_BACKEND=software LC_ALL=C.UTF-8 QML2_IMPORT_PATH=${prefix}/${qmldir}
                QML_IMPORT_PATH=${prefix}/${qmldir})
            set(languages en)
            if(qml_translations AND LRELEASE)
                # A language the module does not ship, added as a translator would: a file
                # in the module's directory of translations, and nothing else.
                run(${LRELEASE} -silent ${CARD_CONSUMER_DIR}/tolvane_nl.ts -qm ${module}/translations/tolvane_eo.qm)
                list(APPEND languages eo)
            endif()
            foreach(language IN LISTS languages)
                set(picture ${WORK_DIR}/${package}-card-${language}.png)
                run(${card_environment} ${program} ${CARD_CONSUMER_DIR}/main.qml ${sample} ${picture} ${language})
                set(pattern "^a card of 320x([0-9]+) points, its picture 320x([0-9]+) pixels in (#[0-9a-f]+), "
                            "the pass's colour (#[0-9a-f]+), back: ([^\n]*)\n$")
                string(JOIN "" pattern ${pattern})
                if(NOT run_output MATCHES "${pattern}")
                    message(FATAL_ERROR "the ${package} card consumer printed: ${run_output}")
                endif()
                set(words "Issued by")
                if(language STREQUAL "eo")
                    set(words "Uitgegeven door")
                endif()
                if(NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2 OR NOT CMAKE_MATCH_3 STREQUAL CMAKE_MATCH_4
                   OR NOT CMAKE_MATCH_5 STREQUAL words OR CMAKE_MATCH_1 LESS 400)
                    message(FATAL_ERROR "the ${package} card consumer drew something else: ${run_output}")
                endif()
                expect_file(${picture})
                message(STATUS "${package} card consumer (${language}): ${run_output}")
            endforeach()
            file(REMOVE ${module}/translations/tolvane_eo.qm)
        endif()

        # The module's own suites, importing the installed module instead of the build's.
        set(qml_suite)
        if(build STREQUAL BUILD_DIR)
            set(qml_suite ${QML_SUITE})
        elseif(EXISTS ${build}/tests/auto/qmlmodule/tst_qmlmodule)
            set(qml_suite ${build}/tests/auto/qmlmodule/tst_qmlmodule)
        endif()
        if(qml_suite AND NOT CROSSCOMPILING)
            run(${qml_environment} TOLVANE_QML_INSTALLED=1 ${qml_suite})
            if(NOT run_output MATCHES "Totals: [0-9]+ passed, 0 failed")
                message(FATAL_ERROR "the QML suites over the installed ${package} module:\n${run_output}")
            endif()
            string(REGEX MATCH "Totals: [^\n]*" totals "${run_output}")
            message(STATUS "QML suites over the installed ${package} module: ${totals}")
        endif()
        set(card_suite)
        if(build STREQUAL BUILD_DIR)
            set(card_suite ${CARD_SUITE})
        elseif(EXISTS ${build}/tests/auto/passcard/tst_passcard)
            set(card_suite ${build}/tests/auto/passcard/tst_passcard)
        endif()
        if(card_suite AND NOT CROSSCOMPILING)
            # Its words too from the installed files.
            run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=minimal LC_ALL=C.UTF-8 TZ=UTC
                QML2_IMPORT_PATH=${prefix}/${qmldir} QML_IMPORT_PATH=${prefix}/${qmldir} TOLVANE_QML_INSTALLED=1
                ${card_suite})
            if(NOT run_output MATCHES "Totals: [0-9]+ passed, 0 failed")
                message(FATAL_ERROR "the PassCard suites over the installed ${package} module:\n${run_output}")
            endif()
            string(REGEX MATCH "Totals: [^\n]*" totals "${run_output}")
            message(STATUS "PassCard suites over the installed ${package} module: ${totals}")
        endif()
    endif()
endforeach()

# One program links one Qt: the second package refuses a Tolvane::Tolvane the first made.
list(LENGTH packages count)
if(count EQUAL 2)
    list(GET packages 0 first)
    list(GET packages 1 second)
    set(both ${WORK_DIR}/both)
    file(WRITE ${both}/CMakeLists.txt "cmake_minimum_required(VERSION 3.16)
project(BothQt LANGUAGES CXX)
find_package(${first} REQUIRED)
find_package(${second} QUIET)
if(${second}_FOUND)
    message(FATAL_ERROR \"${second} took the Tolvane::Tolvane of ${first}\")
endif()
message(STATUS \"${second}: \${${second}_NOT_FOUND_MESSAGE}\")
")
    run(${CMAKE_COMMAND} -S ${both} -B ${both}/build ${configure_args})
endif()

