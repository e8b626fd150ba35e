// The tiles a grid cell can hold: one row per tile, by code. The palette, the keys, the hover
// readout, the drawing, the lint and the command-line tool all take their tiles from here.
//
// A new tile needs, in this order:
// 1. a level file that may hold it: its code at most kLargestCodeInColumn1 (core/level_file.h),
//    or a level painted with it in column 1 does not load again. That is the game's format:
//    raise it only for a game that reads such files. The static_assert below checks it;
// 2. its code in namespace `tile` (core/level_set.h), the next after the last;
// 3. its row at the end of kTiles: name, picture, option, key, info column, notice;
// 4. its picture: drawn by assets/draw_pictures.py into assets/, and listed in
//    assets/assets.qrc under the name of the row's `picture`;
// 5. its place in the palette: `places` in Form1::build_tool_frame (ui/form1_layout.cpp),
//    whose size the compiler checks; the frame "Tools:" has room for six rows, and grows
//    for a seventh;
// 6. the texts that name the tiles in words: the About box's keys (ui/form1.cpp), the
//    hidden-brick notice when `needs_notice`, the help of nestwright-cli (cli/commands.cpp:
//    the tile names of diff, the info columns) and the README;
// 7. the tests that pin what a window and a file of this version hold: the palette's
//    controls and the frame (tests/ui/layout_test.cpp), the codes drawn as empty boxes
//    (tests/ui/view_test.cpp), the lint of codes without a tile and info's columns
//    (tests/cli/), the reader's refusal of a row that begins with the new code
//    (tests/core/level_file_reader_test.cpp).
#pragma once

#include "core/level_file.h"
#include "core/level_set.h"

#include <array>
#include <string>

namespace nestwright {

struct TileKind {
    TileCode code;
    const char* name;        // as the hover readout and diff say it: "hidden brick"
    const char* picture;     // the picture in assets/ and the palette picture's object name
    const char* option;      // the palette option's object name; the empty cell has none
    char key;                // the key that picks it, '1'.. in palette order; 0 for none
    const char* info_column; // its count's column in nestwright-cli info
    bool needs_notice;       // picking it tells once that only Hatchrun V1.01+ knows it
};

inline constexpr std::array<TileKind, 7> kTiles{{
    {tile::empty, "empty", "", "", 0, "", false},
    {tile::wall, "wall", "wall", "Option1", '1', "walls", false},
    {tile::ladder, "ladder", "ladder", "Option4", '4', "ladders", false},
    {tile::egg, "egg", "egg", "Option2", '2', "eggs", false},
    {tile::seed, "seed", "seed", "Option3", '3', "seed", false},
    {tile::hwall, "hidden brick", "hwall", "Option6", '5', "hidden", true},
    {tile::sladder, "solid ladder", "sladder", "Option7", '6', "solid", true},
}};

// The largest code the editor draws and paints; a level file may bring larger ones.
inline constexpr TileCode kLargestTileCode = kTiles.size() - 1;
static_assert(kLargestTileCode <= kLargestCodeInColumn1,
              "a level file must let every tile begin a grid row, or a level painted with the "
              "new tile in column 1 does not load again: change the file format first "
              "(kLargestCodeInColumn1 in core/level_file.h), for a game that reads such files");
// The codes a level file may bring that the editor has no tile for, in words, as the lint
// and the tool's help say them: "a code from 7 to 9".
inline std::string codes_without_tile() {
    constexpr TileCode first = kLargestTileCode + 1;
    if (first == kLargestCodeInFile) {
        return "the code " + std::to_string(first);
    }
    return "a code from " + std::to_string(first) + " to " + std::to_string(kLargestCodeInFile);
}

// The tiles of the palette, one per key.
inline constexpr std::size_t kPaletteTiles = kTiles.size() - 1;

// The tile of a code, or nullptr for a code beyond the table.
constexpr const TileKind* tile_kind(TileCode code) {
    return code < kTiles.size() ? &kTiles[code] : nullptr;
}

// The palette's tiles in its order, which is the order of their keys.
constexpr std::array<TileKind, kPaletteTiles> palette_tiles() {
    std::array<TileKind, kPaletteTiles> palette{};
    for (const TileKind& kind : kTiles) {
        if (kind.key != 0) {
            palette[static_cast<std::size_t>(kind.key - '1')] = kind;
        }
    }
    return palette;
}

static_assert(
    [] {
        for (std::size_t code = 0; code < kTiles.size(); ++code) {
            if (kTiles[code].code != code) {
                return false;
            }
        }
        return true;
    }(),
    "kTiles is indexed by tile code");

} // namespace nestwright
