#include "cli/info.h"

#include "cli/commands.h"
#include "cli/console_prompts.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace nestwright::cli {

namespace {

// The cells are counted 16 at a time, in 16 lanes per tile, each lane a byte: a loop the
// compiler turns into vector compares and additions, with no branch on the codes (which in
// real levels follow no pattern the processor could predict). A lane sees one cell in 16,
// at most 34 of a level's 540, so a byte holds its count.
constexpr std::size_t kLanes = 16;
constexpr std::size_t kCountedTiles = kLargestTileCode; // wall .. sladder
using Lanes = std::array<std::array<std::uint8_t, kLanes>, kCountedTiles>;
static_assert((kRows * kColumns + kLanes - 1) / kLanes <= 255);

void count_lanes(Lanes& lanes, const unsigned char* cells) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const unsigned char code = cells[lane];
        for (std::size_t tile = 0; tile < kCountedTiles; ++tile) {
            lanes[tile][lane] += code == tile + 1;
        }
    }
}

// "level", a count for each tile but the empty cell, in code order, then the objects.
constexpr std::size_t kColumnCount = 1 + kLargestTileCode + 4;
constexpr std::array<std::string_view, kColumnCount> kColumnNames = [] {
    std::array<std::string_view, kColumnCount> columns{};
    std::size_t i = 0;
    columns[i++] = "level";
    for (TileCode code = tile::wall; code <= kLargestTileCode; ++code) {
        columns[i++] = kTiles[code].info_column;
    }
    for (const char* object : {"chickens", "elevator", "startx", "starty"}) {
        columns[i++] = object;
    }
    return columns;
}();

// Wide enough for the header and for any 16-bit value, "-32768".
constexpr std::size_t kNarrowestColumn = 6;

// Where each column's text ends in a row, and the row's length with its line feed.
struct RowLayout {
    std::array<std::size_t, kColumnCount> ends{};
    std::size_t length = 0;
};

constexpr RowLayout kRow = [] {
    RowLayout layout;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        at += (i ? 1 : 0) + std::max(kColumnNames[i].size(), kNarrowestColumn);
        layout.ends[i] = at;
    }
    layout.length = at + 1;
    return layout;
}();

// A row of blanks and its line feed, into which the values are written.
constexpr std::array<char, kRow.length> kBlankRow = [] {
    std::array<char, kRow.length> row{};
    for (char& c : row) {
        c = ' ';
    }
    row.back() = '\n';
    return row;
}();

// Writes `value` so that its last digit is just before `end`; the places before it are
// blanks already. Every value of a row (a level number, a count of at most 540, an 8- or
// 16-bit field) fits its column, which is at least as wide as "-32768".
static_assert(kNarrowestColumn >= std::numeric_limits<std::int16_t>::digits10 + 2);
void write_right_aligned(char* end, int value) {
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--end = '-';
    }
}

// The table of a file as the reader hands on its levels; printed only once the whole file
// has been read, so that a file rejected halfway prints nothing but its rejection.
class InfoTable final : public LevelSink {
  public:
    void begin(float version_x100, std::int16_t count) override {
        m_text =
            "version: " + number_text(version_x100) + "\nlevels: " + std::to_string(count) + '\n';
        m_text.reserve(m_text.size() + kRow.length * (static_cast<std::size_t>(count) + 1));
        append_info_header(m_text);
    }
    void take(int number, const Level& level) override {
        append_info_row(m_text, static_cast<std::int16_t>(number), level);
    }
    const std::string& text() const { return m_text; }

  private:
    std::string m_text;
};

} // namespace

LevelCounts count_level(const Level& level) {
    static_assert(sizeof(Grid) == kRows * kColumns, "the grid's cells lie one after another");
    const auto* cells = reinterpret_cast<const unsigned char*>(level.grid.data());
    constexpr std::size_t kWhole = sizeof(Grid) / kLanes * kLanes;
    Lanes lanes{};
    for (std::size_t at = 0; at < kWhole; at += kLanes) {
        count_lanes(lanes, cells + at);
    }
    // The last cells, with the empty cell after them.
    std::array<unsigned char, kLanes> rest{};
    std::memcpy(rest.data(), cells + kWhole, sizeof(Grid) - kWhole);
    count_lanes(lanes, rest.data());

    LevelCounts counts;
    for (std::size_t tile = 0; tile < kCountedTiles; ++tile) {
        int count = 0;
        for (const std::uint8_t lane : lanes[tile]) {
            count += lane;
        }
        counts.tiles[tile + 1] = count;
    }
    for (const ChickenPos& chicken : level.chickens) {
        counts.chickens += (chicken.x != 0) & (chicken.y != 0);
    }
    return counts;
}

void append_info_header(std::string& text) {
    const std::size_t start = text.size();
    text.append(kBlankRow.data(), kBlankRow.size());
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const std::string_view name = kColumnNames[i];
        std::memcpy(text.data() + start + kRow.ends[i] - name.size(), name.data(), name.size());
    }
}

void append_info_row(std::string& text, std::int16_t number, const Level& level) {
    const LevelCounts counts = count_level(level);
    const std::size_t start = text.size();
    text.append(kBlankRow.data(), kBlankRow.size());
    char* const row = text.data() + start;
    std::size_t i = 0;
    write_right_aligned(row + kRow.ends[i++], number);
    for (TileCode code = tile::wall; code <= kLargestTileCode; ++code) {
        write_right_aligned(row + kRow.ends[i++], counts.tiles[code]);
    }
    for (const int object :
         {counts.chickens, int(level.elevator), int(level.start_x), int(level.start_y)}) {
        write_right_aligned(row + kRow.ends[i++], object);
    }
}

bool read_info_table(const std::string& file, ReaderPrompts& prompts, ReadFiles files,
                     std::string& text) {
    InfoTable table;
    if (!read_level_file(file, prompts, table, files).loaded) {
        return false;
    }
    text = table.text();
    return true;
}

int run_info(const std::string& file, std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    std::string table;
    if (!read_info_table(file, prompts, ReadFiles::named_by_user, table)) {
        return kExitRejected;
    }
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    return kExitOk;
}

} // namespace nestwright::cli
