#include "level_drawing.h"

#include "level_lint.h"
#include "pictures.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace nestwright {

namespace {

QImage premultiplied_picture(const char* name) {
    return load_picture(QLatin1String(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Pictures load_built_in() {
    Pictures pictures;
    pictures.tiles[tile::wall] = premultiplied_picture("wall");
    pictures.tiles[tile::ladder] = premultiplied_picture("ladder");
    pictures.tiles[tile::egg] = premultiplied_picture("egg");
    pictures.tiles[tile::seed] = premultiplied_picture("seed");
    pictures.tiles[tile::hwall] = premultiplied_picture("hwall");
    pictures.tiles[tile::sladder] = premultiplied_picture("sladder");
    pictures.lift = premultiplied_picture("lift");
    pictures.bird = premultiplied_picture("bird");
    pictures.man = premultiplied_picture("man");
    return pictures;
}

} // namespace

const Pictures& Pictures::built_in() {
    static const Pictures pictures = load_built_in();
    return pictures;
}

const QImage* Pictures::tile(TileCode code) const {
    if (code >= tile::wall && code <= tile::sladder) {
        return &tiles[code];
    }
    return nullptr;
}

QRect cell_rect(int column, int row) {
    return QRect(kCellWidth * column - kCellWidth, kCellHeight * row - kCellHeight, kCellWidth,
                 kCellHeight);
}

namespace {

// Paints a cell by writing its pixels, in the case every canvas is: both images 32-bit
// premultiplied at one pixel per unit, the cell inside the image and the picture exactly
// the cell's size. The result is the one the painter gives (an opaque copy or solid black),
// but a painter set up for each of 540 cells costs many times the 300 pixels it paints.
// False, painting nothing, in any other case.
bool write_cell_pixels(QImage& image, const QImage* picture, const QRect& rect) {
    constexpr auto kFormat = QImage::Format_ARGB32_Premultiplied;
    if (image.format() != kFormat || image.devicePixelRatio() != 1.0 ||
        !image.rect().contains(rect)) {
        return false;
    }
    if (picture && (picture->format() != kFormat || picture->devicePixelRatio() != 1.0 ||
                    picture->size() != rect.size())) {
        return false;
    }
    constexpr QRgb kBlack = 0xff000000; // Qt::black, premultiplied
    uchar* const bits = image.bits();   // detaches once, not once per line
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < rect.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(bits + stride * (rect.top() + y)) + rect.left();
        if (picture) {
            std::memcpy(pixels, picture->constScanLine(y), sizeof(QRgb) * rect.width());
        } else {
            std::fill_n(pixels, rect.width(), kBlack);
        }
    }
    return true;
}

} // namespace

void paint_cell(QImage& image, const Pictures& pictures, const Level& level, int column, int row) {
    const QRect rect = cell_rect(column, row);
    const QImage* picture = pictures.tile(level.cell(row, column));
    if (write_cell_pixels(image, picture, rect)) {
        return;
    }
    QPainter painter(&image);
    if (picture) {
        // A tile is a bitmap: every pixel opaque, painted unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), *picture);
    } else {
        painter.fillRect(rect, Qt::black);
    }
}

void paint_grid(QImage& image, const Pictures& pictures, const Level& level) {
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            paint_cell(image, pictures, level, column, row);
        }
    }
}

QPoint man_position(std::int16_t start_x, std::int16_t start_y) {
    // One formula for the canvas and the level checks, which say where the man stands.
    const PixelPoint top_left = man_top_left(start_x, start_y);
    return QPoint(top_left.x, top_left.y);
}

QPoint bird_position(int x, int y) {
    return QPoint(20 * x - 20, (28 - y) * 15 - 30);
}

int lift_x(int elevator) {
    return 20 * elevator - 13;
}

void paint_sprites(QImage& image, const Pictures& pictures, const Level& level) {
    QPainter painter(&image);
    if (level.elevator != 0) {
        for (int y = 5; y <= kDrawingHeight; y += 70) {
            painter.drawImage(lift_x(level.elevator), y, pictures.lift);
        }
    }
    painter.drawImage(man_position(level.start_x, level.start_y), pictures.man);
    for (const ChickenPos& chicken : level.chickens) {
        if (chicken.x != 0 && chicken.y != 0) {
            painter.drawImage(bird_position(chicken.x, chicken.y), pictures.bird);
        }
    }
}

} // namespace nestwright
