/*
 * Builds repeatable benchmark inputs and controls where benchmark memory and files live. One
 * generator, seeded by number, makes a level cell by cell, then its chickens, elevator and start;
 * the full level and the sample set are both built on it. The heap functions act on the whole
 * process, through glibc alone.
 */
#include "bench/sample_levels.h"

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nestwright::bench {

Level sample_level(unsigned seed) {
    // All values come from this one generator in sequence, so an added, removed or reordered draw
    // changes everything after it for the same seed.
    std::mt19937 rng(seed);
    Level level;
    std::uniform_int_distribution<int> percent(0, 99);
    for (int row = 0; row < kRows; ++row) {
        const bool floor = row % 4 == 3 || row == kRows - 1;
        for (int column = 0; column < kColumns; ++column) {
            const int roll = percent(rng);
            TileCode code = tile::empty;
            if (floor) {
                // Of 100 rolls, 0-79 give wall, 80-89 ladder and 90-99 hwall.
                code = roll < 80 ? tile::wall : roll < 90 ? tile::ladder : tile::hwall;
            } else if (roll < 8) {
                code = tile::ladder;
            } else if (roll < 12) {
                code = tile::egg;
            } else if (roll < 14) {
                code = tile::seed;
            } else if (roll < 15) {
                code = tile::sladder;
            }
            level.grid[row][column] = code;
        }
    }
    for (ChickenPos& chicken : level.chickens) {
        chicken.x = static_cast<std::uint8_t>(1 + percent(rng) % kColumns);
        chicken.y = static_cast<std::uint8_t>(1 + percent(rng) % kRows);
    }
    level.elevator = percent(rng) < 50 ? static_cast<std::uint8_t>(1 + percent(rng) % 19) : 0;
    // Multiplying first keeps the integer division useful: 50 * 150 / 99 is 75, while 50 / 99
    // would be 0.
    level.start_x = static_cast<std::int16_t>(percent(rng) * 150 / 99);
    level.start_y = static_cast<std::int16_t>(percent(rng) * 190 / 99);
    return level;
}

Level full_level() {
    Level level = sample_level(1);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Row 2, column 5 gives 1 + 7 % 6 = 2; the codes stay within 1 to 6.
            level.grid[row][column] = static_cast<TileCode>(1 + (row + column) % 6);
        }
    }
    return level;
}

LevelSet sample_set(int count) {
    LevelSet set;
    set.levels.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        set.levels.push_back(sample_level(static_cast<unsigned>(k)));
    }
    return set;
}

std::filesystem::path memory_folder() {
    std::error_code ignored;
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::path();
}

void use_steady_heap() {
#if defined(__GLIBC__)
    constexpr int kLargest = 1 << 30; // no block is ever handed to the system on its own
    mallopt(M_MMAP_THRESHOLD, kLargest);
    mallopt(M_TRIM_THRESHOLD, kLargest);
#endif
}

void release_freed_memory() {
#if defined(__GLIBC__)
    // The 0 asks for no spare room at the top of the heap.
    malloc_trim(0);
#endif
}

} // namespace nestwright::bench
