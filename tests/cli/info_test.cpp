// The info table's counting and formatting against a plain reference: a count of each cell in
// turn and iostream columns of std::setw, as the table was first made.
#include "cli/info.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/silent_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace nestwright;

namespace {

// Checks the info table by building the same text a second, plainer way and comparing the two
// strings whole. The names below also set the column widths, so reference_line can lay out both
// the header and the rows, and reference_row must give its cells in this order. mixed_levels feeds
// both tests. One test hands the levels straight to the append functions; the other writes them to
// a file, reads them back and compares the tool's whole output. The random generators have fixed
// seeds, so a failing level number can be met again.
const std::vector<std::string> kHeaders = {"level",    "walls",  "ladders", "eggs",
                                           "seed",     "hidden", "solid",   "chickens",
                                           "elevator", "startx", "starty"};

// Looks up the width by the cell's index, so it takes at most as many cells as there are headers.
// A column is as wide as its header but at least 6: "eggs" gets 6 and "elevator" gets 8. The value
// -32768 just fills the 6 of startx.
std::string reference_line(const std::vector<std::string>& cells) {
    std::ostringstream line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // std::setw holds only for the next output, so the separating space has to go out before
        // it.
        line << (i ? " " : "") << std::setw(std::max<int>(int(kHeaders[i].size()), 6)) << cells[i];
    }
    line << '\n';
    return line.str();
}

std::string reference_row(int number, const Level& level) {
    // Seven slots let a code be its own index; slot 0 stays unused.
    std::vector<int> tiles(7, 0);
    for (const auto& row : level.grid) {
        for (const TileCode code : row) {
            // Empty cells and codes above 6 have no column, and the bound also keeps bytes up to
            // 255 from indexing past the counts.
            if (code >= 1 && code <= 6) {
                ++tiles[code];
            }
        }
    }
    int chickens = 0;
    for (const ChickenPos& chicken : level.chickens) {
        // A chicken counts only when both coordinates are nonzero: 3, 0 is not counted and 1, 1
        // is.
        if (chicken.x != 0 && chicken.y != 0) {
            ++chickens;
        }
    }
    std::vector<std::string> cells{std::to_string(number)};
    for (int code = 1; code <= 6; ++code) {
        cells.push_back(std::to_string(tiles[code]));
    }
    for (const int value :
         {chickens, int(level.elevator), int(level.start_x), int(level.start_y)}) {
        cells.push_back(std::to_string(value));
    }
    return reference_line(cells);
}

// Levels of every kind: cells of any byte value, or all of one code (a count of 540), and
// the fields at their extremes.
std::vector<Level> mixed_levels(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> small_code(0, 9);
    std::uniform_int_distribution<int> word(std::numeric_limits<std::int16_t>::min(),
                                            std::numeric_limits<std::int16_t>::max());
    const std::int16_t extremes[] = {std::numeric_limits<std::int16_t>::min(), -1, 0, 9, 10,
                                     std::numeric_limits<std::int16_t>::max()};
    std::vector<Level> levels;
    for (int k = 0; k < count; ++k) {
        Level level;
        // The form goes round in fours: any bytes, codes 0 to 9, one code throughout, an empty
        // grid. With k = 2 the whole grid holds 1 + 2 % 6 = 3.
        const int form = k % 4;
        for (auto& row : level.grid) {
            for (TileCode& code : row) {
                code = static_cast<TileCode>(form == 0   ? byte(rng)
                                             : form == 1 ? small_code(rng)
                                             : form == 2 ? 1 + k % 6
                                                         : 0);
            }
        }
        for (ChickenPos& chicken : level.chickens) {
            // The small remainder makes zero coordinates common: form 0 gives only 0 or 1, form 3
            // gives 0 to 4.
            chicken = {static_cast<std::uint8_t>(byte(rng) % (form + 2)),
                       static_cast<std::uint8_t>(byte(rng) % (form + 2))};
        }
        level.elevator = static_cast<std::uint8_t>(form == 3 ? 255 : byte(rng));
        // For k = 3, 7 and 11 the start is 9, -32768, then -1, 10, then 32767, 0, so the two
        // fields together go through the six extremes.
        level.start_x = form == 3 ? extremes[k % 6] : static_cast<std::int16_t>(word(rng));
        level.start_y = form == 3 ? extremes[(k + 3) % 6] : static_cast<std::int16_t>(word(rng));
        levels.push_back(level);
    }
    return levels;
}

TEST(InfoTable, RowsMatchAPlainCountAndIostreamColumns) {
    std::mt19937 rng(26);
    const std::vector<Level> levels = mixed_levels(rng, 4000);
    std::string header;
    cli::append_info_header(header);
    EXPECT_EQ(header, reference_line(kHeaders));
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // Level numbers of every length, 1 to 32767.
        const int number = k < 5 ? int(k) + 1 : int((k * 7919) % 32767) + 1;
        std::string row;
        cli::append_info_row(row, static_cast<std::int16_t>(number), levels[k]);
        // ASSERT stops at the first row that differs, which spares the log thousands of repeats.
        ASSERT_EQ(row, reference_row(number, levels[k])) << "level " << k;
    }
}

class InfoFileTest : public test_support::InScratchFolder, public ::testing::Test {};

// Through the file and the tool: 1000 levels of codes 0..9, the most a file's cell brings.
TEST_F(InfoFileTest, PrintsWhatThePlainReferenceMakesOfTheFile) {
    std::mt19937 rng(6);
    LevelSet set;
    set.version_x100 = 101.0f;
    for (const Level& level : mixed_levels(rng, 1000)) {
        Level readable = level;
        for (auto& row : readable.grid) {
            for (TileCode& code : row) {
                code = static_cast<TileCode>(code % 10);
            }
        }
        for (auto& row : readable.grid) {
            // The reader judges a row by its first digit and rejects one that begins with 9, so
            // the first column is folded further, to 0 to 6.
            row[0] = static_cast<TileCode>(row[0] % 7);
        }
        set.levels.push_back(readable);
    }
    test_support::write_file_bytes("set.txt", level_file_text(set));
    test_support::SilentPrompts prompts;
    const ReadOutcome read_back = read_level_file("set.txt", prompts);
    ASSERT_TRUE(read_back.loaded) << read_back.reason;

    // The expected text comes from the set as read back, not from the one written, so the test
    // compares the table with what the reader delivers.
    std::string expected = "version: " + number_text(read_back.set.version_x100) +
                           "\nlevels: " + std::to_string(read_back.set.level_count()) + "\n" +
                           reference_line(kHeaders);
    for (int number = 1; number <= read_back.set.level_count(); ++number) {
        expected += reference_row(number, read_back.set.level(number));
    }
    const nestwright::testing::CliResult result =
        nestwright::testing::run_tool({"info", "set.txt"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
}

} // namespace
