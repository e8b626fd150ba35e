// Edits of a level set beyond those of the game's own editor: deleting and moving a level,
// and the cells a fill covers.
#pragma once

#include "core/level_set.h"

#include <vector>

namespace nestwright {

// Removes level `number`. A set keeps at least one level: returns false, changing nothing,
// when it has only one, or when `number` is no level of the set.
bool delete_level(LevelSet& set, std::int16_t number);

// Puts `level` back as number `number` (1 .. count + 1), the levels from there on moving one
// later: what delete_level took away. False, changing nothing, when the number is out of
// range or the set is full.
bool restore_level_at(LevelSet& set, std::int16_t number, const Level& level);

// Moves level `from` to place `to`; the levels between shift by one towards `from`. False,
// changing nothing, when either is no level of the set or both are the same.
bool move_level(LevelSet& set, std::int16_t from, std::int16_t to);

// A cell by its 1-based column and row.
struct CellPos {
    int column = 1;
    int row = 1;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Every cell of the rectangle with corners `a` and `b` (either may be the top-left), row by
// row from the top.
std::vector<CellPos> rectangle_cells(CellPos a, CellPos b);

// The cells joined to `start` through cells holding the same code as it, across edges (not
// corners), `start` included; the grid's edges bound the region.
std::vector<CellPos> flood_region(const Level& level, CellPos start);

} // namespace nestwright
