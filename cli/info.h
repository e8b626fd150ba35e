// The info command: a table of what each level of a file holds. It uses the core and the
// standard library alone, so that it runs without any window library.
#pragma once

#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "core/tiles.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace nestwright::cli {

// What one row of the table counts: the cells of each tile (indexed by tile code; the empty
// cell and codes no tile has are counted nowhere) and the chickens placed (x and y both set).
struct LevelCounts {
    std::array<int, kTiles.size()> tiles{};
    int chickens = 0;
};
LevelCounts count_level(const Level& level);

// The table's header line, and the row of level `number`, each with its line feed, appended
// to `text`: every column right-aligned to the width of its header, at least 6, one blank
// between columns.
void append_info_header(std::string& text);
void append_info_row(std::string& text, std::int16_t number, const Level& level);

// Reads `file` as check does, its questions and notices to `prompts`, and makes the whole
// text that info prints of it; false, with `text` untouched, when the file is rejected.
// `files` says whether standard input and a named pipe may be read (a name the user gave).
bool read_info_table(const std::string& file, ReaderPrompts& prompts, ReadFiles files,
                     std::string& text);

// Reads `file` as check does and prints its version, its level count and the table; a
// rejected file prints nothing on `out`.
int run_info(const std::string& file, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli
