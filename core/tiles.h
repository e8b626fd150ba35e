// The tiles a grid cell can hold: one row per tile, by code. The palette, the keys, the hover
// readout, the drawing, the lint and the command-line tool all take their tiles from here, so
// a new tile is one row below and one picture in assets/.
#pragma once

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
