// Reads a level block as the level file writer makes it, the whole block at once, and
// writes its grid rows.
//
// Nearly every block of a level file was made by the writer (the editor's or the tool's), and
// the reader's line-by-line path reads such a block the same way; taking it here in one go
// skips that path's search for each line's end and its matching of each line on its own,
// most of the time of reading a large file.
#pragma once

#include "core/level_set.h"

#include <cstddef>
#include <string_view>

namespace nestwright {

// A block as the writer makes it, from its first grid row through the line end of the header
// that ends it, holds at most this many bytes and always this many lines.
inline constexpr std::size_t kWrittenGridBytes = kRows * (kColumns + 2);
inline constexpr std::size_t kWrittenBlockBytesAtMost =
    kWrittenGridBytes + 2 + 16 + kChickens * 13 + 2 * 14 + 2 + 9;
inline constexpr int kWrittenBlockLines = kRows + 1 + 1 + kChickens + 2 + 1 + 1;

// Reads the block at the start of `text` into `level` when it is exactly as the writer makes
// it: 27 grid rows of 20 digits, each row's first one that may begin a row
// (may_begin_grid_row in level_file.h); an empty line; "Elevator=",
// "Swan1=" .. "Swan8=", "StartX=", "StartY=" in that order, with plain values that fit their
// fields (a chicken "0" or two digits, a comma and two digits); an empty line; then
// `next_header`, or "[End]" when `last`; every line ended by CR LF. Every field of `level`
// is then set, and the bytes taken are returned. Anything else returns 0, and `level` may
// then hold some of the block's values.
std::size_t read_written_block(std::string_view text, std::string_view next_header, bool last,
                               Level& level);

// The grid rows of such a block, at `text` (kWrittenGridBytes bytes), into `grid`: false when
// they are anything else, `grid` then holding anything. read_written_grid uses the
// processor's 16-byte vector instructions where the build has them (x86-64) and is
// read_written_grid_portable elsewhere; both are here so that they can be compared.
bool read_written_grid(const char* text, Grid& grid);
bool read_written_grid_portable(const char* text, Grid& grid);

// Writes `grid` at `out` as the writer's grid rows, kWrittenGridBytes bytes, and returns
// their end: a cell of 0..9 as its digit, a larger one (which no level the editor paints or
// reads has) as its last digit. put_written_grid uses vector instructions where the build
// has them and is put_written_grid_portable elsewhere, as above.
char* put_written_grid(char* out, const Grid& grid);
char* put_written_grid_portable(char* out, const Grid& grid);

} // namespace nestwright
