# Run by CTest with cmake -P; see CMakeLists.txt next to this file for the variables.
# Builds the README's CMake example, as it stands, against this build installed into a
# prefix, runs it on the sample pass and compares what it prints with what the README
# says it prints.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../../support/runcommand.cmake)

# The text of the README's section that begins with the heading given, to the next one.
function(readme_section heading out)
    file(READ ${README} text)
    string(FIND "${text}" "\n${heading}\n" begin)
    if(begin EQUAL -1)
        message(FATAL_ERROR "README.md has no section \"${heading}\"")
    endif()
    string(SUBSTRING "${text}" ${begin} -1 text)
    string(LENGTH "${heading}\n" skip)
    math(EXPR skip "${skip} + 1")
    string(SUBSTRING "${text}" ${skip} -1 text)
    string(FIND "${text}" "\n## " end)
    string(SUBSTRING "${text}" 0 ${end} text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The one fenced block of that language in the section.
function(readme_block section language out)
    string(FIND "${section}" "```${language}\n" begin)
    if(begin EQUAL -1)
        message(FATAL_ERROR "the README's section has no ${language} block")
    endif()
    string(LENGTH "```${language}\n" skip)
    math(EXPR begin "${begin} + ${skip}")
    string(SUBSTRING "${section}" ${begin} -1 rest)
    string(FIND "${rest}" "```${language}\n" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "the README's section has more than one ${language} block")
    endif()
    string(FIND "${rest}" "\n```" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" 0 ${end} block)
    set(${out} "${block}" PARENT_SCOPE)
endfunction()

readme_section("## Use it from CMake" section)
readme_block("${section}" cmake project)
readme_block("${section}" cpp source)
string(REGEX MATCH "It prints `([^`]+)`" said "${section}")
if(NOT said)
    message(FATAL_ERROR "the README does not say what its C++ example prints (\"It prints `...`\")")
endif()
set(expected "${CMAKE_MATCH_1}\n")

# The README names the Qt 6 package in a comment beside the Qt 5 one.
if(NOT QT_MAJOR EQUAL 5)
    if(NOT project MATCHES "find_package\\(Tolvane-qt${QT_MAJOR} ")
        message(FATAL_ERROR "the README's CMake example does not name the Qt ${QT_MAJOR} package Tolvane-qt${QT_MAJOR}")
    endif()
    string(REGEX REPLACE "find_package\\(Tolvane ([^)]*)\\)[^\n]*" "find_package(Tolvane-qt${QT_MAJOR} \\1)" project
           "${project}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
# Without BUILD_DIR the example finds what the system has installed: scripts/package.sh
# builds it so against the Debian packages.
set(prefix_args)
if(BUILD_DIR)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})
    set(prefix_args -DCMAKE_PREFIX_PATH=${prefix})
    set(ENV{LD_LIBRARY_PATH} ${prefix}/${LIBDIR})
endif()

set(example ${WORK_DIR}/show-pass)
file(WRITE ${example}/CMakeLists.txt "${project}")
file(WRITE ${example}/main.cpp "${source}")
run(${CMAKE_COMMAND} -S ${example} -B ${example}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${prefix_args})
run(${CMAKE_COMMAND} --build ${example}/build ${config_args})
file(GLOB_RECURSE program ${example}/build/show-pass)
run(${program} ${SAMPLE})
if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "the README's example printed \"${run_output}\", where the README says \"${expected}\"")
endif()
message(STATUS "the README's example printed: ${run_output}")
