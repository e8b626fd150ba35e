# nestwright-cli hands render to its drawing program with every argument intact (blanks,
# quotes, backslashes, letters beyond ASCII), lets it write to the same standard
# output and error, and ends with its exit code. The drawing program here is a stand-in that
# prints what it got. On Windows the arguments cross two command lines, wine's and ours.
# Run as: cmake -D CLI=... [-D EMULATOR=a|b|c] -P drawing_program_test.cmake

string(REPLACE "|" ";" emulator "${EMULATOR}")
# Each argument is written out: a CMake list would lose the backslash before a separator.
execute_process(COMMAND ${emulator} "${CLI}" render "two words" "say \"hi\"" "a\\\"b"
                        "é Ω.txt" "--sheet" "back\\slash\\"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Windows ends the lines of a console program's output with CR LF.
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(expected "argument: [render]\nargument: [two words]\nargument: [say \"hi\"]\n"
             "argument: [a\\\"b]\nargument: [é Ω.txt]\nargument: [--sheet]\n"
             "argument: [back\\slash\\]\n")
string(CONCAT expected ${expected})

if(NOT code EQUAL 3 OR NOT out STREQUAL expected OR NOT err STREQUAL "drawing stand-in ends\n")
    message(FATAL_ERROR "nestwright-cli render through the stand-in drawing program:\n"
                        "exit code ${code} (3 expected)\n"
                        "standard output:\n${out}\nexpected:\n${expected}\n"
                        "standard error:\n${err}")
endif()
