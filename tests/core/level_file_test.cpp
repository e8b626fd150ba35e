#include "level_file.h"
#include "test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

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
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in " << line;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

LevelSet set_of(int count, float version = 102.0f) {
    LevelSet set;
    set.version_x100 = version;
    set.levels.resize(static_cast<std::size_t>(count));
    return set;
}

// --- Position texts ---------------------------------------------------------------------

TEST(Convertit, WritesTwoDigitsEach) {
    struct Case {
        std::uint8_t x, y;
        const char* text;
    };
    const Case cases[] = {{5, 7, "05,07"},     {12, 27, "12,27"}, {5, 0, "05,00"},
                          {0, 9, "0"},         {0, 0, "0"},       {100, 5, "100,05"},
                          {255, 99, "255,99"}, {1, 255, "01,255"}};
    for (const Case& c : cases) {
        EXPECT_EQ(convertit(c.x, c.y), c.text) << +c.x << "," << +c.y;
    }
}

TEST(Deconvert, ReadsWhatTheFilesHold) {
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
    for (const char* text : {"300,05", "256,01", "-5,07", "-1", "05,-5", "1e9,01"}) {
        const DeconvertResult result = deconvert(text);
        EXPECT_FALSE(result.fits) << text;
        EXPECT_EQ(result.pos, (ChickenPos{0, 0})) << text;
    }
}

TEST(Deconvert, UndoesConvertit) {
    for (int x = 0; x <= 255; ++x) {
        for (int y = 0; y <= 99; ++y) {
            const std::string text =
                convertit(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
            const DeconvertResult result = deconvert(text);
            const ChickenPos expected =
                x == 0 ? ChickenPos{0, 0}
                       : ChickenPos{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
            ASSERT_TRUE(result.fits) << text;
            ASSERT_EQ(result.pos, expected) << text;
        }
    }
}

// --- File texts ---------------------------------------------------------------------------

TEST(LevelFileText, OneEmptyLevelByteForByte) {
    const std::string text = level_file_text(set_of(1));
    EXPECT_EQ(text, kOneEmptyLevelFile);
    EXPECT_EQ(file_lines(text).size(), 48u);
}

TEST(LevelFileText, NoLevels) {
    EXPECT_EQ(level_file_text(set_of(0)),
              crlf_lines({"[levels]", "Version=102", "NumberPresent=0", "",
                          "% Created with Varno's level editor", "", "[End]"}));
}

TEST(LevelFileText, BlocksFollowEachOtherAndAreNumberedPlainly) {
    for (int count : {2, 10, 12}) {
        const std::vector<std::string> lines = file_lines(level_file_text(set_of(count)));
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
    LevelSet set = set_of(1, 101.5f);
    Level& level = set.level(1);
    for (int c = 1; c <= 6; ++c) {
        level.grid[0][c - 1] = static_cast<TileCode>(c); // wall .. solid ladder
    }
    level.grid[26] = {0, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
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
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 34, lines.end()), keys);
}

TEST(LevelFileText, VersionsAndStartPositions) {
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
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt"}));
}

TEST_F(Writers, WriteTestFileWritesTempTxt) {
    const LevelSet set = sample_set(8);
    EXPECT_TRUE(write_test_file(set, 5).ok);
    EXPECT_EQ(read_file_bytes(kTestFileName), test_file_text(set, 5));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"temp.txt"}));
}

TEST_F(Writers, OverwritingALongerFileLeavesNothingOfIt) {
    write_file_bytes("levels.txt", std::string(100000, 'x'));
    const LevelSet set = sample_set(1);
    ASSERT_TRUE(write_level_file("levels.txt", set).ok);
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
}

TEST_F(Writers, ReplacesTheTargetInsteadOfRewritingIt) {
    // A second name for the old file keeps the old bytes: the new file was written elsewhere
    // and put in place whole, so no reader ever sees a half-written level file.
    const std::string old_bytes = level_file_text(sample_set(2));
    write_file_bytes("levels.txt", old_bytes);
    fs::create_hard_link("levels.txt", "old name.txt");
    const LevelSet set = sample_set(4);
    ASSERT_TRUE(write_level_file("levels.txt", set).ok);
    EXPECT_EQ(read_file_bytes("levels.txt"), level_file_text(set));
    EXPECT_EQ(read_file_bytes("old name.txt"), old_bytes);
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt", "old name.txt"}));
}

TEST_F(Writers, OtherFilesBesideTheTargetStayUntouched) {
    // Names a careless writer might pick for its temporary file.
    const std::vector<std::string> others = {"levels.txt.saving~", "levels.txt.tmp", "levels.tmp",
                                             "temp.tmp",           "~levels.txt",    "levels.txt~"};
    for (const std::string& name : others) {
        write_file_bytes(name, "own file " + name);
    }
    ASSERT_TRUE(write_level_file("levels.txt", sample_set()).ok);
    ASSERT_TRUE(write_test_file(sample_set(), 1).ok);

    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"levels.txt", "temp.txt"});
    EXPECT_EQ(folder_listing(), expected);
    for (const std::string& name : others) {
        EXPECT_EQ(read_file_bytes(name), "own file " + name);
    }
}

// A write that cannot be done reports the system's reason and leaves every file as it was.
class FailingWrites : public Writers {
  protected:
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
    expect_failure(write_level_file("plain.txt/levels.txt", sample_set()));
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"plain.txt"}));
    EXPECT_EQ(read_file_bytes("plain.txt"), "plain");
}

TEST_F(FailingWrites, OverAFolder) {
    fs::create_directory("levels.txt");
    write_file_bytes("levels.txt/inside.txt", "inside");
    expect_failure(write_level_file("levels.txt", sample_set()));
    fs::create_directory("temp.txt");
    expect_failure(write_test_file(sample_set(), 1));

    EXPECT_EQ(folder_listing(), (std::set<std::string>{"levels.txt", "temp.txt"}));
    EXPECT_EQ(folder_listing("levels.txt"), (std::set<std::string>{"inside.txt"}));
    EXPECT_EQ(read_file_bytes("levels.txt/inside.txt"), "inside");
    EXPECT_TRUE(folder_listing("temp.txt").empty());
}

TEST_F(FailingWrites, InAReadOnlyFolderTheOldFileStays) {
    const std::string old_bytes = level_file_text(sample_set(2));
    fs::create_directory("locked");
    write_file_bytes("locked/levels.txt", old_bytes);
    fs::permissions("locked",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const bool enforced = !std::ofstream("locked/probe.txt");
    if (!enforced) {
        fs::remove("locked/probe.txt");
        fs::permissions("locked", fs::perms::owner_all, fs::perm_options::add);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    expect_failure(write_level_file("locked/levels.txt", sample_set(5)));
    fs::permissions("locked", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(folder_listing("locked"), (std::set<std::string>{"levels.txt"}));
    EXPECT_EQ(read_file_bytes("locked/levels.txt"), old_bytes);
}

} // namespace
