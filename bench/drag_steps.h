// The drag that the window benchmarks measure, offscreen and on X11 alike.
#pragma once

#include "core/tiles.h"
#include "ui/form1.h"
#include "ui/level_canvas.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace nestwright::bench {

// A drag over cell (1, 1), alternately painting and erasing it, each step followed by the
// event processing that puts the cell on the screen. It ends on the cell's own wall tile, so
// the level stays full.
inline void drag_over_a_cell(benchmark::State& state, Form1& form) {
    QCoreApplication::processEvents();
    bool erase = false;
    for (auto _ : state) {
        erase = !erase;
        emit form.Picture1->moved(erase ? Qt::RightButton : Qt::LeftButton, 5, 5);
        QCoreApplication::processEvents();
    }
    emit form.Picture1->moved(Qt::LeftButton, 5, 5);
    QCoreApplication::processEvents();
    if (form.level_set().level(1).cell(1, 1) != tile::wall) {
        state.SkipWithError("the drag did not paint the cell");
    }
}

} // namespace nestwright::bench
