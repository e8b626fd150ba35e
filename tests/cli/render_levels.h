// Levels for the picture tests, each showing several of the canvas's drawing rules.
#pragma once

#include "core/level_set.h"

namespace nestwright::testing {

inline void set_cell(Level& level, int column, int row, TileCode code) {
    level.grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = code;
}

// A level that shows every drawing rule: every tile code 0..9 (7..9 as empty boxes), the
// lift at the right edge, the man at a fractional position and hens at the corners, one of
// them half above the canvas, and a chicken with no y that is not drawn.
inline Level busy_level() {
    Level level;
    for (int column = 1; column <= kColumns; ++column) {
        set_cell(level, column, 27, tile::wall);
        set_cell(level, column, 1 + column % 26, static_cast<TileCode>(column % 10));
    }
    for (int row = 3; row <= 20; ++row) {
        set_cell(level, 2 + row % 17, row, static_cast<TileCode>(row % 7));
    }
    level.chickens[0] = {1, 1};
    level.chickens[1] = {20, 27};
    level.chickens[2] = {7, 13};
    level.chickens[3] = {9, 0};
    level.elevator = 19;
    level.start_x = 1;
    level.start_y = 37;
    return level;
}

inline Level ladder_level() {
    Level level;
    for (int row = 5; row <= 27; ++row) {
        set_cell(level, 4, row, tile::ladder);
        set_cell(level, 16, row, tile::sladder);
    }
    set_cell(level, 10, 10, tile::egg);
    level.chickens[7] = {10, 5};
    level.elevator = 1;
    level.start_x = 156;
    level.start_y = 216;
    return level;
}

inline LevelSet three_levels() {
    LevelSet set;
    new_level_set(set, 3);
    set.level(2) = busy_level();
    set.level(3) = ladder_level();
    set.level(1).start_x = 78;
    set.level(1).start_y = 100;
    return set;
}

} // namespace nestwright::testing
