// Where the grid's cells, the man and the chickens are, in the game's units and in the
// drawing's pixels: one place for the numbers the drawing, the pointer, the fields, the hover
// readout and the level checks share.
#pragma once

#include "core/level_set.h"

namespace nestwright {

// A cell is drawn 20 x 15 pixels; the drawing of a level is 400 x 405.
inline constexpr int kCellWidth = 20;
inline constexpr int kCellHeight = 15;
inline constexpr int kDrawingWidth = kColumns * kCellWidth;
inline constexpr int kDrawingHeight = kRows * kCellHeight;

// A chicken's y counts rows upwards from below the bottom row: y 1 is row 27, y 27 row 1.
constexpr int chicken_row(int y) {
    return kRows + 1 - y;
}

// The largest values the fields take: the man's start in the game's units, and a chicken's
// column and y.
inline constexpr int kLargestStartX = 156;
inline constexpr int kLargestStartY = 216;
inline constexpr int kLargestChickenX = kColumns;
inline constexpr int kLargestChickenY = kRows;

// The pointer positions on the canvas that paint: 1..400 across and 1..405 down, each one
// pixel to the right of and below the cell it paints.
constexpr bool inside_drawing_bounds(int x, int y) {
    return x > 0 && x <= kDrawingWidth && y > 0 && y <= kDrawingHeight;
}
constexpr int column_at(int x) {
    return (x - 1) / kCellWidth + 1;
}
constexpr int row_at(int y) {
    return (y - 1) / kCellHeight + 1;
}

} // namespace nestwright
