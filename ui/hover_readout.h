// The canvas's hover readout: what lies under the pointer and what to type to put an
// object there.
#pragma once

#include "core/level_set.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace nestwright {

// The start position values, within the ranges the start position fields accept, that put the
// man's feet on a cell as a hen's are put: the figure drawn in the cell's column and in the
// cell and the one above it, standing on the cell's bottom edge (never below it). None for
// row 1, where no value accepted reaches: start 0 already stands in row 2.
std::optional<QPoint> start_position_for_cell(int column, int row);

// The readout for the cell under the pointer: its column and row, its tile, and the chicken
// and start position values that put an object there.
QString hover_readout(const Level& level, int column, int row);

} // namespace nestwright
