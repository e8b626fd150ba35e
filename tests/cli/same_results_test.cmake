# nestwright-cli.exe under wine prints what nestwright-cli prints on Linux, exit codes included,
# for every sample level file and one whose name holds letters beyond ASCII (check, info,
# normalize, diff, diff as git calls it, textconv and --help), and normalize writes the same
# bytes. Lines printed on Windows
# end with CR LF, as Windows programs' do; they are compared as lines.
# Run as: cmake -D CLI=... -D EMULATOR=a|b|c -D LINUX_CLI=... -D SAMPLES=... -D WORK=...
#         -P same_results_test.cmake

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(GLOB samples "${SAMPLES}/*.txt")
set(names "")
foreach(side linux windows)
    file(MAKE_DIRECTORY "${WORK}/${side}")
    file(COPY ${samples} DESTINATION "${WORK}/${side}")
    file(COPY_FILE "${SAMPLES}/henhouse.txt" "${WORK}/${side}/poulailler é Ω.txt")
endforeach()
file(GLOB names RELATIVE "${WORK}/linux" "${WORK}/linux/*.txt")
if(names STREQUAL "")
    message(FATAL_ERROR "no sample level files in ${SAMPLES}")
endif()

set(failures "")
function(compare label)
    execute_process(COMMAND "${LINUX_CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}/linux"
                    RESULT_VARIABLE linux_code OUTPUT_VARIABLE linux_out ERROR_VARIABLE linux_err)
    execute_process(COMMAND ${emulator} "${CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}/windows"
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
    if(NOT code STREQUAL linux_code OR NOT out STREQUAL linux_out OR NOT err STREQUAL linux_err)
        set(failures "${failures}\n${label}:\n  Linux: exit ${linux_code}\n${linux_out}${linux_err}"
                     "  Windows: exit ${code}\n${out}${err}" PARENT_SCOPE)
    endif()
endfunction()

compare("--help" --help)
foreach(name IN LISTS names)
    compare("check ${name}" check "${name}")
    compare("check --lint ${name}" check --lint "${name}")
    compare("info ${name}" info "${name}")
    compare("normalize ${name}" normalize "${name}" "normalized ${name}")
    if(EXISTS "${WORK}/linux/normalized ${name}")
        file(SHA256 "${WORK}/linux/normalized ${name}" linux_bytes)
        file(SHA256 "${WORK}/windows/normalized ${name}" windows_bytes)
        if(NOT linux_bytes STREQUAL windows_bytes)
            set(failures "${failures}\nnormalize ${name} wrote other bytes on Windows")
        endif()
    endif()
endforeach()

list(GET names 0 first)
set(hex 0123456789abcdef0123456789abcdef01234567)
foreach(name IN LISTS names)
    compare("diff ${first} ${name}" diff "${first}" "${name}")
    compare("diff --levels ${name} ${first}" diff --levels "${name}" "${first}")
    # As git calls them: a sample that is no level file is compared as text.
    compare("diff as git ${first} ${name}" diff "-${name}" "${first}" ${hex} 100644 "${name}"
            ${hex} 100644)
    compare("diff as git /dev/null ${name}" diff "${name}" /dev/null . . "${name}" ${hex} 100644
            "-renamed" "rename from ${name}")
    compare("textconv ${name}" textconv "${name}")
    # git takes textconv's bytes as they come: a file that is no level file exactly as it is.
    foreach(side linux windows)
        set(run "${LINUX_CLI}")
        if(side STREQUAL windows)
            set(run ${emulator} "${CLI}")
        endif()
        execute_process(COMMAND ${run} textconv "${name}" WORKING_DIRECTORY "${WORK}/${side}"
                        OUTPUT_FILE "${WORK}/textconv-${side}.out" RESULT_VARIABLE ignored)
        file(SHA256 "${WORK}/textconv-${side}.out" ${side}_textconv)
    endforeach()
    if(NOT linux_textconv STREQUAL windows_textconv)
        set(failures "${failures}\ntextconv ${name} printed other bytes on Windows")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "nestwright-cli.exe under wine differs from nestwright-cli:${failures}")
endif()
list(LENGTH names count)
message(STATUS "the same results for ${count} level files")
