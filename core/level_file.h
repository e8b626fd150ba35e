// The level file format shared with the game, and its two writers.
#pragma once

#include "core/level_set.h"

#include <functional>
#include <string>
#include <string_view>

namespace nestwright {

class LevelSink;

// How a grid row of a level file holds its cells: one decimal digit each, column 1 first, so a
// cell read from a file is 0..kLargestCodeInFile (a character that is no digit is an empty
// cell). The files of the game begin every grid row with a code up to kLargestCodeInColumn1,
// and the reader refuses a file with a row that begins with a larger digit ("grid row begins
// with 7"). Every way of reading and checking grid rows takes the rule from here: the reader
// line by line, the reader of written blocks, the fuzz target and the tests' random levels.
inline constexpr TileCode kLargestCodeInFile = 9;
inline constexpr TileCode kLargestCodeInColumn1 = 6;
static_assert(kLargestCodeInColumn1 <= kLargestCodeInFile, "a cell is one decimal digit");

// Whether a grid row may begin with `first`: any character but a digit above the rule's.
constexpr bool may_begin_grid_row(char first) {
    const int digit = first - '0';
    return digit <= kLargestCodeInColumn1 || digit > kLargestCodeInFile;
}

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

// What a write did. On failure `error` holds the reason (the system's, or why the target is
// not one a level file may replace: "It is a folder, not a regular file") and the target is left
// exactly as it was before the call; write_file_replacing names the one exception.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Writes `bytes` to a new temporary file of a short random name beside `path` and puts it in
// place of `path` only once every byte is on the disk, so that `path` holds the old file or
// the new one, whole, whatever happens. A link is followed to the file it names, which is
// replaced and the link kept; the new file keeps the old one's permission bits, its owner and
// group where the system lets us, and its extended attributes (access lists among them; on
// Windows ReplaceFileW keeps its access list and attributes). A target that exists and is no
// regular file (a folder, a device, a named pipe, a socket) is refused and left alone, and so
// is a file the user may not write, one marked read-only (whoever saves) and one in a folder
// that takes no new file.
//
// A file of several names (hard links) is not replaced, which would part its names: the new
// bytes are written beside it first, then copied into it and flushed, and only then is the
// copy beside it removed. Should the copy into it fail halfway, which only a failing disk
// does (the room is set aside first), the error says so and where the whole new file is.
//
// The temporary file is removed on every failure, and when a stop signal ends the tool
// (its handler calls native::end_by_stop_signal). Only a process killed
// outright between its creation and its rename leaves it: ".nestwright-" and twelve letters
// and digits, ".tmp". The next save in that folder removes it, once it is sure that the save
// that made it no longer runs (native::Folder::remove_abandoned_temporaries).
WriteResult write_file_replacing(const std::string& path, std::string_view bytes);

// Why a save of `name` would be refused for what it names (a folder, a device, a named pipe,
// a socket, a loop of links, a file the user may not write, or in a folder that takes no new
// file), in the words the failed save gives; empty when what it names is a file the user may
// replace, or nothing. Save File asks this before it offers to overwrite.
std::string replace_refusal(const std::string& name);

// `name` is taken relative to the working folder (the game folder).
WriteResult write_level_file(const std::string& name, const LevelSet& set);

// Writes a level file whose header and levels `produce` hands, one at a time, to the sink it
// is given (each level once, in order, after the header), as the reader does: a set can be
// copied from one file to another without being held whole. `name` is replaced as by
// write_level_file, and only when `produce` returns true; otherwise the target is left as
// it was. `produce` is not called when the target cannot be written at all (it is a folder,
// its folder is missing): the result then says why.
WriteResult write_level_file_from(const std::string& name,
                                  const std::function<bool(LevelSink&)>& produce);

// Writes "temp.txt" in the working folder.
inline constexpr const char* kTestFileName = "temp.txt";
WriteResult write_test_file(const LevelSet& set, std::int16_t level);

} // namespace nestwright
