// Set surgery: extract and join, and the level lists extract takes.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/set_surgery.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/silent_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace nestwright;
using nestwright::test_support::write_file_bytes;
using nestwright::testing::CliResult;
using nestwright::testing::run_tool;

namespace {

// `count` levels, level i with its start x at i, so that each is told by its number.
LevelSet numbered_set(int count, int first = 1, float version = 102.0f) {
    LevelSet set;
    set.version_x100 = version;
    // The version is set before this call and must survive it, since the tests expect the version
    // given here in the tool's output. The loop below then numbers levels from 1, as level() takes
    // them.
    new_level_set(set, static_cast<std::int16_t>(count));
    for (int number = 1; number <= count; ++number) {
        // With first 30 and a count of 3 the levels get 30, 31 and 32. Sets given ranges that
        // don't overlap can therefore be told apart after a join.
        set.level(number).start_x = static_cast<std::int16_t>(first + number - 1);
    }
    return set;
}

// Reads the file back through the real reader and returns each level's start x, in file order. A
// file that fails to load is recorded as a failure, but the caller's comparison still runs.
std::vector<int> numbers_of(const std::string& name) {
    test_support::SilentPrompts prompts;
    const ReadOutcome outcome = read_level_file(name, prompts);
    EXPECT_TRUE(outcome.loaded) << name << ": " << outcome.reason;
    std::vector<int> numbers;
    for (const Level& level : outcome.set.levels) {
        numbers.push_back(level.start_x);
    }
    return numbers;
}

// Each test starts with ten.txt, levels 1 to 10 at version 101. That differs from numbered_set's
// default of 102, so an output saying 101 took its version from the source. The constructor uses
// EXPECT_TRUE because an ASSERT returns from its function, which a constructor does not allow.
class SetSurgeryTest : public nestwright::test_support::InScratchFolder, public ::testing::Test {
  protected:
    SetSurgeryTest() { EXPECT_TRUE(write_level_file("ten.txt", numbered_set(10, 1, 101.0f))); }
};

struct ListCase {
    const char* list;
    std::vector<int> numbers;
};

TEST_F(SetSurgeryTest, ExtractWritesTheListedLevelsInTheirOrder) {
    // The list's order and repeats are kept: "10,1" gives level 10 first, and "5-5,5" gives level
    // 5 twice.
    for (const ListCase& c :
         {ListCase{"3", {3}}, ListCase{"2-5", {2, 3, 4, 5}}, ListCase{"1,4,7-9", {1, 4, 7, 8, 9}},
          ListCase{"10,1", {10, 1}}, ListCase{"5-5,5", {5, 5}},
          ListCase{"1-10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}) {
        const CliResult result = run_tool({"extract", "ten.txt", c.list, "out.txt"});
        EXPECT_EQ(result.code, cli::kExitOk) << c.list << ": " << result.err;
        // The expected count is that of the levels listed, repeats included, not the ten of the
        // source.
        EXPECT_EQ(result.out, "out.txt: written, " +
                                  cli::summary_text(static_cast<int>(c.numbers.size()), 101.0f) +
                                  "\n")
            << c.list;
        EXPECT_EQ(numbers_of("out.txt"), c.numbers) << c.list;
    }
}

TEST_F(SetSurgeryTest, ExtractRefusesEmptyMalformedAndOutOfRangeLists) {
    // "3-11" starts in range but ends past level 10, "5-2" runs backwards, and the last number is
    // too large for 32 bits.
    for (const char* list : {"", ",", "0", "11", "3-11", "5-2", "1,,2", "1,", "-3", "3-", "a",
                             "1-2-3", "+3", " 3", "3 ", "2:4", "99999999999"}) {
        const CliResult result = run_tool({"extract", "ten.txt", list, "out.txt"});
        EXPECT_EQ(result.code, cli::kExitUsage) << "'" << list << "'";
        EXPECT_NE(result.err.find("Try 'nestwright-cli --help'"), std::string::npos) << list;
        // This holds only while no run in this test succeeds; a valid extract to out.txt placed
        // earlier would break it.
        EXPECT_FALSE(std::filesystem::exists("out.txt")) << list;
    }
    // Level 1 exists, so the message must name the entry at fault, 12, and the file's real count.
    const CliResult out_of_range = run_tool({"extract", "ten.txt", "1,12", "out.txt"});
    EXPECT_NE(out_of_range.err.find("level 12 of the level list is out of range: the file has "
                                    "10 levels"),
              std::string::npos)
        << out_of_range.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"extract"},
          {"extract", "ten.txt", "1"},
          {"extract", "ten.txt", "1", "out.txt", "more.txt"}}) {
        EXPECT_EQ(run_tool(args).code, cli::kExitUsage) << args.size() << " words";
    }
}

TEST_F(SetSurgeryTest, JoinWritesEveryFilesLevelsInOrderWithTheFirstVersion) {
    // The three files have versions 100, 101 and 102, so 100 in the output can only be the first
    // file's. The counts add up as 2 + 10 + 3 = 15.
    ASSERT_TRUE(write_level_file("two.txt", numbered_set(2, 20, 100.0f)));
    ASSERT_TRUE(write_level_file("three.txt", numbered_set(3, 30)));

    const CliResult result = run_tool({"join", "two.txt", "ten.txt", "three.txt", "out.txt"});
    EXPECT_EQ(result.code, cli::kExitOk) << result.err;
    EXPECT_EQ(result.out, "out.txt: written, 15 levels, version 100\n");
    EXPECT_EQ(numbers_of("out.txt"),
              (std::vector<int>{20, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30, 31, 32}));

    // OUT may be one of the files joined: all are read before it is written.
    EXPECT_EQ(run_tool({"join", "two.txt", "two.txt", "two.txt"}).code, cli::kExitOk);
    EXPECT_EQ(numbers_of("two.txt"), (std::vector<int>{20, 21, 20, 21}));

    // The last word is OUT, so "two.txt out.txt" names a single file to join, which is refused as
    // too few.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"join"}, {"join", "two.txt"}, {"join", "two.txt", "out.txt"}}) {
        EXPECT_EQ(run_tool(args).code, cli::kExitUsage) << args.size() << " words";
    }
}

TEST_F(SetSurgeryTest, JoinRefusesMoreThanTheLargestCountAndARejectedFile) {
    // big.txt holds 32762 levels and is valid by itself; the ten of ten.txt would make 32772, past
    // the limit of 32767.
    ASSERT_TRUE(write_level_file("big.txt", numbered_set(kMaxLevelCount - 5)));
    write_file_bytes("bad.txt", "[levels]\r\nNumberPresent=1\r\n[1]\r\n98765432100000000000\r\n");

    const CliResult too_many = run_tool({"join", "big.txt", "ten.txt", "out.txt"});
    EXPECT_EQ(too_many.code, cli::kExitRejected);
    EXPECT_NE(too_many.err.find("error: the joined set would have more than 32767 levels (32762 "
                                "before ten.txt, which has 10)\n"),
              std::string::npos)
        << too_many.err;
    EXPECT_FALSE(std::filesystem::exists("out.txt"));

    // The bad file comes second, so a good first file must not leave a partial out.txt behind.
    const CliResult rejected = run_tool({"join", "ten.txt", "bad.txt", "out.txt"});
    EXPECT_EQ(rejected.code, cli::kExitRejected);
    EXPECT_NE(rejected.err.find("rejected: line 4: grid row begins with 9"), std::string::npos)
        << rejected.err;
    EXPECT_FALSE(std::filesystem::exists("out.txt"));
    // The list "1" is well formed, so the exit code is that of a rejected file, not of wrong
    // usage.
    EXPECT_EQ(run_tool({"extract", "bad.txt", "1", "out.txt"}).code, cli::kExitRejected);
}

} // namespace
