# nestwright-cli hands render to its drawing program with every argument intact (blanks,
# quotes, backslashes, letters beyond ASCII), lets it write to the same standard
# output and error, and ends with its exit code, unless that says OUT was drawn when it was
# not. The drawing program here is a stand-in that prints what it got and writes nothing. On Windows the arguments cross two command lines, wine's and ours.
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

# A drawing program that ends with exit code 0 without writing OUT: nestwright-cli says so and
# ends with 1, whether OUT was missing or held an older file, which stays as it was.
set(work "${CMAKE_CURRENT_BINARY_DIR}/drawing-program-test")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
set(ENV{NESTWRIGHT_STAND_IN_EXIT_CODE} 0)
foreach(form "1" "--sheet")
    foreach(older "" "an older picture")
        file(REMOVE "${work}/out.png")
        if(older)
            file(WRITE "${work}/out.png" "${older}")
        endif()
        if(form STREQUAL "1")
            set(args set.txt 1 out.png)
        else()
            set(args set.txt --sheet out.png)
        endif()
        execute_process(COMMAND ${emulator} "${CLI}" render ${args} WORKING_DIRECTORY "${work}"
                        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
        string(REPLACE "\r\n" "\n" err "${err}")
        set(expected_err "drawing stand-in ends\n"
                         "error: the drawing program ended with exit code 0 but did not write "
                         "out.png\n")
        string(CONCAT expected_err ${expected_err})
        set(left "")
        if(EXISTS "${work}/out.png")
            file(READ "${work}/out.png" left)
        endif()
        if(NOT code EQUAL 1 OR NOT err STREQUAL expected_err OR NOT left STREQUAL older)
            message(FATAL_ERROR "render ${args} through a drawing program that ends with 0 and "
                                "writes nothing (out.png before: '${older}'):\n"
                                "exit code ${code} (1 expected)\n"
                                "standard error:\n${err}\nexpected:\n${expected_err}\n"
                                "out.png after: '${left}'")
        endif()
    endforeach()
endforeach()
unset(ENV{NESTWRIGHT_STAND_IN_EXIT_CODE})
