# Uses nestwright-cli as git's diff driver for level files, as the README shows: a commit
# that paints one cell, seen through the external diff form and through the textconv form;
# a level file renamed, one whose name begins with '-', and text files that are not level
# files (the sample game folder's own among them) marked *.txt all the same. Every git call
# must succeed: git stops at an external diff or a textconv that fails.
# Run as: cmake -D CLI=... -D GIT=... -D WORK=... -D SAMPLES=... -P git_diff_driver_test.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(git)
    execute_process(COMMAND "${GIT}" -c user.name=test -c user.email=test@example.invalid
                            -c core.autocrlf=false -c diff.renames=true ${ARGN}
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed (${result}):\n${output}${errors}")
    endif()
    if(NOT errors STREQUAL "")
        message(FATAL_ERROR "git ${ARGN} printed on its standard error:\n${errors}")
    endif()
    set(git_output "${output}" PARENT_SCOPE)
endfunction()

# execute_process hands the output with its CR LF turned into LF: the expected texts have LF.
function(expect_in text wanted)
    string(FIND "${text}" "${wanted}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "expected\n${wanted}\nin\n${text}")
    endif()
endfunction()

git(init -q)
git(config diff.hatchrun.command "\"${CLI}\" diff")
git(config diff.hatchrun.textconv "\"${CLI}\" textconv")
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
expect_in("${git_output}" "levels: 0 -> 2\nlevel 1 inserted\nlevel 2 inserted\n")

# Without the external driver git compares the info tables line by line.
git(diff --no-ext-diff HEAD~2 HEAD~1)
expect_in("${git_output}" "-     1      0       0      0      0      0      0        0        0      0      0\n")
expect_in("${git_output}" "+     1      3       0      0      0      0      0        0        0      0      0\n")

# A level file renamed, and changed on the way: git hands nine arguments. git log goes on to
# the commits before it.
file(MAKE_DIRECTORY "${WORK}/levels")
git(mv set.txt levels/moved.txt)
file(WRITE "${WORK}/levels/moved.txt"
     "[levels]\r\nVersion=102\r\nNumberPresent=1\r\n[1]\r\n01111000000000000000\r\n")
git(commit -q -a -m renamed)
git(log -p --ext-diff)
expect_in("${git_output}" "similarity index ")
expect_in("${git_output}" "rename from set.txt\nrename to levels/moved.txt\n")
expect_in("${git_output}" "--- a/set.txt\n+++ b/levels/moved.txt\nlevel 1: column 5, row 1: empty -> wall\n")
expect_in("${git_output}" "level 2 inserted\n")
expect_in("${git_output}" "level 1: columns 2-4, row 1: empty -> wall\n")

# A name that begins with '-': git hands it as it is, to both programs.
file(WRITE "${WORK}/-dash.txt" "[levels]\r\nVersion=102\r\nNumberPresent=1\r\n[1]\r\n")
git(add -- -dash.txt)
git(commit -q -m dash)
file(WRITE "${WORK}/-dash.txt" "[levels]\r\nVersion=101\r\nNumberPresent=1\r\n[1]\r\n")
git(diff -- -dash.txt)
expect_in("${git_output}" "--- a/-dash.txt\n+++ b/-dash.txt\nversion: 102 -> 101\n")
git(diff --no-ext-diff -- -dash.txt)
expect_in("${git_output}" "-version: 102\n+version: 101\n")
git(checkout -q -- -dash.txt)

# The sample game folder as it is, with its text file that is not a level file, and one
# more such file: each is shown under both forms, and nothing stops.
file(GLOB samples "${SAMPLES}/*.txt")
file(MAKE_DIRECTORY "${WORK}/game")
file(COPY ${samples} DESTINATION "${WORK}/game")
file(WRITE "${WORK}/game/notes.txt" "First line.\r\nSecond line.\r\n")
git(add game)
git(commit -q -m samples)
foreach(sample IN LISTS samples)
    get_filename_component(name "${sample}" NAME)
    file(APPEND "${WORK}/game/${name}" "One more line.\r\n")
endforeach()
file(WRITE "${WORK}/game/notes.txt" "First line.\r\nA second line.\r\n")
git(diff -- game)
expect_in("${git_output}"
          "--- a/game/notes.txt\n+++ b/game/notes.txt\n@@ -1,2 +1,2 @@\n First line.\n-Second line.\n+A second line.\n")
expect_in("${git_output}" "--- a/game/readme-levels.txt\n+++ b/game/readme-levels.txt\n")
expect_in("${git_output}" "+One more line.\n")
git(diff --no-ext-diff -- game/notes.txt)
expect_in("${git_output}" "@@ -1,2 +1,2 @@\n First line.\n-Second line.\n+A second line.\n")
git(diff --no-ext-diff -- game/readme-levels.txt)
expect_in("${git_output}" "+One more line.\n")
git(commit -q -a -m "more lines")
git(log -p --ext-diff -- game)
expect_in("${git_output}" "+A second line.\n")
git(log -p --no-ext-diff -- game)
expect_in("${git_output}" "+A second line.\n")
