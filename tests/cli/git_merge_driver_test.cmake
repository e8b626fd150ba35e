# Uses nestwright-cli as git's merge driver for level files, as the README shows: two branches
# that paint different cells of one level, different levels, the same cell (a conflict: git
# stops, OURS is kept there and the conflict listed beside the file), a level moved on one
# branch and painted on the other, and the same driver under rebase and cherry-pick.
# Run as: cmake -D CLI=... -D GIT=... -D WORK=... -P git_merge_driver_test.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs git; with ALLOW_FAILURE the exit status is left in git_result instead of stopping.
function(git)
    cmake_parse_arguments(PARSE_ARGV 0 call "ALLOW_FAILURE" "" "")
    execute_process(COMMAND "${GIT}" -c user.name=test -c user.email=test@example.invalid
                            -c core.autocrlf=false -c advice.detachedHead=false ${call_UNPARSED_ARGUMENTS}
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT call_ALLOW_FAILURE AND NOT result EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed (${result}):\n${output}${errors}")
    endif()
    set(git_result "${result}" PARENT_SCOPE)
    set(git_output "${output}${errors}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted)
    string(FIND "${text}" "${wanted}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "expected\n${wanted}\nin\n${text}")
    endif()
endfunction()

# A set of three levels whose first rows are the three rows given (20 digits each).
function(write_set name row1 row2 row3)
    set(text "[levels]\r\nVersion=102\r\nNumberPresent=3\r\n")
    set(number 1)
    foreach(row IN ITEMS "${row1}" "${row2}" "${row3}")
        string(APPEND text "[${number}]\r\n${row}\r\n")
        math(EXPR number "${number} + 1")
    endforeach()
    file(WRITE "${WORK}/${name}" "${text}")
endfunction()

# set.txt must hold the levels of the three rows given: diff finds no difference.
function(expect_set row1 row2 row3)
    write_set(expected.lvl "${row1}" "${row2}" "${row3}")
    execute_process(COMMAND "${CLI}" diff expected.lvl set.txt WORKING_DIRECTORY "${WORK}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "set.txt is not the expected set (${result}):\n${output}${errors}")
    endif()
endfunction()

set(one   "10000000000000000000")
set(two   "20000000000000000000")
set(three "30000000000000000000")

git(init -q -b main)
git(config merge.hatchrun.name "Hatchrun level files")
git(config merge.hatchrun.driver "\"${CLI}\" merge %O %A %B --conflicts %P.conflicts")
file(WRITE "${WORK}/.gitattributes" "*.txt merge=hatchrun -text\n*.conflicts -text\n")
file(WRITE "${WORK}/.gitignore" "*.lvl\n*.conflicts\n")
write_set(set.txt "${one}" "${two}" "${three}")
git(add .gitattributes .gitignore set.txt)
git(commit -q -m base)

# Different cells of one level: clean, both taken.
git(checkout -q -b cells)
write_set(set.txt "${one}" "20001000000000000000" "${three}")
git(commit -q -a -m "cell 5 of level 2")
git(checkout -q main)
write_set(set.txt "${one}" "20000000010000000000" "${three}")
git(commit -q -a -m "cell 10 of level 2")
git(merge -q --no-edit cells)
expect_set("${one}" "20001000010000000000" "${three}")

# Different levels: clean.
git(checkout -q -b levels)
write_set(set.txt "11000000000000000000" "20001000010000000000" "${three}")
git(commit -q -a -m "level 1")
git(checkout -q main)
write_set(set.txt "${one}" "20001000010000000000" "33000000000000000000")
git(commit -q -a -m "level 3")
git(merge -q --no-edit levels)
expect_set("11000000000000000000" "20001000010000000000" "33000000000000000000")

# A level moved on one branch and painted on the other: the painted level at its new place.
git(checkout -q -b moved)
write_set(set.txt "33000000000000000000" "11000000000000000000" "20001000010000000000")
git(commit -q -a -m "level 3 moved to 1")
git(checkout -q main)
write_set(set.txt "11000000000000000000" "20001000010000000000" "33000000000000000001")
git(commit -q -a -m "level 3 painted")
git(merge -q --no-edit moved)
expect_set("33000000000000000001" "11000000000000000000" "20001000010000000000")
set(merged_one "33000000000000000001")
set(merged_three "20001000010000000000")

# The same cell on both branches: the driver exits 1, git reports the conflict, the file keeps
# OURS (main's) there and the conflict is listed beside it.
git(checkout -q -b same)
write_set(set.txt "${merged_one}" "31000000000000000000" "${merged_three}")
git(commit -q -a -m "level 2, cell 1: egg")
git(checkout -q main)
write_set(set.txt "${merged_one}" "41000000000000000000" "${merged_three}")
git(commit -q -a -m "level 2, cell 1: seed")
git(merge --no-edit same ALLOW_FAILURE)
if(git_result EQUAL 0)
    message(FATAL_ERROR "git merge of the same cell succeeded:\n${git_output}")
endif()
expect_in("${git_output}" "CONFLICT (content): Merge conflict in set.txt")
expect_in("${git_output}" "level 2: column 1, row 1: base wall, ours seed, theirs egg")
expect_set("${merged_one}" "41000000000000000000" "${merged_three}")
file(READ "${WORK}/set.txt.conflicts" conflicts)
if(NOT conflicts STREQUAL "level 2: column 1, row 1: base wall, ours seed, theirs egg\n")
    message(FATAL_ERROR "set.txt.conflicts holds:\n${conflicts}")
endif()
git(merge --abort)

# Rebase: a branch's commit replayed on main, which painted another level meanwhile.
git(checkout -q -b rebased)
write_set(set.txt "${merged_one}" "41000000000000000000" "20001000010000000003")
git(commit -q -a -m "level 3, cell 20")
git(checkout -q main)
write_set(set.txt "33000000000000000011" "41000000000000000000" "${merged_three}")
git(commit -q -a -m "level 1, cell 19")
git(checkout -q rebased)
git(rebase main)
expect_set("33000000000000000011" "41000000000000000000" "20001000010000000003")

# Cherry-pick: the last commit of a branch off the rebased one (level 2, cell 15) taken onto
# main, which changed another cell of that level: the commit's change alone comes along.
git(checkout -q -b picked)
write_set(set.txt "33000000000000000011" "41000000000000040000" "20001000010000000003")
git(commit -q -a -m "level 2, cell 15")
git(checkout -q main)
write_set(set.txt "33000000000000000011" "41300000000000000000" "${merged_three}")
git(commit -q -a -m "level 2, cell 3")
git(cherry-pick picked)
expect_set("33000000000000000011" "41300000000000040000" "${merged_three}")
