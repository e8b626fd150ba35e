// The diff command: two level files compared level by level, as the editor reads them.
#include "cli/commands.h"
#include "cli/diff.h"
#include "core/level_file.h"
#include "core/level_set.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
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

TEST_F(DiffTest, FilesOfDifferentCountsCompareLevelsByNumber) {
    LevelSet shorter = set_of(2);
    LevelSet longer = set_of(4);
    longer.version_x100 = 101.0f;
    longer.level(1).elevator = 3;
    write_set("short.txt", shorter);
    write_set("long.txt", longer);

    // Either way round, the levels beyond the shorter file are only in the longer one.
    struct Direction {
        const char* a;
        const char* b;
        std::string lines;
    };
    for (const Direction& d :
         {Direction{"short.txt", "long.txt",
                    "version: 102 -> 101\nlevels: 2 -> 4\nlevel 1: elevator: 0 -> 3\n"},
          Direction{"long.txt", "short.txt",
                    "version: 101 -> 102\nlevels: 4 -> 2\nlevel 1: elevator: 3 -> 0\n"}}) {
        const CliResult result = run_tool({"diff", d.a, d.b});
        EXPECT_EQ(result.code, cli::kDiffDiffers);
        EXPECT_EQ(result.out, std::string("--- ") + d.a + "\n+++ " + d.b + "\n" + d.lines +
                                  "level 3: only in long.txt\nlevel 4: only in long.txt\n");
    }

    EXPECT_EQ(run_tool({"diff", "--levels", "long.txt", "short.txt"}).out, "1\n3\n4\n");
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

// The seven arguments of git's external diff: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX
// NEW-MODE. Git stops the whole diff at any status but 0.
TEST_F(DiffTest, TheFormGitCallsNamesThePathAndExitsZero) {
    LevelSet before = set_of(1);
    LevelSet after = before;
    after.level(1).grid[0][0] = tile::wall;
    write_set("old", before);
    write_set("new", after);

    const CliResult changed = run_tool(
        {"diff", "levels/set.txt", "old", "1111111", "100644", "new", "2222222", "100644"});
    EXPECT_EQ(changed.code, cli::kDiffEqual);
    EXPECT_EQ(changed.out, "--- a/levels/set.txt\n+++ b/levels/set.txt\n"
                           "level 1: column 1, row 1: empty -> wall\n");

    const CliResult added =
        run_tool({"diff", "set.txt", "/dev/null", ".", ".", "new", "2222222", "100644"});
    EXPECT_EQ(added.code, cli::kDiffEqual);
    EXPECT_EQ(added.out,
              "--- a/set.txt\n+++ b/set.txt\nlevels: 0 -> 1\nlevel 1: only in b/set.txt\n");

    write_file_bytes("bad", "");
    const CliResult rejected =
        run_tool({"diff", "set.txt", "old", "1111111", "100644", "bad", "3333333", "100644"});
    EXPECT_EQ(rejected.code, cli::kDiffEqual);
    EXPECT_EQ(rejected.out, "b/set.txt: rejected, the file is empty\n");
}

TEST_F(DiffTest, WrongArgumentsAreUsageErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"diff"},
                                                 {"diff", "a.txt"},
                                                 {"diff", "a", "b", "c"},
                                                 {"diff", "--lines", "a", "b"}}) {
        const CliResult result = run_tool(args);
        EXPECT_EQ(result.code, cli::kExitUsage) << args.size();
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Try 'nestwright-cli --help'"), std::string::npos);
    }
}

} // namespace
