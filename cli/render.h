// Pictures of levels for nestwright-cli, drawn by the very routines of the editor's canvas.
// This is the one part of the tool that uses Qt; its header keeps to the standard library so
// that the other commands stay free of it.
#pragma once

#include "core/level_set.h"

#include <functional>
#include <string>

namespace nestwright::cli {

// A contact sheet holds every level of a set at half size, kSheetColumns to a row in level
// order, each with "Level N" in a band under it, on a dark grey ground.
inline constexpr int kSheetColumns = 4;
inline constexpr int kSheetPictureWidth = 200;  // 400 / 2
inline constexpr int kSheetPictureHeight = 203; // 405 / 2, rounded up
inline constexpr int kSheetGap = 8;             // around and between the pictures
inline constexpr int kSheetLabelHeight = 20;
// The most levels one sheet holds: the game's own limit on a set. A sheet of 1000 levels is
// 840 x 57,758 pixels (190 MB as one picture; it is drawn in bands, a few MB at a time); one
// of 32767 would be 1.9 million rows high, more than PNG readers take (libpng's a million).
inline constexpr int kSheetMostLevels = 1000;

struct SheetBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The size of the sheet for `levels` levels (at least 1), as a box at (0, 0).
SheetBox sheet_size(int levels);
// Where the picture and the number of the level at `index` (0-based) go on the sheet.
SheetBox sheet_picture_box(int index);
SheetBox sheet_label_box(int index);

// Makes sure that Qt can draw text and read the pictures: a Gui application exists, on the
// offscreen platform unless QT_QPA_PLATFORM names another. The write functions call it;
// code that paints with the drawing routines itself calls it first.
void prepare_drawing();

// Writes level `number` (1..level_count) as a 400 x 405 PNG image, as the editor's canvas
// shows it after a full refresh and one tick of the sprites. Returns an empty text when
// `file` was written, otherwise the reason; a file that existed stays as it was then. `file`
// is written as a level file is (write_file_replacing), with the same refusals in the same
// words: a folder, a device, a named pipe, a read-only file.
std::string write_level_picture(const LevelSet& set, int number, const std::string& file);

// Told, as a sheet is drawn, how many of its levels are drawn so far and how many it holds.
using SheetProgress = std::function<void(int drawn, int all)>;

// Writes the contact sheet of every level as a PNG image; the same results. A set of more
// than kSheetMostLevels levels is refused before anything is drawn. `progress`, when given,
// is called on the calling thread every few levels, the last time with every level drawn.
std::string write_contact_sheet(const LevelSet& set, const std::string& file,
                                const SheetProgress& progress = {});

} // namespace nestwright::cli
