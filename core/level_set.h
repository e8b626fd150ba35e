// The level set being edited and the editor's one-level clipboard.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nestwright {

// The value of one grid cell. The editor paints the codes of its tiles (core/tiles.h); a level
// file may bring any decimal digit (core/level_file.h).
using TileCode = std::uint8_t;

namespace tile {
inline constexpr TileCode empty = 0;
inline constexpr TileCode wall = 1;
inline constexpr TileCode ladder = 2;
inline constexpr TileCode egg = 3;
inline constexpr TileCode seed = 4;
inline constexpr TileCode hwall = 5;   // hidden brick
inline constexpr TileCode sladder = 6; // solid ladder
} // namespace tile

inline constexpr int kRows = 27;
inline constexpr int kColumns = 20;
inline constexpr int kChickens = 8;

// Row 1 is the top row, column 1 the left column; stored 0-based.
using Grid = std::array<std::array<TileCode, kColumns>, kRows>;

// A chicken: x is the column 1..20 (0 = no chicken), y the row counted upwards from the
// bottom of the grid 1..27 (0 = unset).
struct ChickenPos {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    friend bool operator==(const ChickenPos&, const ChickenPos&) = default;
};

struct Level {
    Grid grid{};
    std::array<ChickenPos, kChickens> chickens{};
    std::int16_t start_x = 0;  // grows to the right, in the game's units
    std::int16_t start_y = 0;  // grows downwards from the top, in the game's units
    std::uint8_t elevator = 0; // column 1..19; 0 = no elevator

    TileCode cell(int row, int column) const { return grid[row - 1][column - 1]; }
    friend bool operator==(const Level&, const Level&) = default;
};

// One copied level. Its start position is only 8 bits wide, narrower than a level's.
struct LevelClipboard {
    Grid grid{};
    std::array<ChickenPos, kChickens> chickens{};
    std::uint8_t start_x = 0;
    std::uint8_t elevator = 0;
    std::uint8_t start_y = 0;
    friend bool operator==(const LevelClipboard&, const LevelClipboard&) = default;
};

inline constexpr std::int16_t kMaxLevelCount = 32767;

struct LevelSet {
    float version_x100 = 102.0f; // the game version the set is made for, times 100
    std::vector<Level> levels;   // level k is levels[k - 1]

    std::int16_t level_count() const { return static_cast<std::int16_t>(levels.size()); }
    Level& level(int number) { return levels[static_cast<std::size_t>(number - 1)]; }
    const Level& level(int number) const { return levels[static_cast<std::size_t>(number - 1)]; }
    friend bool operator==(const LevelSet&, const LevelSet&) = default;
};

// Replaces every level by `count` fresh ones; the version is kept.
void new_level_set(LevelSet& set, std::int16_t count);

// Inserts a fresh level as number `level` + 1. Returns false, changing nothing, when the set
// already holds the largest count its 16-bit field can take.
bool insert_level_after(LevelSet& set, std::int16_t level);

// The start position is stored saturated to 0..255, the clipboard's field width.
void copy_level(const LevelSet& set, std::int16_t level, LevelClipboard& clipboard);
void paste_level(LevelSet& set, std::int16_t level, const LevelClipboard& clipboard);

// Plain stores: callers check ranges.
void set_cell(LevelSet& set, std::int16_t level, int row, int column, TileCode code);
void set_chicken_x(LevelSet& set, std::int16_t level, int chicken, std::uint8_t x);
void set_chicken_y(LevelSet& set, std::int16_t level, int chicken, std::uint8_t y);
void set_elevator(LevelSet& set, std::int16_t level, std::uint8_t column);
void set_start_x(LevelSet& set, std::int16_t level, std::int16_t value);
void set_start_y(LevelSet& set, std::int16_t level, std::int16_t value);
void set_version_x100(LevelSet& set, float value);

} // namespace nestwright
