/*
 * Checks the edits that rearrange a level set (delete, restore, move) and the two functions that
 * pick cells of a grid, a rectangle and a flooded region. numbered() tags each level with its own
 * number in the elevator field, so order() shows as a short list where the levels ended up. An
 * edit that is refused must return false and leave the set as it was. Cells are compared through
 * as_set(), which drops their order and fails the test on a cell given twice.
 */
#include "core/level_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace nestwright;

namespace {

// A set whose level k has elevator k, so that the order shows.
LevelSet numbered(int count) {
    LevelSet set;
    new_level_set(set, static_cast<std::int16_t>(count));
    for (int k = 1; k <= count; ++k) {
        set.level(k).elevator = static_cast<std::uint8_t>(k);
    }
    return set;
}

std::vector<int> order(const LevelSet& set) {
    std::vector<int> elevators;
    for (const Level& level : set.levels) {
        elevators.push_back(level.elevator);
    }
    return elevators;
}

TEST(DeleteLevel, RemovesTheLevelAndKeepsTheOthersInOrder) {
    for (const auto& [number, expected] : std::vector<std::pair<int, std::vector<int>>>{
             {1, {2, 3, 4}}, {3, {1, 2, 4}}, {4, {1, 2, 3}}}) {
        LevelSet set = numbered(4);
        EXPECT_TRUE(delete_level(set, static_cast<std::int16_t>(number)));
        EXPECT_EQ(order(set), expected) << "deleting level " << number;
    }
}

TEST(DeleteLevel, RefusesTheOnlyLevelAndNumbersOutOfRange) {
    LevelSet only = numbered(1);
    EXPECT_FALSE(delete_level(only, 1));
    EXPECT_EQ(order(only), std::vector<int>{1});
    LevelSet set = numbered(3);
    // One below the first number, one above the last, and a negative one: level numbers run from 1
    // to 3 here.
    for (const std::int16_t number : {std::int16_t{0}, std::int16_t{4}, std::int16_t{-1}}) {
        EXPECT_FALSE(delete_level(set, number));
    }
    EXPECT_EQ(order(set), (std::vector<int>{1, 2, 3}));
}

TEST(DeleteLevel, RestoreLevelAtPutsBackWhatWasDeleted) {
    for (int number = 1; number <= 4; ++number) {
        LevelSet set = numbered(4);
        // A copy, not a reference: deleting changes the vector of levels, and a reference into it
        // would then show another level or none.
        const Level deleted = set.level(number);
        ASSERT_TRUE(delete_level(set, static_cast<std::int16_t>(number)));
        EXPECT_TRUE(restore_level_at(set, static_cast<std::int16_t>(number), deleted));
        EXPECT_EQ(set, numbered(4)) << number;
    }
    LevelSet set = numbered(2);
    // A level can go back anywhere from 1 to one past the last, as number 4 does above when three
    // are left; with two levels, 4 would leave a gap.
    EXPECT_FALSE(restore_level_at(set, 4, Level{}));
    EXPECT_FALSE(restore_level_at(set, 0, Level{}));
    LevelSet full;
    // At the greatest count even a valid place is refused.
    new_level_set(full, kMaxLevelCount);
    EXPECT_FALSE(restore_level_at(full, 1, Level{}));
    EXPECT_EQ(full.level_count(), kMaxLevelCount);
}

TEST(MoveLevel, MovesOneLevelAndShiftsThoseBetween) {
    struct Case {
        int from, to;
        std::vector<int> expected;
    };
    // The second number is the place the level has after the move. For 2 to 4, taking 2 out of 1 2
    // 3 4 5 leaves 1 3 4 5, and putting it fourth gives 1 3 4 2 5.
    for (const Case& c : std::vector<Case>{{1, 2, {2, 1, 3, 4, 5}},
                                           {2, 1, {2, 1, 3, 4, 5}},
                                           {1, 5, {2, 3, 4, 5, 1}},
                                           {5, 1, {5, 1, 2, 3, 4}},
                                           {2, 4, {1, 3, 4, 2, 5}},
                                           {4, 2, {1, 4, 2, 3, 5}}}) {
        LevelSet set = numbered(5);
        EXPECT_TRUE(
            move_level(set, static_cast<std::int16_t>(c.from), static_cast<std::int16_t>(c.to)));
        EXPECT_EQ(order(set), c.expected) << c.from << " to " << c.to;
        // Moving it back is the undo.
        EXPECT_TRUE(
            move_level(set, static_cast<std::int16_t>(c.to), static_cast<std::int16_t>(c.from)));
        EXPECT_EQ(set, numbered(5));
    }
}

TEST(MoveLevel, RefusesTheFirstUpTheLastDownAndTheSamePlace) {
    LevelSet set = numbered(3);
    EXPECT_FALSE(move_level(set, 1, 0));
    EXPECT_FALSE(move_level(set, 3, 4));
    EXPECT_FALSE(move_level(set, 2, 2));
    EXPECT_FALSE(move_level(set, 0, 1));
    EXPECT_EQ(set, numbered(3));
}

std::set<std::pair<int, int>> as_set(const std::vector<CellPos>& cells) {
    std::set<std::pair<int, int>> result;
    for (const CellPos& cell : cells) {
        EXPECT_TRUE(result.insert({cell.column, cell.row}).second) << "twice: " << cell.column;
    }
    return result;
}

TEST(RectangleCells, TheSameCellsWhicheverCornerComesFirst) {
    // Both corners belong to the rectangle: columns 3 to 5 by rows 4 to 6 make 9 cells.
    const std::vector<CellPos> forward = rectangle_cells({3, 4}, {5, 6});
    EXPECT_EQ(forward.size(), 9u);
    EXPECT_EQ(forward.front(), (CellPos{3, 4}));
    EXPECT_EQ(forward.back(), (CellPos{5, 6}));
    for (const auto& [a, b] : std::vector<std::pair<CellPos, CellPos>>{
             {{5, 6}, {3, 4}}, {{3, 6}, {5, 4}}, {{5, 4}, {3, 6}}}) {
        EXPECT_EQ(as_set(rectangle_cells(a, b)), as_set(forward));
    }
    EXPECT_EQ(rectangle_cells({7, 7}, {7, 7}), (std::vector<CellPos>{{7, 7}}));
    EXPECT_EQ(rectangle_cells({1, 1}, {kColumns, kRows}).size(), std::size_t{kColumns * kRows});
}

TEST(FloodRegion, FillsAnEmptyGridToAllFourEdges) {
    const Level empty;
    EXPECT_EQ(as_set(flood_region(empty, {kColumns, kRows})),
              as_set(rectangle_cells({1, 1}, {kColumns, kRows})));
}

TEST(FloodRegion, StopsAtOtherCodesAndDoesNotCrossCorners) {
    Level level;
    // A wall ring in columns 2..4, rows 2..4, around the empty cell (3, 3); the walls at
    // (8, 7) and (7, 8) meet only at a corner, as do the wall (6, 6) and the empty (7, 7).
    for (const CellPos& cell : rectangle_cells({2, 2}, {4, 4})) {
        // CellPos counts from 1 and names the column first; the grid counts from 0 and takes the
        // row first.
        level.grid[cell.row - 1][cell.column - 1] = tile::wall;
    }
    level.grid[2][2] = tile::empty;
    level.grid[5][5] = tile::wall;
    level.grid[6][7] = tile::wall; // (8, 7)
    level.grid[7][6] = tile::wall; // (7, 8)

    EXPECT_EQ(as_set(flood_region(level, {3, 3})), (std::set<std::pair<int, int>>{{3, 3}}));
    const std::vector<CellPos> ring = flood_region(level, {2, 2});
    EXPECT_EQ(ring.size(), 8u);
    EXPECT_EQ(as_set(flood_region(level, {8, 7})), (std::set<std::pair<int, int>>{{8, 7}}));
    EXPECT_EQ(as_set(flood_region(level, {6, 6})), (std::set<std::pair<int, int>>{{6, 6}}));
    const std::vector<CellPos> outside = flood_region(level, {1, 1});
    // Not reached are the 8 walls of the ring, the 1 cell it encloses and the 3 single walls: 20 *
    // 27 - 12 = 528 cells remain.
    EXPECT_EQ(outside.size(), std::size_t{kColumns * kRows - 8 - 1 - 3});
    EXPECT_EQ(as_set(outside).count({3, 3}), 0u);
}

TEST(FloodRegion, TakesCodesSevenToNineAsTheyStand) {
    Level level;
    // Row 27 holds 8 in columns 1 to 19 and 9 in column 20. The region follows one exact code, so
    // it takes 19 cells from the left end and 1 from the right.
    level.grid[26].fill(8);
    level.grid[26][19] = 9;
    EXPECT_EQ(flood_region(level, {1, 27}).size(), 19u);
    EXPECT_EQ(flood_region(level, {20, 27}).size(), 1u);
}

} // namespace
