// Checks that only this game needs: what makes a level unplayable or odd, although the file
// loads and the editor shows it. Pure functions of the level; the callers word the findings.
#pragma once

#include "core/level_set.h"

#include <vector>

namespace nestwright {

// A cell by its 1-based column and row (row 1 at the top). A figure's cell may lie outside
// the grid.
struct GridCell {
    int column = 0;
    int row = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// A pixel of the drawing area, x to the right and y downwards.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The man's and a hen's pictures show a figure in their top-left 20 x 30 pixels: one column
// wide and two rows high.
inline constexpr int kFigureWidth = 20;
inline constexpr int kFigureHeight = 30;

// The rows that the lift's platforms pass: the top one is drawn at y 5 (row 1), the bottom
// one at y 355 with its 4 pixel rows reaching y 358 (row 24).
inline constexpr int kLiftTopRow = 1;
inline constexpr int kLiftBottomRow = 24;

// The top-left pixel of the man's picture for a start position, as the canvas draws it: the
// position scaled to cells (x * 19 / 156, y * 24 / 200) and rounded to the nearest pixel.
PixelPoint man_top_left(std::int16_t start_x, std::int16_t start_y);

// The cell a figure drawn with its top-left at `top_left` stands in: the column under the
// middle of the figure and the row of its feet (its bottom pixel row).
GridCell figure_cell(PixelPoint top_left);

// Where the man stands: figure_cell of man_top_left. Start (0, 0) gives column 1, row 2.
GridCell man_cell(std::int16_t start_x, std::int16_t start_y);

// Where a chicken stands: its feet in column x and grid row 28 - y.
GridCell chicken_cell(ChickenPos chicken);

enum class LintKind {
    no_egg,            // not one egg in the grid
    half_chicken,      // a chicken with only one of x and y set (the editor draws none)
    chicken_off_grid,  // both set, but x beyond 20 or y beyond 27
    chicken_in_wall,   // the hen's feet cell or the cell above it is a wall
    man_in_wall,       // the man's feet cell or the cell above it is a wall
    lift_through_wall, // walls in the lift's columns between its top and bottom platform
    undrawable_code,   // cells holding a code with no tile (tiles.h), drawn as empty cells
};

struct LintFinding {
    int level = 0; // the level's number in its set
    LintKind kind = LintKind::no_egg;
    int chicken = 0;   // 1..8 for the chicken findings, 0 otherwise
    GridCell cell;     // the wall cell met, or the first cell at fault; none for no_egg and
                       // half_chicken and chicken_off_grid
    int count = 0;     // lift_through_wall: wall cells crossed; undrawable_code: cells
    TileCode code = 0; // undrawable_code: the code of the first such cell
    friend bool operator==(const LintFinding&, const LintFinding&) = default;
};

// A wall here is the wall tile (code 1) alone: hidden bricks and solid ladders do not count.
// "First" means the first in reading order: rows from the top, each from the left.
// The findings of a level come in this order: no egg, chickens 1 to 8, the man, the lift,
// the codes with no tile; at most one finding per chicken.
std::vector<LintFinding> lint_level(const Level& level, int number);

} // namespace nestwright
