// The merge command: three level files merged level by level, as git's merge driver.
#include "cli/commands.h"
#include "cli/merge.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/silent_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace nestwright;
using nestwright::test_support::read_file_bytes;
using nestwright::test_support::write_file_bytes;
using nestwright::testing::CliResult;
using nestwright::testing::run_tool;

namespace {

// Five levels that differ from each other: level i has i walls in its top row.
LevelSet base_set() {
    LevelSet set;
    new_level_set(set, 5);
    for (int number = 1; number <= 5; ++number) {
        for (int column = 0; column < number; ++column) {
            // Levels are numbered from 1, but grid rows and columns from 0, so level 3 gets walls
            // in columns 0 to 2 of row 0. The cases below leave that row alone, so a level can
            // still be told from the others after a move.
            set.level(number).grid[0][static_cast<std::size_t>(column)] = tile::wall;
        }
    }
    return set;
}

// ASSERT ends only this helper, not the test that called it, though the test is still marked as
// failed.
void write_set(const std::string& name, const LevelSet& set) {
    ASSERT_TRUE(write_level_file(name, set)) << name;
}

// ASSERT cannot be used in a function that returns a value, so a file that does not load is
// reported by EXPECT and the outcome's set is returned all the same.
LevelSet read_set(const std::string& name) {
    test_support::SilentPrompts prompts;
    ReadOutcome outcome = read_level_file(name, prompts);
    EXPECT_TRUE(outcome.loaded) << name << ": " << outcome.reason;
    return outcome.set;
}

// Both positions count from 1, and the target is the place in the finished set. Moving 2 to 4
// turns 1 2 3 4 5 into 1 3 4 2 5. The level is copied first because erasing it shifts the ones
// behind it.
void move(LevelSet& set, int from, int to) {
    const Level level = set.level(from);
    set.levels.erase(set.levels.begin() + (from - 1));
    set.levels.insert(set.levels.begin() + (to - 1), level);
}

using Change = std::function<void(LevelSet&)>;

// Each change is applied to its own copy of the base set. The result is written out as edits too,
// so a case states the whole merged set and not just the part it is about.
struct MergeCase {
    const char* name;
    Change ours;
    Change theirs;
    Change result;         // applied to the base: what the merge must give
    std::string conflicts; // the list, empty for a clean merge
};
// Must stay in the namespace of MergeCase for GoogleTest to find it; failures then name the case.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

// TEST_F makes a new object of this class for each test, so files such as ours.txt start afresh
// each time.
class MergeTest : public nestwright::test_support::InScratchFolder, public ::testing::Test {};
// Adds the parameter through WithParamInterface because MergeTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class MergeCases : public MergeTest, public ::testing::WithParamInterface<MergeCase> {};

// Runs one case through the tool and checks the merged file, the exit code, the error text and the
// conflict list. The expected set is compared as levels read back, so the check does not depend on
// the file's exact bytes.
TEST_P(MergeCases, TakesOneSidedChangesAndKeepsOursOnAConflict) {
    const MergeCase& c = GetParam();
    LevelSet ours = base_set();
    LevelSet theirs = base_set();
    LevelSet expected = base_set();
    c.ours(ours);
    c.theirs(theirs);
    c.result(expected);
    write_set("base.txt", base_set());
    write_set("ours.txt", ours);
    write_set("theirs.txt", theirs);

    const CliResult result =
        run_tool({"merge", "base.txt", "ours.txt", "theirs.txt", "-o", "out.txt"});

    EXPECT_EQ(read_set("out.txt"), expected);
    EXPECT_EQ(read_set("ours.txt"), ours) << "only OUT is written";
    EXPECT_EQ(result.out, "");
    if (c.conflicts.empty()) {
        EXPECT_EQ(result.code, cli::kMergeClean);
        EXPECT_EQ(result.err, "");
        // A clean merge must not leave even an empty list behind.
        EXPECT_FALSE(std::filesystem::exists("out.txt.conflicts"));
    } else {
        EXPECT_EQ(result.code, cli::kMergeConflicts);
        // Each conflict takes one line in the list, so counting the feeds gives the number that
        // the message must name.
        const int count =
            static_cast<int>(std::count(c.conflicts.begin(), c.conflicts.end(), '\n'));
        EXPECT_EQ(result.err, "conflicts: " + std::to_string(count) +
                                  ", ours kept there, listed in out.txt.conflicts\n" + c.conflicts);
        // The file holds just the lines that also follow the summary on standard error.
        EXPECT_EQ(read_file_bytes("out.txt.conflicts"), c.conflicts);
    }
}

const Change kNothing = [](LevelSet&) {};

// Indexes in the edits start at 0, while the messages count from 1: grid[26][0] is reported as
// column 1, row 27, and chickens[7] as chicken 8. An empty last string marks a case that must
// merge cleanly.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MergeCases,
    ::testing::Values(
        MergeCase{"DifferentCellsOfOneLevel",
                  [](LevelSet& s) { s.level(2).grid[26][0] = tile::egg; },
                  [](LevelSet& s) { s.level(2).grid[26][19] = tile::seed; },
                  [](LevelSet& s) {
                      // Both edits are in the same row of the same level and still merge, because
                      // cells are compared one by one.
                      s.level(2).grid[26][0] = tile::egg;
                      s.level(2).grid[26][19] = tile::seed;
                  },
                  ""},
        MergeCase{"DifferentLevelsAndFields",
                  [](LevelSet& s) {
                      s.level(1).elevator = 3;
                      // Level 4 is changed on both sides, here in a chicken and in theirs in the
                      // start, so the fields have to be merged separately for this to be clean.
                      s.level(4).chickens[1] = {4, 5};
                  },
                  [](LevelSet& s) {
                      s.level(4).start_x = 78;
                      s.level(5).chickens[0] = {2, 3};
                      // The base has version 102, so this is a change on one side only and is
                      // taken.
                      s.version_x100 = 101.0f;
                  },
                  [](LevelSet& s) {
                      s.level(1).elevator = 3;
                      s.level(4).chickens[1] = {4, 5};
                      s.level(4).start_x = 78;
                      s.level(5).chickens[0] = {2, 3};
                      s.version_x100 = 101.0f;
                  },
                  ""},
        MergeCase{"TheSameChangeOnBothSides",
                  [](LevelSet& s) { s.level(3).grid[5][5] = tile::ladder; },
                  [](LevelSet& s) { s.level(3).grid[5][5] = tile::ladder; },
                  [](LevelSet& s) { s.level(3).grid[5][5] = tile::ladder; }, ""},
        MergeCase{"TheSameCell", [](LevelSet& s) { s.level(2).grid[26][0] = tile::wall; },
                  [](LevelSet& s) {
                      s.level(2).grid[26][0] = tile::ladder;
                      // This second edit is on one side only. It must come through although the
                      // cell beside it is in conflict.
                      s.level(2).grid[26][1] = tile::egg;
                  },
                  [](LevelSet& s) {
                      s.level(2).grid[26][0] = tile::wall;
                      s.level(2).grid[26][1] = tile::egg;
                  },
                  "level 2: column 1, row 27: base empty, ours wall, theirs ladder\n"},
        MergeCase{"EveryFieldOnBothSides",
                  [](LevelSet& s) {
                      s.level(5).chickens[7] = {1, 2};
                      s.level(5).elevator = 4;
                      // Ours changes only start_y and theirs only start_x, yet this is a conflict:
                      // the start is merged as one pair. The result keeps 0, 10 and does not mix
                      // the sides into 20, 10.
                      s.level(5).start_y = 10;
                      s.version_x100 = 101.0f;
                  },
                  [](LevelSet& s) {
                      s.level(5).chickens[7] = {3, 4};
                      s.level(5).elevator = 6;
                      s.level(5).start_x = 20;
                      s.version_x100 = 100.0f;
                  },
                  [](LevelSet& s) {
                      s.level(5).chickens[7] = {1, 2};
                      s.level(5).elevator = 4;
                      s.level(5).start_y = 10;
                      // The version follows the same rule as the level fields: both sides changed
                      // it, so ours stays. Its conflict is listed ahead of those of the levels.
                      s.version_x100 = 101.0f;
                  },
                  "version: base 102, ours 101, theirs 100\n"
                  "level 5: chicken 8: base 0, 0, ours 1, 2, theirs 3, 4\n"
                  "level 5: elevator: base 0, ours 4, theirs 6\n"
                  "level 5: start: base 0, 0, ours 0, 10, theirs 20, 0\n"},
        MergeCase{"InsertedInTheirsEditedInOurs", [](LevelSet& s) { s.level(4).elevator = 2; },
                  [](LevelSet& s) { ASSERT_TRUE(insert_level_after(s, 2)); },
                  [](LevelSet& s) {
                      // The edit has to come before the insertion. Afterwards the same level is
                      // number 5, and number 4 would be another one. The merge must likewise
                      // follow the level to its new number.
                      s.level(4).elevator = 2;
                      ASSERT_TRUE(insert_level_after(s, 2));
                  },
                  ""},
        MergeCase{"MovedInTheirsEditedInOurs", [](LevelSet& s) { s.level(5).elevator = 2; },
                  [](LevelSet& s) { move(s, 5, 1); },
                  [](LevelSet& s) {
                      // Edited while it is still number 5; after the move it is number 1. The
                      // merged level must have both the new place from theirs and the new elevator
                      // from ours.
                      s.level(5).elevator = 2;
                      move(s, 5, 1);
                  },
                  ""},
        MergeCase{"MovedInOursEditedInTheirs", [](LevelSet& s) { move(s, 2, 4); },
                  [](LevelSet& s) { s.level(2).elevator = 2; },
                  [](LevelSet& s) {
                      // The same as the case before with the sides swapped: the edit from theirs
                      // must land on the level that ours moved to place 4.
                      s.level(2).elevator = 2;
                      move(s, 2, 4);
                  },
                  ""},
        MergeCase{"DeletedInTheirs", [](LevelSet& s) { s.level(1).elevator = 2; },
                  [](LevelSet& s) { s.levels.erase(s.levels.begin() + 2); },
                  [](LevelSet& s) {
                      s.level(1).elevator = 2;
                      // begin() + 2 is level 3. Ours did not touch that level, so the deletion is
                      // taken without a conflict, and levels 4 and 5 move up.
                      s.levels.erase(s.levels.begin() + 2);
                  },
                  ""},
        MergeCase{"InsertedOnBothSides", [](LevelSet& s) { s.levels.push_back(Level{}); },
                  [](LevelSet& s) { s.levels.insert(s.levels.begin(), Level{}); },
                  [](LevelSet& s) {
                      // The two new levels have equal contents but go in at opposite ends, so both
                      // are kept and the result has 5 + 2 = 7 levels.
                      s.levels.push_back(Level{});
                      s.levels.insert(s.levels.begin(), Level{});
                  },
                  ""},
        MergeCase{"DeletedInTheirsChangedInOurs", [](LevelSet& s) { s.level(3).elevator = 2; },
                  [](LevelSet& s) { s.levels.erase(s.levels.begin() + 2); },
                  [](LevelSet& s) { s.level(3).elevator = 2; },
                  "level 3: changed in ours, deleted in theirs (base level 3): ours kept\n"},
        MergeCase{"DeletedInOursChangedInTheirs",
                  [](LevelSet& s) { s.levels.erase(s.levels.begin() + 2); },
                  [](LevelSet& s) { s.level(3).elevator = 2; },
                  [](LevelSet& s) { s.levels.erase(s.levels.begin() + 2); },
                  "base level 3: deleted in ours, changed in theirs (level 3): left deleted\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// As git's driver: no -o, so the result goes into OURS; a clean merge removes the list an
// earlier one left.
TEST_F(MergeTest, WithoutOutTheResultReplacesOursAndACleanMergeRemovesAnOldList) {
    // The two sides put different things in one cell, so the first run must end in a conflict and
    // leave a list for the second run to remove.
    LevelSet ours = base_set();
    ours.level(1).grid[3][3] = tile::egg;
    LevelSet theirs = base_set();
    theirs.level(1).grid[3][3] = tile::seed;
    write_set("base.txt", base_set());
    write_set("ours.txt", ours);
    write_set("theirs.txt", theirs);

    const CliResult conflict = run_tool({"merge", "base.txt", "ours.txt", "theirs.txt"});
    EXPECT_EQ(conflict.code, cli::kMergeConflicts);
    // The only difference is the cell in conflict, where ours wins, so the file reads back with
    // the same levels as before the merge.
    EXPECT_EQ(read_set("ours.txt"), ours);
    EXPECT_EQ(read_file_bytes("ours.txt.conflicts"),
              "level 1: column 4, row 4: base empty, ours egg, theirs seed\n");

    // With theirs equal to the base only ours has changed, so this run is clean.
    write_set("theirs.txt", base_set());
    const CliResult clean = run_tool({"merge", "base.txt", "ours.txt", "theirs.txt"});
    EXPECT_EQ(clean.code, cli::kMergeClean) << clean.err;
    EXPECT_FALSE(std::filesystem::exists("ours.txt.conflicts"));

    // --conflicts names the list's file itself.
    write_set("theirs.txt", theirs);
    // The clean merge left the egg in ours.txt, so putting the old theirs back brings the same
    // conflict again. This time the list must be in the named file.
    EXPECT_EQ(run_tool({"merge", "--conflicts", "list", "base.txt", "ours.txt", "theirs.txt"}).code,
              cli::kMergeConflicts);
    EXPECT_EQ(read_file_bytes("list"),
              "level 1: column 4, row 4: base empty, ours egg, theirs seed\n");
}

// A file both sides added: git's base is an empty file, a set of no levels, so that each
// side's levels are insertions; the same level inserted at the same place on both sides is
// inserted once.
TEST_F(MergeTest, AnEmptyBaseIsASetOfNoLevels) {
    write_file_bytes("base.txt", "");
    LevelSet ours = base_set();
    LevelSet theirs = base_set();
    // Theirs has the same five levels as ours and one more, so joining the two sides must give
    // just theirs.
    theirs.levels.push_back(Level{});
    write_set("ours.txt", ours);
    write_set("theirs.txt", theirs);

    const CliResult result = run_tool({"merge", "base.txt", "ours.txt", "theirs.txt"});
    EXPECT_EQ(result.code, cli::kMergeClean) << result.err;
    // Had the five shared levels been inserted once for each side, the set would have 11 levels
    // instead of 6.
    EXPECT_EQ(read_set("ours.txt"), theirs);
}

// Two kinds of failure with different exit codes: kMergeTrouble for a file that cannot be read as
// levels, kExitUsage for wrong words on the command line. Ours must stay as it was in both.
TEST_F(MergeTest, ARejectedFileOrWrongWordsWriteNothing) {
    write_set("base.txt", base_set());
    write_set("ours.txt", base_set());
    // The row of 20 digits is the fourth line, and its first digit, 9, is what the reader rejects;
    // the message must give both the line and the digit.
    write_file_bytes("bad.txt", "[levels]\r\nNumberPresent=1\r\n[1]\r\n98765432100000000000\r\n");
    // The raw bytes are kept, since comparing levels would miss a rewrite that changed only the
    // form of the file.
    const std::string ours_bytes = read_file_bytes("ours.txt");

    const CliResult rejected = run_tool({"merge", "base.txt", "ours.txt", "bad.txt"});
    EXPECT_EQ(rejected.code, cli::kMergeTrouble);
    EXPECT_NE(rejected.err.find("bad.txt: rejected, line 4: grid row begins with 9\n"),
              std::string::npos)
        << rejected.err;
    EXPECT_EQ(read_file_bytes("ours.txt"), ours_bytes);

    // In turn: no files, one file too few, one too many, -o without a name after it, and an option
    // that merge does not take. Only the first list spells out its type; the compiler takes the
    // type of the bare ones from it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"merge"},
          {"merge", "base.txt", "ours.txt"},
          {"merge", "base.txt", "ours.txt", "ours.txt", "more.txt"},
          {"merge", "base.txt", "ours.txt", "ours.txt", "-o"},
          {"merge", "--levels", "base.txt", "ours.txt", "ours.txt"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kExitUsage) << args.size() << " words";
        EXPECT_NE(result.err.find("Try 'nestwright-cli --help'"), std::string::npos);
    }
    // One check after the loop is enough: a write by one of the runs that changed the file would
    // still show here.
    EXPECT_EQ(read_file_bytes("ours.txt"), ours_bytes);
}

// What the merge writes goes through the safe save: a folder where OUT or the conflict list
// would go is refused and left alone, and the exit status says the merge did not happen.
TEST_F(MergeTest, AFolderWhereOutOrTheListWouldGoIsRefused) {
    LevelSet ours = base_set();
    // Both sides set the elevator differently so that there is a conflict. Without one, the run
    // with --conflicts would have no list to write and would not meet the folder.
    ours.level(1).elevator = 1;
    LevelSet theirs = base_set();
    theirs.level(1).elevator = 2;
    write_set("base.txt", base_set());
    write_set("ours.txt", ours);
    write_set("theirs.txt", theirs);
    std::filesystem::create_directory("folder");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"merge", "-o", "folder", "base.txt", "ours.txt", "theirs.txt"},
          {"merge", "--conflicts", "folder", "base.txt", "ours.txt", "theirs.txt"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kMergeTrouble) << args[2];
        EXPECT_NE(result.err.find("error: cannot write folder: "), std::string::npos) << result.err;
        EXPECT_TRUE(std::filesystem::is_directory("folder"));
        // An empty folder shows that the save neither replaced it nor left a file inside it.
        EXPECT_TRUE(std::filesystem::is_empty("folder"));
    }
}

// Two sets that each add levels up to more than the largest count between them are refused.
TEST_F(MergeTest, AResultOfMoreThanTheLargestCountIsRefused) {
    // Base and sides share one level, and each side adds 16400. Either file alone has 16401 levels
    // and can be read, but together they make 1 + 16400 + 16400 = 32801, above the limit of 32767.
    LevelSet base;
    new_level_set(base, 1);
    LevelSet ours = base;
    LevelSet theirs = base;
    for (int i = 0; i < 16400; ++i) {
        Level level;
        // A different start_x for each level keeps the added levels of one side distinct. The
        // largest value, 16400, fits in 16 bits.
        level.start_x = static_cast<std::int16_t>(i + 1);
        ours.levels.push_back(level);
        // Makes each level of theirs differ from the one ours adds at the same place. Equal levels
        // there would be inserted once, and the merged set would stay within the limit.
        level.start_y = 1;
        theirs.levels.push_back(level);
    }
    write_set("base.txt", base);
    write_set("ours.txt", ours);
    write_set("theirs.txt", theirs);
    const std::string ours_bytes = read_file_bytes("ours.txt");

    const CliResult result = run_tool({"merge", "base.txt", "ours.txt", "theirs.txt"});
    EXPECT_EQ(result.code, cli::kMergeTrouble);
    // After the reader's notices about counts above 1000.
    EXPECT_NE(result.err.find("error: the merged set would have 32801 levels, more than 32767\n"),
              std::string::npos)
        << result.err;
    // The refusal must come before the result is written, because without -o it would go into
    // ours.txt.
    EXPECT_EQ(read_file_bytes("ours.txt"), ours_bytes);
}

} // namespace
