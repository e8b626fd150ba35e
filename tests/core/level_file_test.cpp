/*
 * Checks the text form of level sets, then the functions that put that text on disk. The first
 * tests pin convertit, deconvert and level_file_text to literal strings and line positions. The
 * writer tests then use level_file_text as their reference, comparing the bytes found on disk with
 * it, so a fault in the text shows in the earlier tests and a fault in saving in the later ones.
 * The writer fixtures share a temporary folder and sample_set. Many of their tests also compare
 * folder listings, which is how a leftover temporary file shows up, and tests the system cannot
 * support skip themselves with a reason.
 */
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/native_write.h"
#include "tests/core/test_support.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

// The file of a set holding one fresh level, for game version 1.02.
const std::string kOneEmptyLevelFile = with_crlf(R"([levels]
Version=102
NumberPresent=1

% Created with Varno's level editor

[1]
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000
00000000000000000000

Elevator=0
Swan1=0
Swan2=0
Swan3=0
Swan4=0
Swan5=0
Swan6=0
Swan7=0
Swan8=0
StartX=0
StartY=0

[End]
)");

// The lines of a level file; every line must end with CR LF and hold no other CR or LF.
std::vector<std::string> file_lines(const std::string& text) {
    // Splits at CR LF pairs and drops them, so "a\r\n\r\n" gives "a" and "". Empty text gives no
    // lines. Because the search stops at the first full pair, what remains for the stray check is
    // a lone CR or a lone LF inside a line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // ADD_FAILURE rather than a fatal assertion, because ASSERT macros need a function
            // returning void. The unfinished last line is left out of the result, so a caller's
            // check of the line count fails as well.
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in " << line;
        lines.push_back(std::move(line));
        // Steps over both bytes of the line end. After the final pair start equals the text's size
        // and the loop ends without adding an empty line.
        start = end + 2;
    }
    return lines;
}

// A set of count value-initialised levels. The count must not be negative, as the cast to size_t
// would turn it into a huge size. The version is the number written in the file, 102 for game
// version 1.02, and tests pass others to see how fractions are written.
LevelSet set_of(int count, float version = 102.0f) {
    LevelSet set;
    set.version_x100 = version;
    set.levels.resize(static_cast<std::size_t>(count));
    return set;
}

// --- Position texts ---------------------------------------------------------------------

TEST(Convertit, WritesTwoDigitsEach) {
    // Two digits are a minimum, not a fixed width: 5 becomes "05" but 100 stays "100". An x of 0
    // makes the whole text "0" and drops y, so {0, 9} and {0, 0} give the same text and y cannot
    // be recovered from it.
    struct Case {
        std::uint8_t x, y;
        const char* text;
    };
    const Case cases[] = {{5, 7, "05,07"},     {12, 27, "12,27"}, {5, 0, "05,00"},
                          {0, 9, "0"},         {0, 0, "0"},       {100, 5, "100,05"},
                          {255, 99, "255,99"}, {1, 255, "01,255"}};
    for (const Case& c : cases) {
        // The unary plus promotes the byte to int. Without it the stream would print the
        // coordinate as a character.
        EXPECT_EQ(convertit(c.x, c.y), c.text) << +c.x << "," << +c.y;
    }
}

TEST(Deconvert, ReadsWhatTheFilesHold) {
    // Besides what convertit writes, this covers looser input: missing zero padding, fractions cut
    // off ("2.5,07" gives 2 and 7) and text that is no number, which reads as {0, 0}. A number
    // without a comma serves as both coordinates, so "7" gives {7, 7}. An x of 0 discards y, as
    // "0,15" shows. A three-digit y is not read in full: "5,100" gives y 0 and still counts as
    // fitting.
    struct Case {
        const char* text;
        ChickenPos pos;
    };
    const Case cases[] = {
        {"05,07", {5, 7}},    {"5,7", {5, 7}},       {"12,3", {12, 3}}, {"05,00", {5, 0}},
        {"0", {0, 0}},        {"0,15", {0, 0}},      {"7", {7, 7}},     {"", {0, 0}},
        {"100,05", {100, 5}}, {"255,99", {255, 99}}, {"5,100", {5, 0}}, {"2.5,07", {2, 7}},
        {"3,4", {3, 4}},      {"abc", {0, 0}},
    };
    for (const Case& c : cases) {
        const DeconvertResult result = deconvert(c.text);
        EXPECT_TRUE(result.fits) << c.text;
        EXPECT_EQ(result.pos, c.pos) << c.text << " gave " << +result.pos.x << "," << +result.pos.y;
    }
}

TEST(Deconvert, ValuesOutsideTheByteFieldsDoNotFit) {
    // The range check covers both coordinates and both ends: 256 is the first x too large for a
    // byte, and "05,-5" fails on y alone. "1e9,01" shows that an exponent is read as part of the
    // number rather than ending it at 1. A text that does not fit gives {0, 0}, with no
    // half-filled position such as {5, 0}.
    for (const char* text : {"300,05", "256,01", "-5,07", "-1", "05,-5", "1e9,01"}) {
        const DeconvertResult result = deconvert(text);
        EXPECT_FALSE(result.fits) << text;
        EXPECT_EQ(result.pos, (ChickenPos{0, 0})) << text;
    }
}

TEST(Deconvert, UndoesConvertit) {
    for (int x = 0; x <= 255; ++x) {
        // y stops at 99 because larger values do not survive the trip: convertit writes them with
        // three digits, and deconvert reads "5,100" as y 0. All 256 values of x are covered,
        // giving 25600 pairs.
        for (int y = 0; y <= 99; ++y) {
            const std::string text =
                convertit(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
            const DeconvertResult result = deconvert(text);
            // With x 0 the text is "0" whatever y was, so the position comes back as {0, 0}. That
            // is the one loss the round trip allows in this range.
            const ChickenPos expected =
                x == 0 ? ChickenPos{0, 0}
                       : ChickenPos{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
            // Fatal assertions end the test at the first bad pair instead of printing up to 25600
            // failures.
            ASSERT_TRUE(result.fits) << text;
            ASSERT_EQ(result.pos, expected) << text;
        }
    }
}

// --- File texts ---------------------------------------------------------------------------

TEST(LevelFileText, OneEmptyLevelByteForByte) {
    const std::string text = level_file_text(set_of(1));
    EXPECT_EQ(text, kOneEmptyLevelFile);
    // 48 lines are 5 of heading, 41 for the level and 2 at the end. The 41 are a blank line, the
    // "[1]" line, 27 grid rows, another blank line, Elevator, eight Swan lines, StartX and StartY.
    // The line indexes in the tests below rest on this count.
    EXPECT_EQ(file_lines(text).size(), 48u);
}

TEST(LevelFileText, NoLevels) {
    // With no levels the blank line before "[End]" follows the comment line directly, leaving 7
    // lines. These are the constant 7 in the line count of the next test.
    EXPECT_EQ(level_file_text(set_of(0)),
              crlf_lines({"[levels]", "Version=102", "NumberPresent=0", "",
                          "% Created with Varno's level editor", "", "[End]"}));
}

TEST(LevelFileText, BlocksFollowEachOtherAndAreNumberedPlainly) {
    // The counts 10 and 12 bring in two-digit level numbers, which must appear as "[10]", without
    // padding or a change in the block's length.
    for (int count : {2, 10, 12}) {
        const std::vector<std::string> lines = file_lines(level_file_text(set_of(count)));
        // Fatal, because the indexing below would run past the end of a shorter vector. For two
        // levels the count is 41 * 2 + 7 = 89.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(41 * count + 7));
        EXPECT_EQ(lines[2], "NumberPresent=" + std::to_string(count));
        for (int i = 1; i <= count; ++i) {
            const std::size_t block = 5 + 41 * static_cast<std::size_t>(i - 1);
            EXPECT_EQ(lines[block], "");
            EXPECT_EQ(lines[block + 1], "[" + std::to_string(i) + "]");
            EXPECT_EQ(lines[block + 40], "StartY=0");
        }
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), "[End]");
    }
}

TEST(LevelFileText, WritesEveryFieldOfALevel) {
    // The field values differ from one another, so a field written under the wrong key or in the
    // wrong order changes the text. The version 101.5 adds a fraction to the heading.
    LevelSet set = set_of(1, 101.5f);
    Level& level = set.level(1);
    for (int c = 1; c <= 6; ++c) {
        // Columns 0 to 5 of the first row get codes 1 to 6, so the row must read "123456" followed
        // by 14 zeros. A grid written column by column would not give that.
        level.grid[0][c - 1] = static_cast<TileCode>(c); // wall .. solid ladder
    }
    // The last of the 27 rows, with a nonzero code in its last column too, so that both the bottom
    // and the right edge of the grid must reach the file.
    level.grid[26] = {0, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    // The fourth position has x 0 and y 9 and must be written as "0", just like the sixth, which
    // is {0, 0}. The others cover padding, three digits and a y of 0 that is kept ("05,00").
    level.chickens = {{{5, 7}, {12, 27}, {5, 0}, {0, 9}, {100, 5}, {0, 0}, {255, 99}, {20, 1}}};
    level.elevator = 19;
    level.start_x = -5;
    level.start_y = 216;

    const std::vector<std::string> lines = file_lines(level_file_text(set));
    ASSERT_EQ(lines.size(), 48u);
    const std::vector<std::string> expected = {"[levels]",
                                               "Version=101.5",
                                               "NumberPresent=1",
                                               "",
                                               "% Created with Varno's level editor",
                                               "",
                                               "[1]",
                                               "12345600000000000000"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
    EXPECT_EQ(lines[7 + 26], "09870000000000000009");
    const std::vector<std::string> keys = {"",
                                           "Elevator=19",
                                           "Swan1=05,07",
                                           "Swan2=12,27",
                                           "Swan3=05,00",
                                           "Swan4=0",
                                           "Swan5=100,05",
                                           "Swan6=0",
                                           "Swan7=255,99",
                                           "Swan8=20,01",
                                           "StartX=-5",
                                           "StartY=216",
                                           "",
                                           "[End]"};
    // Takes in everything from the blank line after the grid, at 7 + 27 = 34, to the end. These 14
    // lines are compared as one, so an extra or missing key fails as well as a wrong value.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 34, lines.end()), keys);
}

TEST(LevelFileText, VersionsAndStartPositions) {
    // Versions are written in a short form: no ".0" after a whole number, no zero before the point
    // (".5"), and 1.02f without the extra digits of its nearest float. The start values include
    // both ends of the 16-bit range, which must not wrap or lose their sign.
    struct Case {
        float version;
        std::int16_t start;
        const char* version_line;
        const char* start_line;
    };
    const Case cases[] = {{102.0f, 0, "Version=102", "StartX=0"},
                          {100.0f, -32768, "Version=100", "StartX=-32768"},
                          {1.02f, 32767, "Version=1.02", "StartX=32767"},
                          {0.5f, 156, "Version=.5", "StartX=156"},
                          {-3.0f, -1, "Version=-3", "StartX=-1"}};
    for (const Case& c : cases) {
        LevelSet set = set_of(1, c.version);
        set.level(1).start_x = c.start;
        const std::vector<std::string> lines = file_lines(level_file_text(set));
        ASSERT_EQ(lines.size(), 48u);
        EXPECT_EQ(lines[1], c.version_line);
        EXPECT_EQ(lines[44], c.start_line);
    }
}

TEST(TestFileText, HoldsTheOneLevelRenumbered) {
    std::mt19937 rng(5);
    const LevelSet set = random_set(rng, 8);
    // Builds the expected text by another route: a set holding level 5 alone goes through
    // level_file_text, which numbers it 1, and the extra comment line is then put in by text
    // replacement. The result must have NumberPresent=1 and "[1]", not 8 and "[5]".
    LevelSet alone;
    alone.version_x100 = set.version_x100;
    alone.levels = {set.level(5)};
    const std::string expected =
        replace_all(level_file_text(alone), "% Created", "% Temporary level file\r\n% Created");

    const std::string text = test_file_text(set, 5);
    EXPECT_EQ(text, expected);
    const std::vector<std::string> lines = file_lines(text);
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[2], "NumberPresent=1");
    EXPECT_EQ(lines[4], "% Temporary level file");
    EXPECT_EQ(lines[5], "% Created with Varno's level editor");
    EXPECT_EQ(lines[7], "[1]");
}

// --- Writers ------------------------------------------------------------------------------

class Writers : public InTempFolder {
  protected:
    // Makes a new generator with the same seed on each call, so the order in which tests run does
    // not affect its state. Tests that must tell old content from new ask for different counts,
    // such as 2 and 4, which makes at least the NumberPresent lines differ.
    static LevelSet sample_set(int count = 3) {
        std::mt19937 rng(11);
        return random_set(rng, count);
    }
};

TEST_F(Writers, WriteLevelFileWritesTheFileText) {
    const LevelSet set = sample_set();
    const WriteResult result = write_level_file("levels.txt", set);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    // The full listing is compared, not just the target's presence, so a temporary file left
    // behind fails the test.
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt"}));
}

TEST_F(Writers, WriteTestFileWritesTempTxt) {
    const LevelSet set = sample_set(8);
    EXPECT_TRUE(write_test_file(set, 5).ok);
    EXPECT_EQ(read_file_bytes(kTestFileName), test_file_text(set, 5));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"temp.txt"}));
}

TEST_F(Writers, OverwritingALongerFileLeavesNothingOfIt) {
    // 100000 bytes are far more than a one-level file needs, which is 27 rows of 22 bytes and a
    // few short lines. If the old file were written over without being cut, its tail of x would
    // still be there.
    write_file_bytes("levels.txt", std::string(100000, 'x'));
    const LevelSet set = sample_set(1);
    ASSERT_TRUE(write_level_file("levels.txt", set).ok);
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
}

TEST_F(Writers, ReplacesTheTargetInsteadOfRewritingIt) {
    // A reader that has the old file open goes on reading the old bytes: the new file was
    // written elsewhere and put in place whole, so no reader ever sees a half-written level
    // file. (A file of several names is rewritten in place instead, to keep its names:
    // FileOfSeveralNames in safe_save_test.cpp.)
    const std::string old_bytes = level_file_text(sample_set(2));
    write_file_bytes("levels.txt", old_bytes);
    // Opened before the save and in binary mode, so that the bytes compared later keep their CR LF
    // on Windows too.
    std::ifstream reader("levels.txt", std::ios::binary);
    ASSERT_TRUE(reader);
    const LevelSet set = sample_set(4);

    const WriteResult result = write_level_file("levels.txt", set);

#ifdef _WIN32
    if (!result.ok) {
        GTEST_SKIP() << "Windows may refuse to replace a file that is open: " << result.error;
    }
#endif
    ASSERT_TRUE(result.ok) << result.error;
    // The stream is first read here, after the save, so the old bytes come from the file it still
    // holds open and not from a buffer filled earlier.
    const std::string still_read(std::istreambuf_iterator<char>(reader), {});
    EXPECT_EQ(still_read, old_bytes);
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt"}));
}

TEST_F(Writers, OtherFilesBesideTheTargetStayUntouched) {
    // Names a careless writer might pick for its temporary file.
    const std::vector<std::string> others = {"levels.txt.saving~", "levels.txt.tmp", "levels.tmp",
                                             "temp.tmp",           "~levels.txt",    "levels.txt~"};
    for (const std::string& name : others) {
        write_file_bytes(name, "own file " + name);
    }
    // Both writers run with the planted names in place, since the test file goes to temp.txt and
    // could clash with names derived from that. The contents are compared afterwards as well as
    // the names, because a file overwritten and left in place would not show in the listing.
    ASSERT_TRUE(write_level_file("levels.txt", sample_set()).ok);
    ASSERT_TRUE(write_test_file(sample_set(), 1).ok);

    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"levels.txt", "temp.txt"});
    EXPECT_EQ(folder_listing(), expected);
    for (const std::string& name : others) {
        EXPECT_EQ(read_file_bytes(name), "own file " + name);
    }
}

// While another handle reads the target, POSIX systems replace it all the same; Windows may
// refuse to replace a file that is open. Either way the target holds the old bytes or the new
// ones, whole, and no temporary file is left.
TEST_F(Writers, ASaveWhileTheTargetIsOpenReplacesItOrLeavesItWhole) {
    const std::string old_bytes = level_file_text(sample_set(2));
    write_file_bytes("levels.txt", old_bytes);
    std::ifstream reader("levels.txt", std::ios::binary);
    ASSERT_TRUE(reader);
    const LevelSet set = sample_set(4);

    const WriteResult result = write_level_file("levels.txt", set);
    // The handle stays open for the whole save and is closed before the target is read back, so
    // the checks below do not depend on how a system shares open files.
    reader.close();

#ifdef _WIN32
    if (!result.ok) {
        // A refusal must come with a reason and leave the old bytes. A failed save that had
        // already changed the target would be caught here.
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(read_file_bytes("levels.txt"), old_bytes);
    }
#else
    EXPECT_TRUE(result.ok) << result.error;
#endif
    if (result.ok) {
        EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    }
    EXPECT_EQ(folder_listing(), std::set<std::string>{"levels.txt"});
}

// A file written from levels handed over one at a time, as the reader hands them on, holds
// what write_level_file writes for the same set; a copy given up leaves the target as it was
// and no temporary file, and a target that cannot be written is reported before anything is
// asked of the levels.
TEST_F(Writers, WriteLevelFileFromWritesTheLevelsAsTheyCome) {
    // A level takes at least 707 bytes (594 for the grid rows, the rest for its number, keys and
    // blank lines), so 2500 of them come to more than 1.7 million bytes.
    const LevelSet set = sample_set(2500); // several pieces of text
    const std::string old_bytes = "the old file\r\n";
    // Plays the part of the reader: begin comes once, with the version and the count that the
    // heading needs, and then take is called for levels 1 to count in ascending order.
    const auto hand_over = [&set](LevelSink& sink) {
        sink.begin(set.version_x100, set.level_count());
        for (int k = 1; k <= set.level_count(); ++k) {
            sink.take(k, set.level(k));
        }
    };
    write_file_bytes("levels.txt", old_bytes);
    // The callback hands over the complete set and then returns false. Even with all the text
    // received, the return value alone decides, and the old file must stay.
    const WriteResult given_up = write_level_file_from("levels.txt", [&](LevelSink& sink) {
        hand_over(sink);
        return false;
    });
    EXPECT_FALSE(given_up.ok);
    EXPECT_EQ(read_file_bytes("levels.txt"), old_bytes);
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt"}));

    // The same levels with true as the answer. This save starts after one that was given up, so it
    // also shows that nothing from the first gets in its way.
    const WriteResult written = write_level_file_from("levels.txt", [&](LevelSink& sink) {
        hand_over(sink);
        return true;
    });
    EXPECT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt"}));

    fs::create_directory("folder.txt");
    bool asked = false;
    const WriteResult refused = write_level_file_from("folder.txt", [&](LevelSink&) {
        asked = true;
        return true;
    });
    EXPECT_EQ(refused.error, "It is a folder, not a regular file");
    EXPECT_FALSE(asked);
    EXPECT_TRUE(folder_listing("folder.txt").empty());
}

// A write that cannot be done reports the system's reason and leaves every file as it was.
class FailingWrites : public Writers {
  protected:
    // Checks the result's bool conversion together with ok, so the two cannot drift apart, and
    // asks for some error text without fixing its wording, which differs between systems. Tests
    // that know the exact message compare it themselves.
    void expect_failure(const WriteResult& result) {
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(static_cast<bool>(result));
        EXPECT_FALSE(result.error.empty());
    }
};

TEST_F(FailingWrites, IntoAMissingFolder) {
    expect_failure(write_level_file("missing/levels.txt", sample_set()));
    EXPECT_TRUE(folder_listing().empty());
}

TEST_F(FailingWrites, BelowARegularFile) {
    write_file_bytes("plain.txt", "plain");
    // The parent in this path exists but is a file, which is a different failure from a missing
    // folder. The file must not be replaced by a folder to make room for the save.
    expect_failure(write_level_file("plain.txt/levels.txt", sample_set()));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"plain.txt"}));
    EXPECT_EQ(read_file_bytes("plain.txt"), "plain");
}

TEST_F(FailingWrites, OverAFolder) {
    fs::create_directory("levels.txt");
    write_file_bytes("levels.txt/inside.txt", "inside");
    expect_failure(write_level_file("levels.txt", sample_set()));
    // An empty folder this time, under the name the test file uses. Unlike a folder with content,
    // it could be removed by a plain delete, so the listing checks that it is still there.
    fs::create_directory("temp.txt");
    expect_failure(write_test_file(sample_set(), 1));

    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt", "temp.txt"}));
    EXPECT_EQ(folder_listing("levels.txt"), (std::set<std::string>{"inside.txt"}));
    EXPECT_EQ(read_file_bytes("levels.txt/inside.txt"), "inside");
    EXPECT_TRUE(folder_listing("temp.txt").empty());
}

// Marked read-only by its owner: permission bits without write on POSIX systems, the
// read-only attribute on Windows. Refused whoever saves, root too.
TEST_F(FailingWrites, OntoAReadOnlyFile) {
    const std::string old_bytes = level_file_text(sample_set(2));
    write_file_bytes("levels.txt", old_bytes);
    fs::permissions("levels.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const WriteResult result = write_level_file("levels.txt", sample_set(5));

    // Write permission comes back before the checks, since Windows does not delete a read-only
    // file and the folder has to be cleaned up afterwards.
    fs::permissions("levels.txt", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(read_file_bytes("levels.txt"), old_bytes);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"levels.txt"});
}

TEST_F(FailingWrites, InAReadOnlyFolderTheOldFileStays) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no write permission on folders: the read-only attribute of a "
                    "folder does not stop files being made in it";
#endif
    const std::string old_bytes = level_file_text(sample_set(2));
    fs::create_directory("locked");
    write_file_bytes("locked/levels.txt", old_bytes);
    fs::permissions("locked",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Permission bits do not bind every user, root for one, so the test tries to make a file
    // instead of looking at who runs it. If the probe opens, the folder is not really locked: the
    // probe is removed, the permissions are restored and the test is skipped.
    const bool enforced = !std::ofstream("locked/probe.txt");
    if (!enforced) {
        fs::remove("locked/probe.txt");
        fs::permissions("locked", fs::perms::owner_all, fs::perm_options::add);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    expect_failure(write_level_file("locked/levels.txt", sample_set(5)));
    // Restored before the checks, because files cannot be deleted from a folder without write
    // permission and the cleanup would fail.
    fs::permissions("locked", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(folder_listing("locked"), (std::set<std::string>{"levels.txt"}));
    EXPECT_EQ(read_file_bytes("locked/levels.txt"), old_bytes);
}

// --- Hostile targets ------------------------------------------------------------------------

#ifndef _WIN32
std::string errno_text() {
    // Reads errno at the moment of the call, so it has to come right after the failed system call.
    // Another call in between, such as a close, may change the value.
    return std::generic_category().message(errno);
}
#endif

// What a test leaves at a name: its kind, and where it leads when it is a link.
std::string entry_at(const fs::path& path) {
    std::error_code error;
    // symlink_status looks at the entry itself and does not follow a link, so a link leading
    // nowhere or in a loop is still reported as a link. The error_code overload reports a missing
    // name as a file type instead of throwing.
    const fs::file_status status = fs::symlink_status(path, error);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "missing";
    case fs::file_type::regular:
        return "file";
    case fs::file_type::directory:
        return "folder";
    case fs::file_type::symlink:
        // read_symlink gives the stored text without resolving it, so a link made to "../real.txt"
        // reads back as exactly that and tests can compare it with what they passed in.
        return "link to " + fs::read_symlink(path).string();
    case fs::file_type::fifo:
        return "fifo";
    case fs::file_type::socket:
        return "socket";
    case fs::file_type::character:
        return "device";
    default:
        return "other";
    }
}

// Makes a link, or says why the test cannot: Windows lets only some users make them.
std::string make_link(const fs::path& target, const fs::path& link) {
    // An empty result means the link was made; callers skip their test with the text otherwise.
    // The target need not exist, and a relative one is resolved from the folder holding the link,
    // not from the current folder.
    std::error_code error;
    fs::create_symlink(target, link, error);
    return error ? "links cannot be made here: " + error.message() : std::string();
}

// A save onto a link writes the file the link names, through any chain of links, and keeps
// every link as it was.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // (link, what it leads to)
    std::string saved_as;
    std::string written; // the file that gets the set
};

// GoogleTest finds this by argument lookup and prints the case's name. Without a printer it would
// dump the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveThroughLinks : public Writers, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLinks, ReplacesTheFileTheLinkNames) {
    const LinkCase& c = GetParam();
    fs::create_directory("sub");
    // Two files share the name real.txt, one in the folder and one below it, so a link resolved
    // from the wrong place can reach the wrong file instead of just failing.
    write_file_bytes("real.txt", "the old file");
    write_file_bytes("sub/real.txt", "the old file below");
    for (const auto& [link, leads_to] : c.links) {
        if (const std::string why = make_link(leads_to, link); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // Taken after the links are made, so the listings include them and the comparison after the
    // save shows just what the save added.
    const std::set<std::string> before = folder_listing();
    const std::set<std::string> before_sub = folder_listing("sub");
    const LevelSet set = sample_set(2);

    const WriteResult result = write_level_file(c.saved_as, set);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(entry_at(c.written), "file");
    EXPECT_EQ(read_file_bytes(c.written), level_file_text(set));
    for (const auto& [link, leads_to] : c.links) {
        EXPECT_EQ(entry_at(link), "link to " + leads_to) << link;
    }
    std::set<std::string> expected = before;
    // Adds the first part of the written path. For "sub/real.txt" that is "sub", which is already
    // listed. For "new.txt", where the link led nowhere, it is the one new entry the save may
    // make.
    expected.insert(fs::path(c.written).begin()->string());
    EXPECT_EQ(folder_listing(), expected) << "no temporary file stays";
    EXPECT_EQ(folder_listing("sub"), before_sub) << "no temporary file stays below";
}

// The last part turns each case's name into the test's name, so names must be unique and use just
// letters, digits and underscores. In relative_to_its_own_folder the link sub/up.txt holds
// "../real.txt", which is real.txt when taken from sub but would lie outside the test folder if
// taken from the current one.
INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLinks,
    ::testing::Values(
        LinkCase{"to_a_file", {{"levels.txt", "real.txt"}}, "levels.txt", "real.txt"},
        LinkCase{
            "chain_of_three",
            {{"third.txt", "real.txt"}, {"second.txt", "third.txt"}, {"levels.txt", "second.txt"}},
            "levels.txt",
            "real.txt"},
        LinkCase{"into_a_folder", {{"levels.txt", "sub/real.txt"}}, "levels.txt", "sub/real.txt"},
        LinkCase{"relative_to_its_own_folder",
                 {{"sub/up.txt", "../real.txt"}},
                 "sub/up.txt",
                 "real.txt"},
        LinkCase{"leading_nowhere", {{"levels.txt", "new.txt"}}, "levels.txt", "new.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A target that exists and is no regular file is refused, with a reason that says what it
// is, and left exactly as it was.
struct NoFileCase {
    const char* name;
    std::function<std::string()> make; // makes "target"; gives why it cannot, or nothing
    std::string saved_as;
    std::string reason; // empty: any reason the system gives
};

// Prints the name in place of the struct's bytes, as for LinkCase.
void PrintTo(const NoFileCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedTargets : public Writers, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(RefusedTargets, AreLeftAsTheyWere) {
    const NoFileCase& c = GetParam();
    // The entry is made here, inside the running test, so it lands in that test's own temporary
    // folder. A reason returned by make skips the case.
    if (const std::string why = c.make(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string kind_before = entry_at("target");
    const std::set<std::string> before = folder_listing();

    // Asked before the save, so that the advance answer and the save's error describe the same
    // state of the folder. The two texts must agree, which lets a caller show the refusal without
    // trying to save.
    const std::string asked_beforehand = replace_refusal(c.saved_as);
    const WriteResult result = write_level_file(c.saved_as, sample_set());

    EXPECT_FALSE(result.ok);
    // Asked before saving, a refusal is the save's own. Windows finds a reserved device name
    // (NUL) out only when the save tries to replace it.
#ifndef _WIN32
    EXPECT_FALSE(asked_beforehand.empty()) << "the refusal is known before saving";
#endif
    if (!asked_beforehand.empty()) {
        EXPECT_EQ(asked_beforehand, result.error);
    }
    if (c.reason.empty()) {
        EXPECT_FALSE(result.error.empty()); // the system's own words, which differ between systems
    } else {
        EXPECT_EQ(result.error, c.reason);
    }
    // The entry called target is checked even where the save went through link.txt, so the test
    // sees what happened to the thing behind the link. The listing then shows that no name was
    // added or removed.
    EXPECT_EQ(entry_at("target"), kind_before);
    EXPECT_EQ(folder_listing(), before) << "no temporary file stays";
}

// Runs while the tests are being registered, before any of them has its folder, so apart from
// building the list it must touch nothing on disk. The work is put off into the make functions.
// These capture folder and other locals by value because they are called long after this function
// has returned.
std::vector<NoFileCase> refused_targets() {
    const auto folder = [] {
        fs::create_directory("target");
        write_file_bytes("target/inside.txt", "inside");
        return std::string();
    };
    std::vector<NoFileCase> cases{
        {"folder", folder, "target", "It is a folder, not a regular file"},
        {"folder_named_with_a_slash", folder, "target/", "It is a folder, not a regular file"},
        {"link_to_a_folder",
         [folder] {
             folder();
             return make_link("target", "link.txt");
         },
         "link.txt", "It is a folder, not a regular file"},
        {"loop_of_links",
         [] {
             // target leads to other and other back to target, so following the chain has no end.
             // The second link is tried only when the first could be made; otherwise the first
             // reason is passed on.
             const std::string why = make_link("other", "target");
             return why.empty() ? make_link("target", "other") : why;
         },
         "target", std::make_error_code(std::errc::too_many_symbolic_link_levels).message()},
    };
#ifdef _WIN32
    // The null device of Windows is reached by a name in every folder; no save may write it.
    cases.push_back({"device_NUL", [] { return std::string(); }, "NUL", ""});
    const std::string no_special_files =
        "Windows has no named pipes, sockets or device nodes among the files of a folder";
    for (const char* name : {"fifo", "link_to_a_fifo", "socket", "device_like_dev_null"}) {
        cases.push_back({name, [no_special_files] { return no_special_files; }, "target", ""});
    }
#else
    // Opening a FIFO for writing waits until some process reads from it. A save that opened its
    // target to find out what it is could therefore hang here instead of failing.
    cases.push_back(
        {"fifo",
         [] { return ::mkfifo("target", 0644) == 0 ? std::string() : "mkfifo: " + errno_text(); },
         "target", "It is a named pipe (FIFO), not a regular file"});
    cases.push_back({"link_to_a_fifo",
                     [] {
                         if (::mkfifo("target", 0644) != 0) {
                             return "mkfifo: " + errno_text();
                         }
                         return make_link("target", "link.txt");
                     },
                     "link.txt", "It is a named pipe (FIFO), not a regular file"});
    cases.push_back({"socket",
                     [] {
                         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         std::strcpy(address.sun_path, "target");
                         // Binding is what creates the socket's entry in the folder, and closing
                         // the descriptor does not remove it, so the target stays for the test to
                         // save onto. The address was zeroed first, and "target" with its final
                         // zero fits easily in sun_path.
                         const bool bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address),
                                                   sizeof address) == 0;
                         // The reason is put together before close, which could change errno.
                         const std::string why = bound ? "" : "bind: " + errno_text();
                         ::close(listener);
                         return why;
                     },
                     "target", "It is a socket, not a regular file"});
    // The system's own /dev/null is not to be risked: a copy of it, which only root can make.
    cases.push_back({"device_like_dev_null",
                     [] {
                         return ::mknod("target", S_IFCHR | 0666, makedev(1, 3)) == 0
                                    ? std::string()
                                    : "only root can make a device node: mknod: " + errno_text();
                     },
                     "target", "It is a device, not a regular file"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedTargets, ::testing::ValuesIn(refused_targets()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writers, AFileOrNothingIsNoReasonToRefuse) {
    write_file_bytes("levels.txt", "the old file");
    // An empty text means no objection. A regular file, a name nobody uses and a link to a regular
    // file all get it, and the checks at the end show that asking did not change the file.
    EXPECT_EQ(replace_refusal("levels.txt"), "");
    EXPECT_EQ(replace_refusal("new.txt"), "");
    if (make_link("levels.txt", "to levels.txt").empty()) {
        EXPECT_EQ(replace_refusal("to levels.txt"), "");
    }
    EXPECT_EQ(entry_at("levels.txt"), "file");
    EXPECT_EQ(read_file_bytes("levels.txt"), "the old file");
}

TEST_F(Writers, PlantedLinksBesideTheTargetAreLeftAlone) {
    // Names a save might be expected to give its temporary file: the target's name with a
    // suffix, and the next ones in that series.
    const std::vector<std::string> planted = {"levels.txt.saving~", "levels.txt.saving1~",
                                              "temp.txt.saving~"};
    for (const std::string& name : planted) {
        if (const std::string why = make_link("elsewhere/" + name, name); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // Made after the links, so that they now point into a folder that exists. A save that opened
    // one of these names and followed the link would create a file in there, and the listing below
    // would show it.
    fs::create_directory("elsewhere");
    write_file_bytes("levels.txt", "the old file");
    const LevelSet set = sample_set();

    ASSERT_TRUE(write_level_file("levels.txt", set).ok);
    ASSERT_TRUE(write_test_file(set, 1).ok);

    EXPECT_EQ(entry_at("levels.txt"), "file");
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(entry_at(kTestFileName), "file");
    for (const std::string& name : planted) {
        EXPECT_EQ(entry_at(name), "link to elsewhere/" + name);
    }
    EXPECT_TRUE(folder_listing("elsewhere").empty()) << "nothing was written through a link";
    // The three planted links plus the folder elsewhere, levels.txt and temp.txt make six entries.
    // Anything more would be a leftover.
    EXPECT_EQ(folder_listing().size(), planted.size() + 3);
}

TEST_F(Writers, ATemporaryNameInUseIsPassedOverAndLeftAlone) {
    // Whatever holds a name first: a link leading nowhere, a link to a file, a file.
    fs::create_directory("elsewhere");
    write_file_bytes("elsewhere/file.txt", "not ours");
    write_file_bytes(".taken-3", "not ours either");
    for (const auto& [link, target] : {std::pair{".taken-1", "elsewhere/nothing.txt"},
                                       std::pair{".taken-2", "elsewhere/file.txt"}}) {
        if (const std::string why = make_link(target, link); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    int asked = 0;
    std::error_code error;
    // create_temporary_in gets its names from a callback, so the test can decide which ones are
    // taken. The counter makes it offer .taken-1, .taken-2 and so on, and the first three are in
    // use.
    native::NewFile file = native::create_temporary_in(
        ".", [&asked] { return ".taken-" + std::to_string(++asked); }, error);

    ASSERT_FALSE(error) << error.message();
    // Three names refused and the fourth accepted. A link leading nowhere counts as taken: if
    // .taken-1 were opened through its link, elsewhere/nothing.txt would appear and asked would
    // stop at 1.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(file.path().filename(), ".taken-4");
    // write and close return something that is true on failure, so ASSERT_FALSE here means
    // success.
    ASSERT_FALSE(file.write("ours", 4));
    ASSERT_FALSE(file.close());
    EXPECT_EQ(read_file_bytes(".taken-4"), "ours");
    EXPECT_EQ(entry_at(".taken-1"), "link to elsewhere/nothing.txt");
    EXPECT_EQ(entry_at(".taken-2"), "link to elsewhere/file.txt");
    EXPECT_EQ(read_file_bytes("elsewhere/file.txt"), "not ours");
    EXPECT_EQ(read_file_bytes(".taken-3"), "not ours either");
    EXPECT_EQ(folder_listing("elsewhere"), (std::set<std::string>{"file.txt"}));

    // Every name taken: the save gives up, saying so, instead of trying for ever.
    native::NewFile none = native::create_temporary_in(
        ".", [] { return std::string(".taken-3"); }, error);
    // The callback offers the same occupied name on each call, so no attempt can succeed. The
    // error object from the earlier success is used again and must now hold this failure, and the
    // returned file must not be open.
    EXPECT_EQ(error, native::SaveError::no_temporary_name);
    EXPECT_EQ(error.message(), "No free name for a temporary file was found after 100 tries");
    EXPECT_FALSE(none.is_open());
}

TEST_F(Writers, NamesUpToTheSystemsLimitSave) {
    // The temporary file's name has the same short length whatever the target's.
    const std::string longest = std::string(251, 'n') + ".txt"; // 255 bytes
    // A temporary name made by adding a suffix to the target's would pass the limit here, and the
    // save would fail although the target's own name is allowed.
    const LevelSet set = sample_set();
    const WriteResult result = write_level_file(longest, set);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_file_bytes(longest), level_file_text(set));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{longest}));

    // One byte more, 256 in all. The failed save must leave the folder with the longest name as
    // its sole entry.
    const WriteResult too_long = write_level_file("n" + longest, set);
    EXPECT_FALSE(too_long.ok);
#ifdef _WIN32
    // Windows refuses the name in words of its own ("The filename, directory name, or volume
    // label syntax is incorrect."; wine says "File not found").
    EXPECT_FALSE(too_long.error.empty());
#else
    EXPECT_EQ(too_long.error, std::make_error_code(std::errc::filename_too_long).message());
#endif
    EXPECT_EQ(folder_listing(), (std::set<std::string>{longest}));

    // Passed on as a C string, this name would end at the zero byte and mean the existing file.
    // The save must refuse it with invalid_argument instead of quietly replacing that file, whose
    // bytes are checked next.
    const WriteResult with_nul = write_level_file(longest + std::string(1, '\0') + "x", set);
    EXPECT_EQ(with_nul.error, std::make_error_code(std::errc::invalid_argument).message());
    EXPECT_EQ(read_file_bytes(longest), level_file_text(set));

    for (int i = 0; i < 20; ++i) {
        const std::string name = native::random_temporary_name();
        // 28 characters are the 12 of ".nestwright-", 12 that vary and the 4 of ".tmp". rfind with
        // position 0 can match at the start alone, so a result of 0 means the name has that
        // prefix.
        EXPECT_EQ(name.size(), 28u) << name;
        EXPECT_EQ(name.rfind(".nestwright-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
    }
}

#ifdef _WIN32
// Windows keeps who may do what to a file in its access list, not in permission bits and an
// owner and group as numbers: a replacing file gets the folder's inherited access list. Its
// read-only attribute is kept by refusing the save (FailingWrites.OntoAReadOnlyFile).
constexpr const char* kNoPermissionBits =
    "Windows has no permission bits, owner or group numbers on files: their access is an "
    "access list, and a replacing file takes the one its folder hands down";

TEST_F(Writers, TheNewFileKeepsTheOldOnesPermissionBits) {
    GTEST_SKIP() << kNoPermissionBits;
}

TEST_F(Writers, TheNewFileKeepsTheOldOnesOwnerAndGroup) {
    GTEST_SKIP() << kNoPermissionBits;
}
#else
mode_t file_mode_mask() {
    // The mask can be read only by setting it, so a value is put in and the old one restored at
    // once. It belongs to the whole process: a file made by another thread in between would get
    // the wrong bits.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

TEST_F(Writers, TheNewFileKeepsTheOldOnesPermissionBits) {
    // All the modes let the owner write, since a file without write bits is refused
    // (OntoAReadOnlyFile). 0200 cannot be read by its owner, which is why the loop looks at the
    // mode and not at the content.
    for (const mode_t mode : {0600, 0640, 0604, 0660, 0666, 0700, 0200}) {
        // The trace shows the mode in decimal: 0600 appears as 384.
        SCOPED_TRACE(std::to_string(mode));
        write_file_bytes("levels.txt", "the old file");
        // chmod sets the bits exactly, while bits given when a file is created are first reduced
        // by the umask.
        ASSERT_EQ(::chmod("levels.txt", mode), 0);
        ASSERT_TRUE(write_level_file("levels.txt", sample_set()).ok);
        struct stat after {};
        ASSERT_EQ(::stat("levels.txt", &after), 0);
        // st_mode also holds the file type; 07777 keeps the permission bits along with
        // set-user-ID, set-group-ID and sticky.
        EXPECT_EQ(after.st_mode & 07777, mode);
        fs::remove("levels.txt");
    }
    // A new file is made as any program makes one.
    ASSERT_TRUE(write_level_file("new.txt", sample_set()).ok);
    struct stat made {};
    ASSERT_EQ(::stat("new.txt", &made), 0);
    // With a mask of 022 a new file gets 0644. This differs from keeping the private mode a
    // temporary file might have been created with, such as 0600.
    EXPECT_EQ(made.st_mode & 07777, 0666 & ~file_mode_mask());
}

TEST_F(Writers, TheNewFileKeepsTheOldOnesOwnerAndGroup) {
    write_file_bytes("levels.txt", "the old file");
    // The offsets make the numbers differ from those of the user running the test, so a file that
    // simply belonged to the saver would fail. Run by root with user and group 0, they are 4321
    // and 4322, and being unequal they also show an owner and group that were swapped.
    const uid_t owner = ::getuid() + 4321;
    const gid_t group = ::getgid() + 4322;
    if (::chown("levels.txt", owner, group) != 0) {
        GTEST_SKIP() << "only root can give a file away: chown: " << errno_text();
    }
    ASSERT_TRUE(write_level_file("levels.txt", sample_set()).ok);
    struct stat after {};
    ASSERT_EQ(::stat("levels.txt", &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
}
#endif

} // namespace
