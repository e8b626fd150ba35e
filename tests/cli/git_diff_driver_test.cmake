# Uses nestwright-cli as git's diff driver for level files, as the README shows: a commit
# that paints one cell, seen through the external diff form and through the textconv form.
# Run as: cmake -D CLI=... -D GIT=... -D WORK=... -P git_diff_driver_test.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(git)
    execute_process(COMMAND "${GIT}" -c user.name=test -c user.email=test@example.invalid
                            -c core.autocrlf=false ${ARGN}
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed (${result}):\n${output}${errors}")
    endif()
    set(git_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted)
    string(FIND "${text}" "${wanted}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "expected\n${wanted}\nin\n${text}")
    endif()
endfunction()

git(init -q)
git(config diff.hatchrun.command "\"${CLI}\" diff")
git(config diff.hatchrun.textconv "\"${CLI}\" info")
file(WRITE "${WORK}/.gitattributes" "*.txt diff=hatchrun -text\n")
file(WRITE "${WORK}/set.txt" "[levels]\r\nVersion=102\r\nNumberPresent=1\r\n[1]\r\n")
git(add .gitattributes set.txt)
git(commit -q -m first)
file(WRITE "${WORK}/set.txt"
     "[levels]\r\nVersion=102\r\nNumberPresent=1\r\n[1]\r\n01110000000000000000\r\n")
git(commit -q -a -m second)

git(diff HEAD~1 HEAD)
expect_in("${git_output}" "--- a/set.txt\n+++ b/set.txt\nlevel 1: columns 2-4, row 1: empty -> wall\n")

# A file added in a commit: git hands /dev/null for its old side.
file(WRITE "${WORK}/more.txt" "[levels]\r\nNumberPresent=2\r\n[1]\r\n")
git(add more.txt)
git(commit -q -m third)
git(diff HEAD~1 HEAD)
expect_in("${git_output}" "levels: 0 -> 2\nlevel 1: only in b/more.txt\nlevel 2: only in b/more.txt\n")

# Without the external driver git compares the info tables line by line.
git(diff --no-ext-diff HEAD~2 HEAD~1)
expect_in("${git_output}" "-     1      0       0      0      0      0      0        0        0      0      0\n")
expect_in("${git_output}" "+     1      3       0      0      0      0      0        0        0      0      0\n")
