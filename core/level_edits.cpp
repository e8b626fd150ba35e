/*
 * Carries out edits on the vector of levels and works out which cells a rectangle or a flood
 * covers. Level numbers and cell positions count from 1, so one is taken off wherever they become
 * an index. The level edits check their numbers before touching the set, so a refused edit leaves
 * it as it was.
 */
#include "core/level_edits.h"

#include <algorithm>
#include <array>

namespace nestwright {

namespace {
bool is_level(const LevelSet& set, std::int16_t number) {
    return number >= 1 && number <= set.level_count();
}
} // namespace

bool delete_level(LevelSet& set, std::int16_t number) {
    if (set.level_count() <= 1 || !is_level(set, number)) {
        return false;
    }
    set.levels.erase(set.levels.begin() + (number - 1));
    return true;
}

bool restore_level_at(LevelSet& set, std::int16_t number, const Level& level) {
    // One past the last number is accepted and appends, so a deleted last level can be put back.
    if (set.level_count() == kMaxLevelCount || number < 1 || number > set.level_count() + 1) {
        return false;
    }
    set.levels.insert(set.levels.begin() + (number - 1), level);
    return true;
}

bool move_level(LevelSet& set, std::int16_t from, std::int16_t to) {
    if (!is_level(set, from) || !is_level(set, to) || from == to) {
        return false;
    }
    const auto first = set.levels.begin();
    if (from < to) {
        // Level 2 to place 4 rotates places 2 to 4 left by one: 1 2 3 4 becomes 1 3 4 2.
        std::rotate(first + (from - 1), first + from, first + to);
    } else {
        // Level 4 to place 2 brings the range's last level to its front: 1 2 3 4 becomes 1 4 2 3.
        std::rotate(first + (to - 1), first + (from - 1), first + from);
    }
    return true;
}

std::vector<CellPos> rectangle_cells(CellPos a, CellPos b) {
    std::vector<CellPos> cells;
    const auto [left, right] = std::minmax(a.column, b.column);
    const auto [top, bottom] = std::minmax(a.row, b.row);
    cells.reserve(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)));
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            cells.push_back({column, row});
        }
    }
    return cells;
}

std::vector<CellPos> flood_region(const Level& level, CellPos start) {
    const TileCode code = level.cell(start.row, start.column);
    std::array<std::array<bool, kColumns>, kRows> seen{};
    std::vector<CellPos> region;
    std::vector<CellPos> pending{start};
    // The start must lie inside the grid, as it is an index here.
    seen[start.row - 1][start.column - 1] = true;
    while (!pending.empty()) {
        const CellPos cell = pending.back();
        pending.pop_back();
        region.push_back(cell);
        const std::array<CellPos, 4> neighbours{{{cell.column - 1, cell.row},
                                                 {cell.column + 1, cell.row},
                                                 {cell.column, cell.row - 1},
                                                 {cell.column, cell.row + 1}}};
        for (const CellPos& next : neighbours) {
            // This test has to come before the cell is used as an index into seen.
            if (next.column < 1 || next.column > kColumns || next.row < 1 || next.row > kRows) {
                continue;
            }
            bool& next_seen = seen[next.row - 1][next.column - 1];
            if (!next_seen && level.cell(next.row, next.column) == code) {
                // Marked when pushed, not when popped, so a cell reached from several neighbours
                // enters the region once.
                next_seen = true;
                pending.push_back(next);
            }
        }
    }
    return region;
}

} // namespace nestwright
