/*
 * Builds the text shown for the cell under the pointer, working backwards from where things are
 * drawn to the values that draw them there. The start position is found by trying values against
 * the drawing code's own man_position, then confirmed with man_cell, so the readout agrees with
 * the canvas. If no value fits, the text says so instead of giving numbers.
 */
#include "ui/hover_readout.h"

#include "core/level_lint.h"
#include "drawing/level_drawing.h"

#include <cstdlib>

namespace nestwright {

namespace {

// The value in 0..limit whose drawn coordinate lies nearest to `target`.
int nearest_value(int limit, int target, int (*drawn)(int)) {
    int best = 0;
    for (int value = 0; value <= limit; ++value) {
        // Strictly nearer, so on a tie the smaller value stays.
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

std::optional<QPoint> start_position_for_cell(int column, int row) {
    const QRect cell = cell_rect(column, row);
    const int start_x = nearest_value(kLargestStartX, cell.left(), drawn_x);
    // The lowest drawing whose feet (the figure's bottom pixel row) are not below the cell's.
    const int highest_top = cell.bottom() + 1 - kFigureHeight;
    int start_y = 0;
    // Testing the next value before taking it keeps start_y within the limit. It stays 0 even if
    // that drawing is already too low, which the check below catches.
    while (start_y < kLargestStartY && drawn_y(start_y + 1) <= highest_top) {
        ++start_y;
    }
    const auto x = static_cast<std::int16_t>(start_x);
    const auto y = static_cast<std::int16_t>(start_y);
    if (man_cell(x, y) != GridCell{column, row}) {
        return std::nullopt;
    }
    return QPoint(start_x, start_y);
}

QString hover_readout(const Level& level, int column, int row) {
    const TileCode code = level.cell(row, column);
    const TileKind* kind = tile_kind(code);
    const QString tile =
        kind ? QString::fromLatin1(kind->name) : QStringLiteral("code %1 (not drawn)").arg(code);
    const std::optional<QPoint> start = start_position_for_cell(column, row);
    const QString start_text =
        start ? QStringLiteral("Start X %1, Y %2").arg(start->x()).arg(start->y())
              : QStringLiteral("Start: no values put the man's feet in row %1").arg(row);
    // Each arg() fills the lowest marker left, so the calls must follow the numbering; %1 takes
    // the column twice. Chicken Y counts from the bottom: row kRows gives 1.
    return QStringLiteral("Column %1, row %2: %3\nChicken X %1, Y %4\n%5")
        .arg(column)
        .arg(row)
        .arg(tile)
        .arg(kRows + 1 - row)
        .arg(start_text);
}

} // namespace nestwright
