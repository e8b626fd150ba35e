// The level file format shared with the game, and its two writers.
#pragma once

#include "level_set.h"

#include <string>
#include <string_view>

namespace nestwright {

// The position text of a chicken: "05,07", or "0" for a chicken whose x is 0.
std::string convertit(std::uint8_t x, std::uint8_t y);

// Parses a position text. Values that do not fit a chicken's 8-bit fields (an x outside
// 0..255, a y below 0) make the text unusable: `fits` is then false and `pos` is (0, 0).
struct DeconvertResult {
    ChickenPos pos;
    bool fits = true;
};
DeconvertResult deconvert(std::string_view text);

// The bytes of a level file for the whole set, and of the one-level test file holding level
// `level` of the set renumbered as level 1. Every line ends with CR LF.
std::string level_file_text(const LevelSet& set);
std::string test_file_text(const LevelSet& set, std::int16_t level);

// What a write did. On failure `error` holds the system's reason and the target is left
// exactly as it was before the call.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Writes `bytes` to a temporary file beside `path` and puts it in place of `path` only once
// every byte has been written and flushed.
WriteResult write_file_replacing(const std::string& path, std::string_view bytes);

// `name` is taken relative to the working folder (the game folder).
WriteResult write_level_file(const std::string& name, const LevelSet& set);

// Writes "temp.txt" in the working folder.
inline constexpr const char* kTestFileName = "temp.txt";
WriteResult write_test_file(const LevelSet& set, std::int16_t level);

} // namespace nestwright
