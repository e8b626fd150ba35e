# Writes a program's man page from its own --help text with help2man, gzipped as Debian
# keeps man pages (-9, and -n so that the same page gives the same bytes), so that the page
# says what the program says and cannot drift from it.
# Run as: cmake -D HELP2MAN=... -D PROGRAM=... -D NAME=... -D SUMMARY=... -D VERSION=...
#         -D OUT=page.1.gz -P man_page.cmake
get_filename_component(page "${OUT}" NAME_WLE)
get_filename_component(folder "${OUT}" DIRECTORY)
set(roff "${folder}/${page}")
# A build with AddressSanitizer would report the leaks of its own start-up on stderr, which
# help2man takes into the page.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
            "${HELP2MAN}" --no-info --name=${SUMMARY}
            --version-string=${VERSION} --output=${roff} "${PROGRAM}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "help2man could not write the page of ${PROGRAM}:\n${errors}")
endif()
# help2man names the page after the file it ran: the installed name is wanted.
file(READ "${roff}" text)
get_filename_component(ran "${PROGRAM}" NAME)
string(REPLACE "${ran}" "${NAME}" text "${text}")
file(WRITE "${roff}" "${text}")
execute_process(COMMAND gzip -9nf "${roff}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${roff}")
endif()
