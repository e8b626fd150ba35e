#include "hover_readout.h"

#include "level_drawing.h"

#include <cstdlib>

namespace nestwright {

namespace {

const char* tile_name(TileCode code) {
    switch (code) {
    case tile::empty:
        return "empty";
    case tile::wall:
        return "wall";
    case tile::ladder:
        return "ladder";
    case tile::egg:
        return "egg";
    case tile::seed:
        return "seed";
    case tile::hwall:
        return "hidden brick";
    case tile::sladder:
        return "solid ladder";
    default:
        return nullptr;
    }
}

// The value in 0..limit whose drawn coordinate lies nearest to `target`.
int nearest_value(int limit, int target, int (*drawn)(int)) {
    int best = 0;
    for (int value = 0; value <= limit; ++value) {
        if (std::abs(drawn(value) - target) < std::abs(drawn(best) - target)) {
            best = value;
        }
    }
    return best;
}

int drawn_x(int start_x) {
    return man_position(static_cast<std::int16_t>(start_x), 0).x();
}
int drawn_y(int start_y) {
    return man_position(0, static_cast<std::int16_t>(start_y)).y();
}

} // namespace

QPoint start_position_for_cell(int column, int row) {
    const QPoint cell = cell_rect(column, row).topLeft();
    return QPoint(nearest_value(156, cell.x(), drawn_x), nearest_value(216, cell.y(), drawn_y));
}

QString hover_readout(const Level& level, int column, int row) {
    const TileCode code = level.cell(row, column);
    const char* name = tile_name(code);
    const QString tile =
        name ? QString::fromLatin1(name) : QStringLiteral("code %1 (not drawn)").arg(code);
    const QPoint start = start_position_for_cell(column, row);
    return QStringLiteral("Column %1, row %2: %3\nChicken X %1, Y %4\nStart X %5, Y %6")
        .arg(column)
        .arg(row)
        .arg(tile)
        .arg(kRows + 1 - row)
        .arg(start.x())
        .arg(start.y());
}

} // namespace nestwright
