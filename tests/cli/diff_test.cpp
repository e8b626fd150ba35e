// The diff command: two level files compared level by level, as the editor reads them.
#include "cli/commands.h"
#include "cli/diff.h"
#include "cli/line_diff.h"
#include "core/level_file.h"
#include "core/level_set.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace nestwright;
using nestwright::test_support::write_file_bytes;
using nestwright::testing::CliResult;
using nestwright::testing::run_tool;

namespace {

void write_set(const std::string& name, const LevelSet& set) {
    ASSERT_TRUE(write_level_file(name, set)) << name;
}

LevelSet set_of(int count) {
    LevelSet set;
    new_level_set(set, static_cast<std::int16_t>(count));
    return set;
}

class DiffTest : public nestwright::test_support::InScratchFolder, public ::testing::Test {};

TEST_F(DiffTest, AFileAgainstItselfIsEqualAndPrintsNothing) {
    LevelSet set = set_of(3);
    set.level(2).grid[4][7] = tile::egg;
    set.level(3).chickens[0] = {5, 7};
    write_set("a.txt", set);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"diff", "a.txt", "a.txt"},
                                                 {"diff", "--levels", "a.txt", "a.txt"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kDiffEqual);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

// Every kind of difference within a level, made in level 2 of a two-level set.
struct LevelChangeCase {
    const char* name;
    std::function<void(Level&)> change;
    std::vector<std::string> lines; // after "level 2: "
};
void PrintTo(const LevelChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class DiffLevelTest : public DiffTest, public ::testing::WithParamInterface<LevelChangeCase> {};

TEST_P(DiffLevelTest, PrintsEachDifferenceOfTheLevel) {
    const LevelChangeCase& c = GetParam();
    LevelSet before = set_of(2);
    before.level(2).grid[6] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    LevelSet after = before;
    c.change(after.level(2));
    write_set("old.txt", before);
    write_set("new.txt", after);

    const CliResult result = run_tool({"diff", "old.txt", "new.txt"});

    std::string expected = "--- old.txt\n+++ new.txt\n";
    for (const std::string& line : c.lines) {
        expected += "level 2: " + line + "\n";
    }
    EXPECT_EQ(result.code, cli::kDiffDiffers);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run_tool({"diff", "--levels", "old.txt", "new.txt"}).out, "2\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiffLevelTest,
    ::testing::Values(
        LevelChangeCase{"OneCell",
                        [](Level& l) { l.grid[0][0] = tile::ladder; },
                        {"column 1, row 1: empty -> ladder"}},
        LevelChangeCase{"CornerCell",
                        [](Level& l) { l.grid[26][19] = tile::sladder; },
                        {"column 20, row 27: empty -> solid ladder"}},
        // Row 7 is all wall: columns 3-5 become empty, 6 seed, 7-8 empty again, and 20,
        // the row's last cell, hidden brick.
        LevelChangeCase{"RunsOfARow",
                        [](Level& l) {
                            for (int c : {2, 3, 4, 6, 7}) {
                                l.grid[6][c] = tile::empty;
                            }
                            l.grid[6][5] = tile::seed;
                            l.grid[6][19] = tile::hwall;
                        },
                        {"columns 3-5, row 7: wall -> empty", "column 6, row 7: wall -> seed",
                         "columns 7-8, row 7: wall -> empty",
                         "column 20, row 7: wall -> hidden brick"}},
        LevelChangeCase{"AWholeRowAndRowsInOrder",
                        [](Level& l) {
                            l.grid[6].fill(tile::egg);
                            l.grid[1][9] = 8;
                        },
                        {"column 10, row 2: empty -> code 8", "columns 1-20, row 7: wall -> egg"}},
        LevelChangeCase{"Chickens",
                        [](Level& l) {
                            l.chickens[0] = {5, 7};
                            l.chickens[7] = {20, 0};
                        },
                        {"chicken 1: 0, 0 -> 5, 7", "chicken 8: 0, 0 -> 20, 0"}},
        LevelChangeCase{"Elevator", [](Level& l) { l.elevator = 19; }, {"elevator: 0 -> 19"}},
        LevelChangeCase{"Start",
                        [](Level& l) {
                            l.start_x = -5;
                            l.start_y = 300;
                        },
                        {"start: 0, 0 -> -5, 300"}},
        LevelChangeCase{"EveryKindInFileOrder",
                        [](Level& l) {
                            l.start_y = 1;
                            l.elevator = 2;
                            l.chickens[2] = {1, 1};
                            l.grid[26][0] = tile::wall;
                        },
                        {"column 1, row 27: empty -> wall", "chicken 3: 0, 0 -> 1, 1",
                         "elevator: 0 -> 2", "start: 0, 0 -> 0, 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Levels are matched by content first: the long file is the short one with a changed level
// put before its two levels and an empty one after them, and the short one is the long one
// with those two deleted.
TEST_F(DiffTest, FilesOfDifferentCountsInsertAndDeleteLevels) {
    LevelSet shorter = set_of(2);
    LevelSet longer = set_of(4);
    longer.version_x100 = 101.0f;
    longer.level(1).elevator = 3;
    write_set("short.txt", shorter);
    write_set("long.txt", longer);

    struct Direction {
        const char* a;
        const char* b;
        std::string lines;
        std::string levels;
    };
    for (const Direction& d :
         {Direction{"short.txt", "long.txt",
                    "version: 102 -> 101\nlevels: 2 -> 4\nlevel 1 inserted\nlevel 4 inserted\n",
                    "level 1 inserted\nlevel 4 inserted\n"},
          Direction{"long.txt", "short.txt",
                    "version: 101 -> 102\nlevels: 4 -> 2\nlevel 1 deleted\nlevel 4 deleted\n",
                    "level 1 deleted\nlevel 4 deleted\n"}}) {
        const CliResult result = run_tool({"diff", d.a, d.b});
        EXPECT_EQ(result.code, cli::kDiffDiffers);
        EXPECT_EQ(result.out, std::string("--- ") + d.a + "\n+++ " + d.b + "\n" + d.lines);
        EXPECT_EQ(run_tool({"diff", "--levels", d.a, d.b}).out, d.levels);
    }
}

// A set of `count` levels that differ from each other and from an empty level: level i holds
// the base-7 digits of i (tile codes 0 to 6) in the first cells of its top row.
LevelSet distinct_levels(int count) {
    LevelSet set = set_of(count);
    for (int number = 1; number <= count; ++number) {
        int rest = number;
        for (std::size_t column = 0; rest > 0; ++column, rest /= 7) {
            set.level(number).grid[0][column] = static_cast<TileCode>(rest % 7);
        }
        set.level(number).grid[1][0] = tile::wall;
    }
    return set;
}

// What a set of distinct levels becomes, and the lines that says.
struct SetChangeCase {
    const char* name;
    std::function<void(LevelSet&)> change;
    std::string lines;  // after "--- old.txt" and "+++ new.txt"
    std::string levels; // with --levels
};
void PrintTo(const SetChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class DiffSetTest : public DiffTest, public ::testing::WithParamInterface<SetChangeCase> {};

TEST_P(DiffSetTest, ReportsMovedInsertedAndDeletedLevelsBeforeTheChanges) {
    const SetChangeCase& c = GetParam();
    const LevelSet before = distinct_levels(10);
    LevelSet after = before;
    c.change(after);
    write_set("old.txt", before);
    write_set("new.txt", after);

    const CliResult result = run_tool({"diff", "old.txt", "new.txt"});
    EXPECT_EQ(result.code, cli::kDiffDiffers);
    EXPECT_EQ(result.out, "--- old.txt\n+++ new.txt\n" + c.lines);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run_tool({"diff", "--levels", "old.txt", "new.txt"}).out, c.levels);
}

void move(LevelSet& set, int from, int to) {
    const Level level = set.level(from);
    set.levels.erase(set.levels.begin() + (from - 1));
    set.levels.insert(set.levels.begin() + (to - 1), level);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiffSetTest,
    ::testing::Values(
        SetChangeCase{"Moved", [](LevelSet& s) { move(s, 6, 4); }, "level 6 moved to 4\n",
                      "level 6 moved to 4\n"},
        SetChangeCase{"MovedToTheEnd", [](LevelSet& s) { move(s, 1, 10); }, "level 1 moved to 10\n",
                      "level 1 moved to 10\n"},
        SetChangeCase{"Inserted", [](LevelSet& s) { ASSERT_TRUE(insert_level_after(s, 2)); },
                      "levels: 10 -> 11\nlevel 3 inserted\n", "level 3 inserted\n"},
        SetChangeCase{"Deleted", [](LevelSet& s) { s.levels.erase(s.levels.begin() + 4); },
                      "levels: 10 -> 9\nlevel 5 deleted\n", "level 5 deleted\n"},
        // An edited level stays the same level, changed, though an insertion before it
        // renumbers it.
        SetChangeCase{"EditedAfterAnInsertion",
                      [](LevelSet& s) {
                          s.level(2).grid[26][19] = tile::wall;
                          s.levels.insert(s.levels.begin(), Level{});
                      },
                      "levels: 10 -> 11\nlevel 1 inserted\n"
                      "level 3 (was 2): column 20, row 27: empty -> wall\n",
                      "level 1 inserted\n3\n"},
        // A level overwritten by a copy of another is that level, changed, not a deletion
        // and an insertion.
        SetChangeCase{"OverwrittenByACopy", [](LevelSet& s) { s.level(1) = s.level(2); },
                      "level 1: column 1, row 1: wall -> ladder\n", "1\n"},
        SetChangeCase{"AllAtOnce",
                      [](LevelSet& s) {
                          s.level(9).elevator = 4;
                          move(s, 6, 4);
                          s.levels.erase(s.levels.begin() + 1);
                          ASSERT_TRUE(insert_level_after(s, 7));
                      },
                      "level 6 moved to 3\nlevel 8 inserted\nlevel 2 deleted\n"
                      "level 9: elevator: 0 -> 4\n",
                      "level 6 moved to 3\nlevel 8 inserted\nlevel 2 deleted\n9\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Among equal levels, a level keeps the one of its own number: ten empty levels of which the
// third is painted are that one change.
TEST_F(DiffTest, EqualLevelsKeepTheirNumbers) {
    const LevelSet before = set_of(10);
    LevelSet after = before;
    after.level(3).grid[0][0] = tile::egg;
    write_set("old.txt", before);
    write_set("new.txt", after);
    for (const auto& [a, b, lines] :
         {std::tuple{"old.txt", "new.txt", "level 3: column 1, row 1: empty -> egg\n"},
          std::tuple{"new.txt", "old.txt", "level 3: column 1, row 1: egg -> empty\n"}}) {
        EXPECT_EQ(run_tool({"diff", a, b}).out,
                  std::string("--- ") + a + "\n+++ " + b + "\n" + lines);
    }
}

// The largest set, its last level moved to the front: one line, with no table of the two
// sets' levels against each other (which would take 32767 squared entries).
TEST_F(DiffTest, TheLastOfTheLargestSetMovedToTheFrontIsOneLine) {
    const LevelSet before = distinct_levels(kMaxLevelCount);
    LevelSet after = before;
    move(after, kMaxLevelCount, 1);
    write_set("old.txt", before);
    write_set("new.txt", after);

    const CliResult result = run_tool({"diff", "old.txt", "new.txt"});
    EXPECT_EQ(result.code, cli::kDiffDiffers);
    EXPECT_EQ(result.out, "--- old.txt\n+++ new.txt\nlevel 32767 moved to 1\n");
}

TEST_F(DiffTest, OnlyTheVersionDiffersDiffersWithNoLevelListed) {
    LevelSet a = set_of(1);
    LevelSet b = a;
    b.version_x100 = 100.5f;
    write_set("a.txt", a);
    write_set("b.txt", b);

    const CliResult levels = run_tool({"diff", "--levels", "a.txt", "b.txt"});
    EXPECT_EQ(levels.code, cli::kDiffDiffers);
    EXPECT_EQ(levels.out, "");
}

TEST_F(DiffTest, ARejectedFileIsReportedAsCheckReportsIt) {
    write_set("good.txt", set_of(1));
    write_file_bytes("bad.txt",
                     "[levels]\r\nNumberPresent=1\r\n[1]\r\n0000\r\n98765432100000000000\r\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff", "good.txt", "bad.txt"},
          {"diff", "bad.txt", "good.txt"},
          {"diff", "--levels", "good.txt", "bad.txt"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kDiffRejected);
        EXPECT_EQ(result.out, "bad.txt: rejected, line 5: grid row begins with 9\n");
        EXPECT_EQ(result.err, "rejected: line 5: grid row begins with 9\n");
    }
    const CliResult missing = run_tool({"diff", "good.txt", "missing.txt"});
    EXPECT_EQ(missing.code, cli::kDiffRejected);
    EXPECT_EQ(missing.out.rfind("missing.txt: rejected, cannot open the file: ", 0), 0u)
        << missing.out;
}

// ---- as git's external diff program and textconv ----

// What git's calls find in the folder: two versions of a level file, a text file that is not
// a level file, and a binary one.
class GitCallTest : public DiffTest {
  protected:
    GitCallTest() {
        LevelSet before = set_of(1);
        LevelSet after = before;
        after.level(1).grid[0][0] = tile::wall;
        write_set("old", before);
        write_set("new", after);
        write_set("-new", after);
        write_file_bytes("notes", "Level files for trying the editor.\r\nNot one itself.\r\n");
        write_file_bytes("notes2", "Level files for trying the editor.\r\nNot one either.\r\n");
        write_file_bytes("short", "[levels]\r\nNumberPresent=1\r\n[1]\r\n");
        write_file_bytes("empty", "");
        write_file_bytes("picture", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    }
};

// The operands as git gives them: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE,
// and NEW-PATH and git's lines about the rename for a rename or copy. Whatever differs, the
// status is 0: git stops the whole diff at any other.
struct GitCallCase {
    const char* name;
    std::vector<std::string> args; // after "diff"
    std::string out;
    int code = cli::kDiffEqual;
};
void PrintTo(const GitCallCase& c, std::ostream* os) {
    *os << c.name;
}

class GitDiffCall : public GitCallTest, public ::testing::WithParamInterface<GitCallCase> {};

TEST_P(GitDiffCall, ComparesWhatGitHandsAndExitsZero) {
    const GitCallCase& c = GetParam();
    std::vector<std::string> args = {"diff"};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const CliResult result = run_tool(args);

    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.code, c.code) << result.err;
    if (c.code == cli::kDiffEqual) {
        EXPECT_EQ(result.err, "");
    }
}

const std::string kOldHex = "a08af3791bb22ad6926c03df4e7917892ac15e27";
const std::string kNewHex = "6f6d3e407d6245fe066adbebf71428eca28df2c5";
const std::string kWorkTreeHex = "0000000000000000000000000000000000000000";
const std::string kPaintedCell = "level 1: column 1, row 1: empty -> wall\n";
const std::string kRenameInfo = "similarity index 90%\nrename from set.txt\nrename to moved.txt\n"
                                "index a08af37..6f6d3e4 100644\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, GitDiffCall,
    ::testing::Values(
        GitCallCase{"Changed",
                    {"levels/set.txt", "old", kOldHex, "100644", "new", kNewHex, "100644"},
                    "--- a/levels/set.txt\n+++ b/levels/set.txt\n" + kPaintedCell},
        GitCallCase{"Added",
                    {"set.txt", "/dev/null", ".", ".", "new", kNewHex, "100644"},
                    "--- a/set.txt\n+++ b/set.txt\nlevels: 0 -> 1\nlevel 1 inserted\n"},
        GitCallCase{"Renamed",
                    {"set.txt", "old", kOldHex, "100644", "new", kNewHex, "100644", "moved.txt",
                     kRenameInfo},
                    kRenameInfo + "--- a/set.txt\n+++ b/moved.txt\n" + kPaintedCell},
        GitCallCase{"RenamedUnchanged",
                    {"set.txt", "old", kOldHex, "100644", "old", kOldHex, "100644", "moved.txt",
                     "similarity index 100%\nrename from set.txt\nrename to moved.txt"},
                    "similarity index 100%\nrename from set.txt\nrename to moved.txt\n"},
        GitCallCase{"CopiedWithLevels",
                    {"--levels", "set.txt", "old", kOldHex, "100644", "new", kNewHex, "100644",
                     "copy.txt", "similarity index 90%\ncopy from set.txt\ncopy to copy.txt\n"},
                    "similarity index 90%\ncopy from set.txt\ncopy to copy.txt\n1\n"},
        // Git's operands are operands, whatever they begin with, with options before them
        // or not.
        GitCallCase{"PathsThatLookLikeOptions",
                    {"-set.txt", "old", kOldHex, "100644", "-new", kWorkTreeHex, "100644"},
                    "--- a/-set.txt\n+++ b/-set.txt\n" + kPaintedCell},
        GitCallCase{
            "PathThatAsksForHelp",
            {"--levels", "--", "-h", "old", kOldHex, "100644", "-new", kWorkTreeHex, "100644"},
            "1\n"},
        GitCallCase{"RenamedToAPathThatLooksLikeAnOption",
                    {"--", "set.txt", "old", kOldHex, "100755", "new", kNewHex, "100644",
                     "--levels", "rename from set.txt\nrename to --levels\n"},
                    "rename from set.txt\nrename to --levels\n--- a/set.txt\n+++ b/--levels\n" +
                        kPaintedCell},
        // A file that is not a level file is compared with the other as text.
        GitCallCase{"TextChanged",
                    {"readme.txt", "notes", kOldHex, "100644", "notes2", kNewHex, "100644"},
                    "--- a/readme.txt\n+++ b/readme.txt\n@@ -1,2 +1,2 @@\n"
                    " Level files for trying the editor.\r\n-Not one itself.\r\n"
                    "+Not one either.\r\n"},
        GitCallCase{"TextAdded",
                    {"readme.txt", "/dev/null", ".", ".", "notes", kNewHex, "100644"},
                    "--- a/readme.txt\n+++ b/readme.txt\n@@ -0,0 +1,2 @@\n"
                    "+Level files for trying the editor.\r\n+Not one itself.\r\n"},
        GitCallCase{"TextRenamedUnchanged",
                    {"readme.txt", "notes", kOldHex, "100644", "notes", kOldHex, "100644",
                     "notes.txt", "similarity index 100%\n"},
                    "similarity index 100%\n"},
        GitCallCase{"LevelFileEmptied",
                    {"set.txt", "short", kOldHex, "100644", "empty", kNewHex, "100644"},
                    "--- a/set.txt\n+++ b/set.txt\n@@ -1,3 +0,0 @@\n"
                    "-[levels]\r\n-NumberPresent=1\r\n-[1]\r\n"},
        GitCallCase{"Binary",
                    {"logo.txt", "notes", kOldHex, "100644", "picture", kNewHex, "100644"},
                    "Binary files a/logo.txt and b/logo.txt differ\n"},
        // A file that cannot be read at all stops git, as git's own diff would stop.
        GitCallCase{"Unreadable",
                    {"set.txt", "missing", kOldHex, "100644", "new", kNewHex, "100644"},
                    "",
                    cli::kDiffRejected}),
    [](const auto& info) { return std::string(info.param.name); });

// Text files larger than the line diff takes are compared byte by byte: one line when they
// differ, nothing when they do not; a file of the largest size is still compared by lines.
TEST_F(GitCallTest, TextFilesBeyondTheLineDiffAreComparedByBytes) {
    std::string largest;
    while (largest.size() < cli::kLargestLineDiffText) {
        largest += "Not a level file, and a long one.\n";
    }
    largest.resize(cli::kLargestLineDiffText - 1);
    largest += '\n';
    write_file_bytes("largest", largest);
    write_file_bytes("largest changed", "Changed\n" + largest.substr(largest.find('\n') + 1));
    write_file_bytes("large", largest + "x");
    write_file_bytes("large too", largest + "x");
    write_file_bytes("large changed", largest + "y");

    const std::string differ = "Files a/big.txt and b/big.txt differ (larger than 4 MiB, not "
                               "compared line by line)\n";
    struct Case {
        std::string old_file;
        std::string new_file;
        std::string out;
    };
    for (const Case& c : {Case{"large", "large changed", differ}, Case{"large", "large too", ""},
                          Case{"large", "large", ""}, Case{"/dev/null", "large", differ},
                          Case{"large", "largest", differ}, Case{"notes", "large", differ},
                          Case{"largest", "largest changed",
                               "--- a/big.txt\n+++ b/big.txt\n@@ -1,4 +1,4 @@\n"
                               "-Not a level file, and a long one.\n+Changed\n"
                               " Not a level file, and a long one.\n"
                               " Not a level file, and a long one.\n"
                               " Not a level file, and a long one.\n"}}) {
        const CliResult result = run_tool(
            {"diff", "big.txt", c.old_file, kOldHex, "100644", c.new_file, kNewHex, "100644"});
        EXPECT_EQ(result.code, cli::kDiffEqual) << c.old_file << " -> " << c.new_file;
        EXPECT_EQ(result.out, c.out) << c.old_file << " -> " << c.new_file;
        EXPECT_EQ(result.err, "") << c.old_file << " -> " << c.new_file;
    }
}

// git's textconv: a level file's info table, any other file's bytes as they are, and a
// file name taken as a name whatever it begins with.
TEST_F(GitCallTest, TextconvShowsALevelFileAsInfoAndAnyOtherFileAsItIs) {
    write_file_bytes("noticed", "[levels]\r\nFoo\r\nNumberPresent=1\r\n[1]\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const std::string info = run_tool({"info", "new"}).out;
    ASSERT_NE(info, "");
    for (const Case& c :
         {Case{{"textconv", "new"}, info, ""}, Case{{"textconv", "-new"}, info, ""},
          Case{{"textconv", "--", "-new"}, info, ""},
          Case{{"textconv", "noticed"},
               run_tool({"info", "noticed"}).out,
               "notice: Invalid line: foo\n"},
          Case{{"textconv", "notes"},
               "Level files for trying the editor.\r\nNot one itself.\r\n",
               ""},
          Case{{"textconv", "empty"}, "", ""},
          Case{{"textconv", "picture"}, std::string("\x89PNG\r\n\x1a\n\0\0", 10), ""}}) {
        const CliResult result = run_tool(c.args);
        EXPECT_EQ(result.code, cli::kExitOk) << c.args.back();
        EXPECT_EQ(result.out, c.out) << c.args.back();
        EXPECT_EQ(result.err, c.err) << c.args.back();
    }
    // A file that cannot be read at all: git's own diff stops there too.
    const CliResult missing = run_tool({"textconv", "missing"});
    EXPECT_EQ(missing.code, cli::kExitRejected);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("error: cannot read missing: ", 0), 0u) << missing.err;
}

TEST_F(DiffTest, WrongArgumentsAreUsageErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff"},
          {"diff", "a.txt"},
          {"diff", "a", "b", "c"},
          {"diff", "--lines", "a", "b"},
          // Seven or nine words that are not git's: no hashes and modes where git has them.
          {"diff", "a", "b", "c", "d", "e", "f", "g"},
          {"diff", "set.txt", "old", "100644", "abcdef0", "new", "abcdef1", "100644"},
          {"diff", "set.txt", "old", "abcdef0", "100644", "new", "abcdef1", "100644", "x"},
          {"diff", "--lines", "set.txt", "old", "abcdef0", "100644", "new", "abcdef1", "100644"},
          {"textconv"},
          {"textconv", "a", "b"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kExitUsage) << args.size() << " words";
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Try 'nestwright-cli --help'"), std::string::npos);
    }
}

} // namespace
