// How a level looks: its tiles and its sprites, painted into an image of the drawing area.
// The window's canvas and the command-line renderer share these routines.
#pragma once

#include "core/grid_geometry.h"
#include "core/level_set.h"
#include "core/tiles.h"

#include <QImage>
#include <QPoint>
#include <array>

namespace nestwright {

// The format of a drawing of a level: opaque, so that showing it on screen is a plain copy.
inline constexpr QImage::Format kDrawingFormat = QImage::Format_RGB32;

struct Pictures {
    std::array<QImage, kTiles.size()>
        tiles; // by tile code; tiles[0] stays null (the empty cell box)
    QImage lift;
    QImage bird;
    QImage man;

    // The pictures built into the program.
    static const Pictures& built_in();
    // The picture of a tile code, or null for a code that is drawn as an empty cell box.
    const QImage* tile(TileCode code) const;
};

// The pixel rectangle of cell (column, row), both 1-based.
QRect cell_rect(int column, int row);

// Paints one cell from the level: its tile picture, or the empty cell box (solid black, so
// that nothing of an earlier picture in that cell shows through).
void paint_cell(QImage& image, const Pictures& pictures, const Level& level, int column, int row);

// Paints the 27 cells of one column, top to bottom, each as paint_cell does.
void paint_column(QImage& image, const Pictures& pictures, const Level& level, int column);

// Paints all 540 cells, column by column.
void paint_grid(QImage& image, const Pictures& pictures, const Level& level);

// Paints the lifts, the man and the chickens over whatever the image shows.
void paint_sprites(QImage& image, const Pictures& pictures, const Level& level);

// Where the man's picture goes for a start position; any 16-bit values, no overflow.
QPoint man_position(std::int16_t start_x, std::int16_t start_y);
// Where the hen of a chicken at (x, y) goes; y counts rows up from the bottom.
QPoint bird_position(int x, int y);
// The x of the lift pictures for an elevator column.
int lift_x(int elevator);

} // namespace nestwright
