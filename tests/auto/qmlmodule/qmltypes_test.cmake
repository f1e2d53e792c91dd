# Run by CTest with cmake -P: dumps the built plugin's types with qmlplugindump and
# compares them with the plugins.qmltypes that is installed, comments aside. A change to
# the module's types without a new dump fails here; refresh the file with
#   QT_QPA_PLATFORM=minimal qmlplugindump -nonrelocatable Tolvane 1.0 <build>/qml
cmake_minimum_required(VERSION 3.16)

set(ENV{QT_QPA_PLATFORM} minimal)
execute_process(COMMAND ${QMLPLUGINDUMP} -nonrelocatable Tolvane 1.0 ${IMPORT_DIR}
    RESULT_VARIABLE status OUTPUT_VARIABLE dumped ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "qmlplugindump failed (${status}):\n${errors}")
endif()
file(READ ${QMLTYPES} kept)

function(without_comments out text)
    string(REGEX REPLACE "(^|\n)//[^\n]*" "" text "${text}")
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
without_comments(dumped "${dumped}")
without_comments(kept "${kept}")
if(NOT dumped STREQUAL kept)
    message(FATAL_ERROR "${QMLTYPES} no longer describes the plugin; qmlplugindump now gives:\n${dumped}")
endif()
