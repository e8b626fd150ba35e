/*
 * Turns one level into a list of findings without changing it. lint_level runs the checks in a
 * fixed order, and they append to one shared vector. For the chickens and the man, a position is
 * first converted to the cell of the figure's feet, and figure_wall then looks at that cell and
 * the one above. The lift and code checks walk grid cells and fold their hits into a single
 * finding with a count. Cells outside the grid can arise on the way; is_wall answers no for them
 * before the unchecked Level::cell is reached.
 */
#include "core/level_lint.h"

#include "core/grid_geometry.h"
#include "core/tiles.h"

#include <cmath>

namespace nestwright {

namespace {

// Division rounding towards minus infinity, so that pixels left of or above the drawing
// area fall into column or row 0 and below rather than into the first one.
int floor_div(int value, int divisor) {
    // C++ division truncates towards zero: -5 / 20 is 0 with remainder -5, so one is taken off to
    // give -1, while -20 / 20 is exact and stays -1. The divisor must be positive.
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

LintFinding make_finding(int number, LintKind kind, int chicken = 0) {
    LintFinding finding;
    finding.level = number;
    finding.kind = kind;
    finding.chicken = chicken;
    return finding;
}

bool in_grid(GridCell cell) {
    return cell.column >= 1 && cell.column <= kColumns && cell.row >= 1 && cell.row <= kRows;
}

bool is_wall(const Level& level, GridCell cell) {
    return in_grid(cell) && level.cell(cell.row, cell.column) == tile::wall;
}

// A figure covers its feet cell and the cell above. Tells whether one of them is a wall and
// puts the first such into `wall`.
bool figure_wall(const Level& level, GridCell feet, GridCell& wall) {
    // The feet cell is tried first, so it is the one reported when both are walls. Feet in row 1
    // make the upper cell row 0, which is never a wall.
    for (const GridCell cell : {feet, GridCell{feet.column, feet.row - 1}}) {
        if (is_wall(level, cell)) {
            wall = cell;
            return true;
        }
    }
    return false;
}

bool has_egg(const Level& level) {
    for (const auto& row : level.grid) {
        for (const TileCode code : row) {
            if (code == tile::egg) {
                return true;
            }
        }
    }
    return false;
}

void lint_chickens(const Level& level, int number, std::vector<LintFinding>& findings) {
    for (int k = 1; k <= kChickens; ++k) {
        const ChickenPos chicken = level.chickens[static_cast<std::size_t>(k - 1)];
        if (chicken.x == 0 && chicken.y == 0) {
            continue;
        }
        LintFinding finding = make_finding(number, LintKind::half_chicken, k);
        if (chicken.x == 0 || chicken.y == 0) {
            findings.push_back(finding);
        } else if (chicken.x > kColumns || chicken.y > kRows) {
            // Testing the range before chicken_cell keeps y within 1..27 there, so the feet row
            // stays inside the grid.
            finding.kind = LintKind::chicken_off_grid;
            findings.push_back(finding);
        } else if (figure_wall(level, chicken_cell(chicken), finding.cell)) {
            finding.kind = LintKind::chicken_in_wall;
            findings.push_back(finding);
        }
    }
}

void lint_lift(const Level& level, int number, std::vector<LintFinding>& findings) {
    // Without this return, elevator 0 would scan columns 0 and 1 and report walls in column 1 for
    // a lift that does not exist.
    if (level.elevator == 0) {
        return;
    }
    LintFinding finding = make_finding(number, LintKind::lift_through_wall);
    for (int row = kLiftTopRow; row <= kLiftBottomRow; ++row) {
        // The platforms reach across the border between the elevator's column and the next.
        for (int column = level.elevator; column <= level.elevator + 1; ++column) {
            if (is_wall(level, {column, row})) {
                // The old count is tested, so only the first hit sets the cell, while each hit is
                // counted: walls in both columns of one row add 2.
                if (finding.count++ == 0) {
                    finding.cell = {column, row};
                }
            }
        }
    }
    if (finding.count > 0) {
        findings.push_back(finding);
    }
}

void lint_codes(const Level& level, int number, std::vector<LintFinding>& findings) {
    LintFinding finding = make_finding(number, LintKind::undrawable_code);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const TileCode code = level.cell(row, column);
            if (code > kLargestTileCode) {
                // Later cells may hold other undrawable codes; they raise the count, but the code
                // and cell stay those of the first.
                if (finding.count++ == 0) {
                    finding.cell = {column, row};
                    finding.code = code;
                }
            }
        }
    }
    if (finding.count > 0) {
        findings.push_back(finding);
    }
}

} // namespace

PixelPoint man_top_left(std::int16_t start_x, std::int16_t start_y) {
    // The same single-precision steps as the canvas, so that both agree to the pixel.
    constexpr float kColumnSteps = kColumns - 1; // the man's x spans columns 1..20
    // A start of (78, 100) gives cx 10.5 and cy 13, hence the pixel (190, 180).
    const float cx = static_cast<float>(start_x) * kColumnSteps / kLargestStartX + 1.0f;
    const float cy = static_cast<float>(start_y) * 24.0f / 200.0f + 1.0f;
    constexpr float kWidth = kCellWidth;
    constexpr float kHeight = kCellHeight;
    return {static_cast<int>(std::lround(cx * kWidth - kWidth)),
            static_cast<int>(std::lround(cy * kHeight - kHeight))};
}

GridCell figure_cell(PixelPoint top_left) {
    // The top-left (190, 180) gives column 200 / 20 + 1 = 11 and row 209 / 15 + 1 = 14. Without
    // the - 1 the row would be 15, one below the feet.
    return {floor_div(top_left.x + kFigureWidth / 2, kCellWidth) + 1,
            floor_div(top_left.y + kFigureHeight - 1, kCellHeight) + 1};
}

GridCell man_cell(std::int16_t start_x, std::int16_t start_y) {
    return figure_cell(man_top_left(start_x, start_y));
}

GridCell chicken_cell(ChickenPos chicken) {
    return {chicken.x, chicken_row(chicken.y)};
}

std::vector<LintFinding> lint_level(const Level& level, int number) {
    std::vector<LintFinding> findings;
    if (!has_egg(level)) {
        findings.push_back(make_finding(number, LintKind::no_egg));
    }
    lint_chickens(level, number, findings);
    // Built beforehand so that figure_wall can write the wall straight into its cell; it is added
    // only on a hit.
    LintFinding man = make_finding(number, LintKind::man_in_wall);
    if (figure_wall(level, man_cell(level.start_x, level.start_y), man.cell)) {
        findings.push_back(man);
    }
    lint_lift(level, number, findings);
    lint_codes(level, number, findings);
    return findings;
}

} // namespace nestwright
