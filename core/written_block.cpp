#include "core/written_block.h"

#include "core/level_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// SSE2 is part of every x86-64 processor; elsewhere the grid is read in plain C++.
#if defined(__SSE2__) || defined(_M_X64)
#define NESTWRIGHT_GRID_WITH_SSE2 1
#include <emmintrin.h>
#endif

namespace nestwright {

namespace {

constexpr std::size_t kRowBytes = kColumns + 2;

// For each byte of a grid row as the writer makes it: the least value it may have and how
// far above that it may go. Twenty digits, the first one that may begin a row (a row that
// begins with a larger one is rejected by the line-by-line path), then CR LF.
constexpr unsigned char least_in_row(std::size_t column) {
    return column < kColumns ? '0' : column == kColumns ? '\r' : '\n';
}
constexpr unsigned char span_in_row(std::size_t column) {
    return column >= kColumns ? 0 : column == 0 ? kLargestCodeInColumn1 : kLargestCodeInFile;
}

bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

int digit_value(char c) {
    return c - '0';
}

// Takes `expected` at `at`, moving past it.
bool take_text(std::string_view text, std::size_t& at, std::string_view expected) {
    if (text.size() - at < expected.size() ||
        std::memcmp(text.data() + at, expected.data(), expected.size()) != 0) {
        return false;
    }
    at += expected.size();
    return true;
}

// A value of one to five plain digits, at most `most`, then CR LF: what the line-by-line path
// takes as a plain value.
bool take_plain_line(std::string_view text, std::size_t& at, int most, int& value) {
    const std::size_t start = at;
    const std::size_t stop = std::min(text.size(), start + 5);
    value = 0;
    while (at < stop && is_digit(text[at])) {
        value = value * 10 + digit_value(text[at++]);
    }
    return at > start && value <= most && take_text(text, at, "\r\n");
}

// "Swan1=" for the first chicken (k = 0), "Swan2=" for the next, ..., and its position as
// convertit writes one below 100: "0", or "05,07" (of which a column of 0 is no chicken,
// whatever the row, as deconvert reads it), then CR LF.
bool take_chicken_line(std::string_view text, std::size_t& at, int k, ChickenPos& chicken) {
    constexpr std::size_t kKey = 6;
    if (text.size() - at < kKey + 3) {
        return false;
    }
    const char* line = text.data() + at;
    if (std::memcmp(line, "Swan", 4) != 0 || line[4] != '1' + k || line[5] != '=') {
        return false;
    }
    const char* value = line + kKey;
    if (value[0] == '0' && value[1] == '\r' && value[2] == '\n') {
        chicken = {};
        at += kKey + 3;
        return true;
    }
    if (text.size() - at < kKey + 7 || !is_digit(value[0]) || !is_digit(value[1]) ||
        value[2] != ',' || !is_digit(value[3]) || !is_digit(value[4]) || value[5] != '\r' ||
        value[6] != '\n') {
        return false;
    }
    const int x = digit_value(value[0]) * 10 + digit_value(value[1]);
    const int y = x == 0 ? 0 : digit_value(value[3]) * 10 + digit_value(value[4]);
    chicken.x = static_cast<std::uint8_t>(x);
    chicken.y = static_cast<std::uint8_t>(y);
    at += kKey + 7;
    return true;
}

// The eight chicken lines when each holds two digits, a comma and two digits, as
// take_chicken_line reads them, all at once where the build has vector instructions; false,
// taking nothing, when they are anything else.
bool take_two_digit_chickens(std::string_view text, std::size_t& at,
                             std::array<ChickenPos, kChickens>& chickens);

// The key lines from `at` on, straight into `level`: gathered elsewhere and copied whole,
// the chickens' bytes would be reloaded from the stores just made, a stall that showed in
// profiles. Returns where the line after them starts, 0 when they are anything else.
std::size_t read_key_lines(std::string_view text, std::size_t at, Level& level) {
    int value = 0;
    if (!take_text(text, at, "Elevator=") || !take_plain_line(text, at, 255, value)) {
        return 0;
    }
    level.elevator = static_cast<std::uint8_t>(value);
    if (!take_two_digit_chickens(text, at, level.chickens)) {
        for (int k = 0; k < kChickens; ++k) {
            if (!take_chicken_line(text, at, k, level.chickens[k])) {
                return 0;
            }
        }
    }
    if (!take_text(text, at, "StartX=") || !take_plain_line(text, at, 32767, value)) {
        return 0;
    }
    level.start_x = static_cast<std::int16_t>(value);
    if (!take_text(text, at, "StartY=") || !take_plain_line(text, at, 32767, value)) {
        return 0;
    }
    level.start_y = static_cast<std::int16_t>(value);
    return at;
}

// Where the block ends when an empty line and then the header that ends it start at `at`:
// past the header's line end; 0 otherwise.
std::size_t block_end(std::string_view text, std::size_t at, std::string_view next_header,
                      bool last) {
    if (!take_text(text, at, "\r\n")) {
        return 0;
    }
    const auto ended_by = [&text, at](std::string_view header) -> std::size_t {
        std::size_t end = at;
        return take_text(text, end, header) && take_text(text, end, "\r\n") ? end : 0;
    };
    const std::size_t end = ended_by(next_header);
    return end != 0 || !last ? end : ended_by("[End]");
}

char* put_row_end(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// The rows again with the last digit of each cell: for a cell of 10 or more, which no level
// the editor paints or reads has.
char* put_last_digits(char* out, const Grid& grid) {
    for (const auto& row : grid) {
        for (int c = 0; c < kColumns; ++c) {
            out[c] = static_cast<char>('0' + row[c] % 10);
        }
        out = put_row_end(out + kColumns);
    }
    return out;
}

} // namespace

bool read_written_grid_portable(const char* text, Grid& grid) {
    // One pass of fixed length over every byte, which compilers turn into vector operations
    // where they can, then the cells copied eight at a time: a digit's value is its lower
    // half. A row is its first, middle and last eight cells, the last two overlapping.
    unsigned char outside = 0;
    for (std::size_t i = 0; i < kWrittenGridBytes; ++i) {
        const std::size_t column = i % kRowBytes;
        const auto offset =
            static_cast<unsigned char>(static_cast<unsigned char>(text[i]) - least_in_row(column));
        outside |= static_cast<unsigned char>(offset > span_in_row(column));
    }
    if (outside != 0) {
        return false;
    }
    static_assert(kColumns > 16 && kColumns <= 24);
    constexpr std::uint64_t kLowerHalves = 0x0F0F0F0F0F0F0F0F;
    constexpr std::size_t kAt[3] = {0, 8, kColumns - 8};
    for (auto& row : grid) {
        for (const std::size_t at : kAt) {
            std::uint64_t word;
            std::memcpy(&word, text + at, sizeof word);
            word &= kLowerHalves;
            std::memcpy(row.data() + at, &word, sizeof word);
        }
        text += kRowBytes;
    }
    return true;
}

char* put_written_grid_portable(char* out, const Grid& grid) {
    // Eight cells at a time: a row is its first, middle and last eight, the last two
    // overlapping.
    constexpr std::uint64_t kEachByte = 0x0101010101010101;
    char* const start = out;
    std::uint64_t top_bits = 0;
    const auto put_eight = [&top_bits](char* to, const TileCode* from) {
        std::uint64_t lanes;
        std::memcpy(&lanes, from, sizeof lanes);
        top_bits |= lanes | (lanes + 0x76 * kEachByte);
        lanes += '0' * kEachByte;
        std::memcpy(to, &lanes, sizeof lanes);
    };
    for (const auto& row : grid) {
        put_eight(out, row.data());
        put_eight(out + 8, row.data() + 8);
        put_eight(out + kColumns - 8, row.data() + kColumns - 8);
        out = put_row_end(out + kColumns);
    }
    return (top_bits & (0x80 * kEachByte)) != 0 ? put_last_digits(start, grid) : out;
}

#if NESTWRIGHT_GRID_WITH_SSE2

namespace {

// Sixteen bytes of a pattern, for one vector: for each, the least value it may have and how
// far above that it may go.
struct PatternPiece {
    std::array<unsigned char, 16> least{};
    std::array<unsigned char, 16> span{};
};
template <typename Least, typename Span>
constexpr PatternPiece pattern_piece(std::size_t first, Least least, Span span) {
    PatternPiece piece;
    for (std::size_t i = 0; i < 16; ++i) {
        piece.least[i] = least(first + i);
        piece.span[i] = span(first + i);
    }
    return piece;
}
constexpr PatternPiece row_piece(std::size_t first) {
    return pattern_piece(first, least_in_row, span_in_row);
}

__m128i load(const void* bytes) {
    return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

// The bytes of `piece` that lie outside the pattern: non-zero where one does.
__m128i outside(__m128i piece, const PatternPiece& pattern) {
    return _mm_subs_epu8(_mm_sub_epi8(piece, load(pattern.least.data())),
                         load(pattern.span.data()));
}

} // namespace

bool read_written_grid(const char* text, Grid& grid) {
    // Each row as two overlapping pieces of sixteen bytes, its bytes 0..15 and 6..21, tested
    // against the pattern; its cells, the lower halves of bytes 0..15 and 4..19, stored
    // whatever the test finds.
    static_assert(kColumns >= 16 && kRowBytes <= 32);
    static constexpr PatternPiece kFront = row_piece(0);
    static constexpr PatternPiece kBack = row_piece(kRowBytes - 16);
    const __m128i lower_halves = _mm_set1_epi8(0x0F);
    __m128i found = _mm_setzero_si128();
    for (auto& row : grid) {
        const __m128i front = load(text);
        const __m128i back = load(text + kRowBytes - 16);
        const __m128i last_cells = load(text + kColumns - 16);
        found = _mm_or_si128(found, _mm_or_si128(outside(front, kFront), outside(back, kBack)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.data()),
                         _mm_and_si128(front, lower_halves));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.data() + kColumns - 16),
                         _mm_and_si128(last_cells, lower_halves));
        text += kRowBytes;
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(found, _mm_setzero_si128())) == 0xFFFF;
}

char* put_written_grid(char* out, const Grid& grid) {
    // Sixteen cells at a time: a row is its first and last sixteen, overlapping.
    const __m128i digit_zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    char* const start = out;
    __m128i above_nine = _mm_setzero_si128();
    const auto put_sixteen = [&](char* to, const TileCode* from) {
        const __m128i cells = load(from);
        above_nine = _mm_or_si128(above_nine, _mm_subs_epu8(cells, nine));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi8(cells, digit_zero));
    };
    for (const auto& row : grid) {
        put_sixteen(out, row.data());
        put_sixteen(out + kColumns - 16, row.data() + kColumns - 16);
        out = put_row_end(out + kColumns);
    }
    const bool wide = _mm_movemask_epi8(_mm_cmpeq_epi8(above_nine, _mm_setzero_si128())) != 0xFFFF;
    return wide ? put_last_digits(start, grid) : out;
}

namespace {

// The eight chicken lines, "Swan1=05,07" CR LF to "Swan8=..." CR LF, 104 bytes, as seven
// pieces of sixteen, the last overlapping the one before it.
constexpr std::size_t kChickenLineBytes = 13;
constexpr std::size_t kChickenLinesBytes = kChickens * kChickenLineBytes;
constexpr unsigned char least_in_chickens(std::size_t i) {
    constexpr std::string_view line = "Swan?=00,00\r\n";
    const std::size_t column = i % kChickenLineBytes;
    return column == 4 ? static_cast<unsigned char>('1' + i / kChickenLineBytes)
                       : static_cast<unsigned char>(line[column]);
}
constexpr unsigned char span_in_chickens(std::size_t i) {
    const std::size_t column = i % kChickenLineBytes;
    return column == 6 || column == 7 || column == 9 || column == 10 ? 9 : 0;
}
constexpr std::size_t kChickenPieces = (kChickenLinesBytes + 15) / 16;
constexpr std::size_t chicken_piece_start(std::size_t piece) {
    return std::min(piece * 16, kChickenLinesBytes - 16);
}
constexpr std::array<PatternPiece, kChickenPieces> chicken_pieces() {
    std::array<PatternPiece, kChickenPieces> pieces{};
    for (std::size_t p = 0; p < kChickenPieces; ++p) {
        pieces[p] = pattern_piece(chicken_piece_start(p), least_in_chickens, span_in_chickens);
    }
    return pieces;
}

bool take_two_digit_chickens(std::string_view text, std::size_t& at,
                             std::array<ChickenPos, kChickens>& chickens) {
    static constexpr std::array<PatternPiece, kChickenPieces> kPieces = chicken_pieces();
    if (text.size() - at < kChickenLinesBytes) {
        return false;
    }
    const char* lines = text.data() + at;
    __m128i found = _mm_setzero_si128();
    for (std::size_t p = 0; p < kChickenPieces; ++p) {
        found = _mm_or_si128(found, outside(load(lines + chicken_piece_start(p)), kPieces[p]));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(found, _mm_setzero_si128())) != 0xFFFF) {
        return false;
    }
    for (ChickenPos& chicken : chickens) {
        const int x = digit_value(lines[6]) * 10 + digit_value(lines[7]);
        chicken.x = static_cast<std::uint8_t>(x);
        chicken.y = static_cast<std::uint8_t>(
            x == 0 ? 0 : digit_value(lines[9]) * 10 + digit_value(lines[10]));
        lines += kChickenLineBytes;
    }
    at += kChickenLinesBytes;
    return true;
}

} // namespace

#else

bool read_written_grid(const char* text, Grid& grid) {
    return read_written_grid_portable(text, grid);
}

char* put_written_grid(char* out, const Grid& grid) {
    return put_written_grid_portable(out, grid);
}

namespace {

bool take_two_digit_chickens(std::string_view, std::size_t&, std::array<ChickenPos, kChickens>&) {
    return false; // each line is read on its own
}

} // namespace

#endif

std::size_t read_written_block(std::string_view text, std::string_view next_header, bool last,
                               Level& level) {
    if (text.size() < kWrittenGridBytes + 2 || !read_written_grid(text.data(), level.grid)) {
        return 0;
    }
    std::size_t at = kWrittenGridBytes;
    if (!take_text(text, at, "\r\n")) {
        return 0;
    }
    at = read_key_lines(text, at, level);
    return at == 0 ? 0 : block_end(text, at, next_header, last);
}

} // namespace nestwright
