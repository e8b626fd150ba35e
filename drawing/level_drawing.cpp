#include "drawing/level_drawing.h"

#include "assets/pictures.h"
#include "core/level_lint.h"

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
    for (const TileKind& kind : kTiles) {
        if (kind.code != tile::empty) {
            pictures.tiles[kind.code] = premultiplied_picture(kind.picture);
        }
    }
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
    if (code != tile::empty && code <= kLargestTileCode) {
        return &tiles[code];
    }
    return nullptr;
}

QRect cell_rect(int column, int row) {
    return QRect(kCellWidth * column - kCellWidth, kCellHeight * row - kCellHeight, kCellWidth,
                 kCellHeight);
}

namespace {

// A cell is painted by writing its pixels where the images allow it, as every canvas does:
// the image opaque 32-bit (kDrawingFormat) or 32-bit premultiplied, the picture (opaque)
// 32-bit premultiplied, both at one pixel per unit, the picture exactly the cell's size.
// The result is the one a painter gives (an opaque copy, or solid black), but a painter set
// up for each of 540 cells costs many times the 300 pixels it paints.
constexpr auto kPictureFormat = QImage::Format_ARGB32_Premultiplied;

bool writable_directly(const QImage& image) {
    return (image.format() == kDrawingFormat || image.format() == kPictureFormat) &&
           image.devicePixelRatio() == 1.0 && image.width() >= kDrawingWidth &&
           image.height() >= kDrawingHeight;
}

bool fits_cell(const QImage* picture) {
    return !picture || (picture->format() == kPictureFormat && picture->devicePixelRatio() == 1.0 &&
                        picture->size() == QSize(kCellWidth, kCellHeight));
}

// Rows of a fixed length, so that each is copied by a few vector moves rather than a call.
void write_cell(uchar* bits, qsizetype stride, const QImage* picture, const QRect& rect) {
    constexpr QRgb kBlack = 0xff000000; // Qt::black, opaque
    constexpr std::size_t kRowBytes = sizeof(QRgb) * kCellWidth;
    uchar* target = bits + stride * rect.top() + sizeof(QRgb) * rect.left();
    if (!picture) {
        for (int y = 0; y < kCellHeight; ++y, target += stride) {
            std::fill_n(reinterpret_cast<QRgb*>(target), kCellWidth, kBlack);
        }
        return;
    }
    const uchar* source = picture->constBits();
    const qsizetype source_stride = picture->bytesPerLine();
    for (int y = 0; y < kCellHeight; ++y, target += stride, source += source_stride) {
        std::memcpy(target, source, kRowBytes);
    }
}

void paint_with_painter(QImage& image, const QImage* picture, const QRect& rect) {
    QPainter painter(&image);
    if (picture) {
        // A tile is a bitmap: every pixel opaque, painted unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), *picture);
    } else {
        painter.fillRect(rect, Qt::black);
    }
}

} // namespace

void paint_cell(QImage& image, const Pictures& pictures, const Level& level, int column, int row) {
    const QRect rect = cell_rect(column, row);
    const QImage* picture = pictures.tile(level.cell(row, column));
    if (writable_directly(image) && fits_cell(picture)) {
        write_cell(image.bits(), image.bytesPerLine(), picture, rect);
    } else {
        paint_with_painter(image, picture, rect);
    }
}

void paint_column(QImage& image, const Pictures& pictures, const Level& level, int column) {
    if (!writable_directly(image)) {
        for (int row = 1; row <= kRows; ++row) {
            paint_cell(image, pictures, level, column, row);
        }
        return;
    }
    uchar* const bits = image.bits(); // detaches once, not once per cell
    const qsizetype stride = image.bytesPerLine();
    for (int row = 1; row <= kRows; ++row) {
        const QImage* picture = pictures.tile(level.cell(row, column));
        if (fits_cell(picture)) {
            write_cell(bits, stride, picture, cell_rect(column, row));
        } else {
            paint_with_painter(image, picture, cell_rect(column, row));
        }
    }
}

void paint_grid(QImage& image, const Pictures& pictures, const Level& level) {
    for (int column = 1; column <= kColumns; ++column) {
        paint_column(image, pictures, level, column);
    }
}

QPoint man_position(std::int16_t start_x, std::int16_t start_y) {
    // One formula for the canvas and the level checks, which say where the man stands.
    const PixelPoint top_left = man_top_left(start_x, start_y);
    return QPoint(top_left.x, top_left.y);
}

QPoint bird_position(int x, int y) {
    // The bird stands on its cell: its picture's top is one cell above the cell's top.
    return QPoint(kCellWidth * x - kCellWidth, (chicken_row(y) - 2) * kCellHeight);
}

int lift_x(int elevator) {
    return kCellWidth * elevator - 13;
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
