// The canvas's hover readout: what lies under the pointer and what to type to put an
// object there.
#pragma once

#include "level_set.h"

#include <QPoint>
#include <QString>

namespace nestwright {

// The start position values whose man is drawn nearest to the top-left of a cell, within
// the ranges the start position fields accept.
QPoint start_position_for_cell(int column, int row);

// The readout for the cell under the pointer: its column and row, its tile, and the chicken
// and start position values that put an object there.
QString hover_readout(const Level& level, int column, int row);

} // namespace nestwright
