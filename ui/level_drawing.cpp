#include "level_drawing.h"

#include "pictures.h"

#include <QPainter>
#include <cmath>

namespace nestwright {

namespace {

QImage load_picture(const char* name) {
    QImage image(QStringLiteral(":/pictures/") + QLatin1String(name));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Pictures load_built_in() {
    init_pictures();
    Pictures pictures;
    pictures.tiles[tile::wall] = load_picture("wall");
    pictures.tiles[tile::ladder] = load_picture("ladder");
    pictures.tiles[tile::egg] = load_picture("egg");
    pictures.tiles[tile::seed] = load_picture("seed");
    pictures.tiles[tile::hwall] = load_picture("hwall");
    pictures.tiles[tile::sladder] = load_picture("sladder");
    pictures.lift = load_picture("lift");
    pictures.bird = load_picture("bird");
    pictures.man = load_picture("man");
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

void paint_cell(QImage& image, const Pictures& pictures, const Level& level, int column, int row) {
    QPainter painter(&image);
    const QRect rect = cell_rect(column, row);
    if (const QImage* picture = pictures.tile(level.cell(row, column))) {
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
    const float cx = static_cast<float>(start_x) * 19.0f / 156.0f + 1.0f;
    const float cy = static_cast<float>(start_y) * 24.0f / 200.0f + 1.0f;
    return QPoint(static_cast<int>(std::lround(cx * 20.0f - 20.0f)),
                  static_cast<int>(std::lround(cy * 15.0f - 15.0f)));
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
