# nestwright-cli loads no Qt library, so that every command but render starts like a small
# program, while its drawing program does (which shows that the look-up sees Qt where it is).
# On Linux the loader itself lists every library a program loads (ldd); a Windows program,
# linked statically, imports nothing but the system's own DLLs.
# Run as: cmake -D CLI=... [-D DRAWING=...] [-D OBJDUMP=...] -P dependencies_test.cmake

function(libraries_of program result)
    if(OBJDUMP)
        execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE text
                        RESULT_VARIABLE code)
        string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${text}")
        list(TRANSFORM names REPLACE "DLL Name: " "")
    else()
        execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE text RESULT_VARIABLE code)
        string(REGEX MATCHALL "[^\t\n ]+\\.so[^\t\n ]*" names "${text}")
    endif()
    if(NOT code EQUAL 0 OR names STREQUAL "")
        message(FATAL_ERROR "cannot list the libraries of ${program}:\n${text}")
    endif()
    set(${result} "${names}" PARENT_SCOPE)
endfunction()

libraries_of("${CLI}" libraries)
message(STATUS "${CLI} loads: ${libraries}")
if(OBJDUMP)
    foreach(library IN LISTS libraries)
        string(TOLOWER "${library}" name)
        if(NOT name MATCHES "^(kernel32|msvcrt|advapi32|user32|shell32|ws2_32|ucrtbase)\\.dll$"
           AND NOT name MATCHES "^api-ms-win-")
            message(FATAL_ERROR "${CLI} needs ${library}, which is no DLL of Windows itself")
        endif()
    endforeach()
else()
    # The C++ library may be inside the program; the C library is always loaded.
    if(NOT libraries MATCHES "libc\\.so")
        message(FATAL_ERROR "the list of ${CLI} lacks the C library: ${libraries}")
    endif()
    if(libraries MATCHES "Qt")
        message(FATAL_ERROR "${CLI} loads Qt: ${libraries}")
    endif()
endif()

if(DRAWING)
    libraries_of("${DRAWING}" drawing_libraries)
    if(NOT drawing_libraries MATCHES "libQt6Gui")
        message(FATAL_ERROR "${DRAWING} does not load Qt's Gui library: ${drawing_libraries}")
    endif()
endif()
