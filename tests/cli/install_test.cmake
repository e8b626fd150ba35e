# Installs the build into a fresh prefix and checks that a Linux desktop finds the editor
# there: both programs, the desktop entry that starts the editor and names its icon, and the
# icon itself as a 32 x 32 PNG; and that the installed nestwright-cli finds its drawing
# program, out of the user's PATH, and draws with it.
# Run as: cmake -D BUILD_DIR=... -D PREFIX=... -D EXE_SUFFIX=... -D SAMPLE=level-file
#         -P install_test.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(desktop "${PREFIX}/share/applications/nestwright.desktop")
set(icon "${PREFIX}/share/icons/hicolor/32x32/apps/nestwright.png")
set(cli "${PREFIX}/bin/nestwright-cli${EXE_SUFFIX}")
foreach(path "${PREFIX}/bin/nestwright${EXE_SUFFIX}" "${cli}"
             "${PREFIX}/libexec/nestwright/nestwright-cli-render${EXE_SUFFIX}" "${desktop}" "${icon}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

file(STRINGS "${desktop}" lines)
foreach(wanted "[Desktop Entry]" "Type=Application" "Icon=nestwright")
    list(FIND lines "${wanted}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${desktop} has no line ${wanted}")
    endif()
endforeach()

# The editor is started in its own folder of the user's (packaging/nestwright.desktop).
file(READ "${desktop}" entry)
string(FIND "${entry}" "\nExec=sh -c " exec_found)
string(FIND "${entry}" " nestwright %f\n" file_found)
if(exec_found EQUAL -1 OR file_found EQUAL -1)
    set(exec_found -1)
endif()
if(exec_found EQUAL -1)
    message(FATAL_ERROR "${desktop} does not start nestwright with the file it is given")
endif()

# The PNG signature, then the IHDR chunk: width and height as 4-byte big-endian numbers.
file(READ "${icon}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000002000000020")
    message(FATAL_ERROR "${icon} is not a 32 x 32 PNG picture (${header})")
endif()

file(GLOB programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
list(SORT programs)
if(NOT programs STREQUAL "nestwright${EXE_SUFFIX};nestwright-cli${EXE_SUFFIX}")
    message(FATAL_ERROR "the programs in ${PREFIX}/bin are ${programs}, not the two commands")
endif()

set(picture "${PREFIX}/level.png")
execute_process(COMMAND "${cli}" render "${SAMPLE}" 1 "${picture}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output STREQUAL "${picture}: written, level 1 of 2\n"
   OR NOT errors STREQUAL "")
    message(FATAL_ERROR "the installed nestwright-cli render exits with ${result}:\n${output}${errors}")
endif()
file(READ "${picture}" header LIMIT 8 HEX)
if(NOT header STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${picture} is no PNG picture (${header})")
endif()

file(REMOVE_RECURSE "${PREFIX}")
