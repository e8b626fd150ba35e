/*
 * Checks the operations that remake, extend, copy and edit a level set. Most tests keep a copy of
 * the set or build the expected level, run one operation, and compare through first_difference,
 * whose empty text means no difference. Level, row, column and chicken numbers count from 1 in the
 * operations, while the arrays behind them count from 0. A LevelClipboard carries a level from
 * copy_level to paste_level; its start position is narrower than the level's, so that trip can
 * change values.
 */
#include "core/level_set.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

using namespace nestwright;
using namespace nestwright::test_support;

namespace {

// A set whose levels all differ from each other and from a fresh level.
LevelSet distinct_set(int count, unsigned seed = 7) {
    // A fixed seed repeats the same random sequence on each run, so a failing set can be made
    // again.
    std::mt19937 rng(seed);
    LevelSet set = random_set(rng, count);
    // A float holds 101.5 exactly, so the tests can compare the version with plain equality.
    set.version_x100 = 101.5f;
    return set;
}

// A level holding the codes the editor has no tool for, and one-sided chickens.
Level unusual_level() {
    // The indexes count from 0: the three codes sit at row 1 column 2, row 14 column 20 and row 27
    // column 6.
    Level level;
    level.grid[0][1] = 7;
    level.grid[13][19] = 8;
    level.grid[26][5] = 9;
    level.chickens[0] = {5, 0};
    level.chickens[7] = {0, 12};
    // Both start values fit in a byte, so they pass through the clipboard unchanged; the
    // round-trip test depends on that.
    level.start_x = 156;
    level.start_y = 216;
    level.elevator = 19;
    return level;
}

TEST(NewLevelSet, MakesFreshLevelsAndKeepsTheVersion) {
    for (std::int16_t count : {1, 8, 100}) {
        // Twelve old levels lie between the counts tried: 1 and 8 shrink the set, 100 grows it,
        // and no old level may survive either way.
        LevelSet set = distinct_set(12);
        new_level_set(set, count);
        EXPECT_EQ(set.level_count(), count);
        EXPECT_EQ(set.version_x100, 101.5f);
        for (const Level& level : set.levels) {
            EXPECT_EQ(first_difference(Level{}, level), "");
        }
    }
}

TEST(InsertLevelAfter, ShiftsTheLaterLevelsUp) {
    const LevelSet before = distinct_set(8);
    LevelSet set = before;
    ASSERT_TRUE(insert_level_after(set, 3));
    ASSERT_EQ(set.level_count(), 9);
    EXPECT_EQ(set.version_x100, before.version_x100);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(first_difference(before.level(k), set.level(k)), "") << "level " << k;
    }
    EXPECT_EQ(first_difference(Level{}, set.level(4)), "");
    // The old levels 4 to 8 must now be 5 to 9, hence k + 1 on the changed side.
    for (int k = 4; k <= 8; ++k) {
        EXPECT_EQ(first_difference(before.level(k), set.level(k + 1)), "") << "level " << k;
    }
}

TEST(InsertLevelAfter, AfterTheLastLevelAppendsAFreshOne) {
    for (std::int16_t count : {1, 8, 100}) {
        const LevelSet before = distinct_set(count);
        LevelSet set = before;
        ASSERT_TRUE(insert_level_after(set, count));
        ASSERT_EQ(set.level_count(), count + 1);
        EXPECT_EQ(first_difference(Level{}, set.level(count + 1)), "");
        // With the appended level taken off again, one comparison covers all the older levels.
        set.levels.pop_back();
        EXPECT_EQ(first_difference(before, set), "");
    }
}

TEST(InsertLevelAfter, KeepsUnusualCodesAndChickens) {
    LevelSet set;
    set.levels = {Level{}, unusual_level()};
    ASSERT_TRUE(insert_level_after(set, 1));
    EXPECT_EQ(first_difference(unusual_level(), set.level(3)), "");
}

TEST(InsertLevelAfter, AFullSetChangesNothing) {
    LevelSet set;
    set.levels.resize(kMaxLevelCount - 1);
    // The levels are otherwise alike, so these marks make a shift visible: after the insertion 1
    // is still at level 1 and 2 has moved to level 32767.
    set.levels.front().elevator = 1;
    set.levels.back().elevator = 2;
    ASSERT_TRUE(insert_level_after(set, 1)); // 32766 levels may still grow
    ASSERT_EQ(set.level_count(), kMaxLevelCount);

    const LevelSet full = set;
    // Tries a place inside the set and its very end. The braces around 1 give it the type of
    // kMaxLevelCount, as a braced list in a loop needs elements of one type.
    for (std::int16_t after : {std::int16_t{1}, kMaxLevelCount}) {
        EXPECT_FALSE(insert_level_after(set, after));
        EXPECT_EQ(set.level_count(), kMaxLevelCount);
        EXPECT_TRUE(set == full) << "after level " << after;
    }
}

TEST(CopyLevel, FillsTheClipboardAndLeavesTheLevel) {
    LevelSet set;
    set.levels = {Level{}, unusual_level()};
    const LevelSet before = set;
    LevelClipboard clipboard;
    copy_level(set, 2, clipboard);

    const Level& level = set.level(2);
    EXPECT_EQ(clipboard.grid, level.grid);
    EXPECT_EQ(clipboard.chickens, level.chickens);
    EXPECT_EQ(clipboard.start_x, 156);
    EXPECT_EQ(clipboard.start_y, 216);
    EXPECT_EQ(clipboard.elevator, 19);
    EXPECT_TRUE(set == before);
}

TEST(CopyLevel, SaturatesTheStartPositionToItsByteFields) {
    struct Case {
        std::int16_t level_value;
        std::uint8_t clipboard_value;
    };
    // Values below 0 become 0 and values above 255 become 255. Plain narrowing to a byte would
    // instead turn 300 into 44 and -1 into 255.
    const Case cases[] = {{0, 0},       {255, 255}, {256, 255}, {300, 255},
                          {32767, 255}, {-1, 0},    {-5, 0},    {-32768, 0}};
    for (const Case& c : cases) {
        LevelSet set;
        set.levels.resize(1);
        set.level(1).start_x = c.level_value;
        set.level(1).start_y = c.level_value;
        LevelClipboard clipboard;
        copy_level(set, 1, clipboard);
        EXPECT_EQ(clipboard.start_x, c.clipboard_value) << "start_x " << c.level_value;
        EXPECT_EQ(clipboard.start_y, c.clipboard_value) << "start_y " << c.level_value;

        // Pasting back does not restore what was cut off: a level that held 300 now holds 255.
        paste_level(set, 1, clipboard);
        EXPECT_EQ(set.level(1).start_x, c.clipboard_value);
        EXPECT_EQ(set.level(1).start_y, c.clipboard_value);
    }
}

TEST(PasteLevel, CopiesALevelIntoAnotherSet) {
    const LevelSet source = distinct_set(3);
    LevelClipboard clipboard;
    copy_level(source, 2, clipboard);

    LevelSet set = source;
    // This wipes the levels copied from the source, so the pasted level can only come from the
    // clipboard.
    new_level_set(set, 5);
    paste_level(set, 5, clipboard);
    Level expected = source.level(2);
    expected.start_x = clipboard.start_x; // the random start position is saturated
    expected.start_y = clipboard.start_y;
    EXPECT_EQ(first_difference(expected, set.level(5)), "");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(first_difference(Level{}, set.level(k)), "") << "level " << k;
    }

    // A paste must not use up the clipboard: the same contents go into a second level afterwards.
    const LevelClipboard unchanged = clipboard;
    paste_level(set, 1, clipboard);
    EXPECT_EQ(clipboard, unchanged);
    EXPECT_EQ(first_difference(expected, set.level(1)), "");
}

TEST(PasteLevel, ReplacesTheWholeLevel) {
    LevelSet set = distinct_set(2);
    LevelSet empty;
    empty.levels.resize(1);
    LevelClipboard clipboard;
    // Copying a fresh level and pasting it over a random one shows that default values are written
    // too, so no old cell or chicken stays behind.
    copy_level(empty, 1, clipboard);
    paste_level(set, 2, clipboard);
    EXPECT_EQ(first_difference(Level{}, set.level(2)), "");
}

TEST(CopyThenPaste, LeavesAnUnusualLevelUnchanged) {
    LevelSet set;
    set.levels = {unusual_level()};
    LevelClipboard clipboard;
    copy_level(set, 1, clipboard);
    paste_level(set, 1, clipboard);
    EXPECT_EQ(first_difference(unusual_level(), set.level(1)), "");
}

TEST(Setters, StoreOneValueEach) {
    LevelSet set;
    set.levels.resize(3);
    set_cell(set, 2, 27, 20, tile::sladder);
    set_cell(set, 2, 1, 1, 9);
    set_chicken_x(set, 2, 8, 20);
    set_chicken_y(set, 2, 1, 27);
    set_elevator(set, 2, 19);
    // Unlike the clipboard, the setters store the start position as given, even outside 0 to 255.
    set_start_x(set, 2, -5);
    set_start_y(set, 2, 300);
    set_version_x100(set, 101.0f);

    // Filled through the raw arrays, so the step from numbering by 1 to indexes is checked too:
    // row 27, column 20 is grid[26][19], and chicken 8 is chickens[7].
    Level expected;
    expected.grid[26][19] = tile::sladder;
    expected.grid[0][0] = 9;
    expected.chickens[7] = {20, 0}; // the other coordinate is never filled in
    expected.chickens[0] = {0, 27};
    expected.elevator = 19;
    expected.start_x = -5;
    expected.start_y = 300;
    EXPECT_EQ(first_difference(expected, set.level(2)), "");
    EXPECT_EQ(set.level(2).cell(27, 20), tile::sladder);
    // The levels on both sides must stay fresh, which would catch a setter that is off by one
    // level.
    EXPECT_EQ(first_difference(Level{}, set.level(1)), "");
    EXPECT_EQ(first_difference(Level{}, set.level(3)), "");
    EXPECT_EQ(set.version_x100, 101.0f);
}

} // namespace
