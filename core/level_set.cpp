/*
 * Edits a level set in memory: it replaces or inserts whole levels, carries one level through a
 * clipboard, and stores single fields. Levels, rows, columns and chickens are numbered from 1 and
 * become 0-based indexes on access, without a bounds check.
 */
#include "core/level_set.h"

#include <algorithm>

namespace nestwright {

void new_level_set(LevelSet& set, std::int16_t count) {
    // The count is clamped before the cast, because a negative one would turn into a huge size; it
    // yields an empty set instead.
    set.levels.assign(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), Level{});
}

bool insert_level_after(LevelSet& set, std::int16_t level) {
    if (set.level_count() == kMaxLevelCount) {
        return false;
    }
    // Level k sits at index k - 1, so this position is just behind `level`; 0 inserts at the
    // front. References to levels held from before may dangle afterwards.
    set.levels.insert(set.levels.begin() + level, Level{});
    return true;
}

namespace {
// Clamping comes before narrowing: 300 becomes 255, where a bare cast would give 44, and -5
// becomes 0.
std::uint8_t saturate_to_byte(std::int16_t value) {
    return static_cast<std::uint8_t>(std::clamp<std::int16_t>(value, 0, 255));
}
} // namespace

void copy_level(const LevelSet& set, std::int16_t level, LevelClipboard& clipboard) {
    const Level& source = set.level(level);
    clipboard.grid = source.grid;
    clipboard.chickens = source.chickens;
    clipboard.elevator = source.elevator;
    clipboard.start_x = saturate_to_byte(source.start_x);
    clipboard.start_y = saturate_to_byte(source.start_y);
}

void paste_level(LevelSet& set, std::int16_t level, const LevelClipboard& clipboard) {
    Level& target = set.level(level);
    target.chickens = clipboard.chickens;
    target.grid = clipboard.grid;
    target.elevator = clipboard.elevator;
    target.start_x = clipboard.start_x;
    target.start_y = clipboard.start_y;
}

void set_cell(LevelSet& set, std::int16_t level, int row, int column, TileCode code) {
    set.level(level).grid[row - 1][column - 1] = code;
}

void set_chicken_x(LevelSet& set, std::int16_t level, int chicken, std::uint8_t x) {
    set.level(level).chickens[chicken - 1].x = x;
}

void set_chicken_y(LevelSet& set, std::int16_t level, int chicken, std::uint8_t y) {
    set.level(level).chickens[chicken - 1].y = y;
}

void set_elevator(LevelSet& set, std::int16_t level, std::uint8_t column) {
    set.level(level).elevator = column;
}

void set_start_x(LevelSet& set, std::int16_t level, std::int16_t value) {
    set.level(level).start_x = value;
}

void set_start_y(LevelSet& set, std::int16_t level, std::int16_t value) {
    set.level(level).start_y = value;
}

void set_version_x100(LevelSet& set, float value) {
    set.version_x100 = value;
}

} // namespace nestwright
