// Beyond the game's own editor: filling a rectangle or a region of the canvas, and deleting
// and moving levels.
#include "ui/form1.h"

#include "core/numbers.h"
#include "desktop/host.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"

#include <algorithm>

namespace nestwright {

namespace {

// The same bounds and cell mapping as painting by hand (core/grid_geometry.h).
CellPos cell_at(int x, int y) {
    return {column_at(x), row_at(y)};
}

// The pixels of the rectangle of cells between two corners.
QRect cells_area(CellPos a, CellPos b) {
    return cell_rect(std::min(a.column, b.column), std::min(a.row, b.row)) |
           cell_rect(std::max(a.column, b.column), std::max(a.row, b.row));
}

} // namespace

bool Form1::fill_press(Qt::MouseButton button, int x, int y) {
    // A fill whose release never came (the pointer grabbed away) ends with the next press.
    m_fill_press = FillPress::none;
    Picture1->set_preview(QRect());
    const Qt::KeyboardModifiers modifiers = Picture1->press_modifiers() & ~Qt::KeypadModifier;
    const bool rectangle = modifiers == Qt::ShiftModifier;
    const bool flood = modifiers == Qt::ControlModifier;
    if (!rectangle && !flood) {
        return false;
    }
    // Taken even where it does nothing, so that the press paints no cell either.
    if (!set_loaded || !inside_drawing_bounds(x, y)) {
        return true;
    }
    close_stroke();
    m_fill_code = button == Qt::RightButton ? tile::empty : current_tool;
    const CellPos cell = cell_at(x, y);
    if (rectangle) {
        m_fill_press = FillPress::rectangle;
        m_rectangle_from = m_rectangle_to = cell;
        Picture1->set_preview(cells_area(cell, cell));
    } else {
        m_fill_press = FillPress::flood;
        fill_cells(flood_region(m_set.level(current_level), cell), m_fill_code);
    }
    return true;
}

bool Form1::fill_move(int x, int y) {
    if (m_fill_press == FillPress::none) {
        return false;
    }
    // Positions beyond the bounds keep the last corner, as they paint nothing in a drag.
    if (m_fill_press == FillPress::rectangle && set_loaded && inside_drawing_bounds(x, y)) {
        m_rectangle_to = cell_at(x, y);
        Picture1->set_preview(cells_area(m_rectangle_from, m_rectangle_to));
    }
    return true;
}

bool Form1::cancel_rectangle() {
    if (m_fill_press != FillPress::rectangle) {
        return false;
    }
    m_fill_press = FillPress::cancelled;
    Picture1->set_preview(QRect());
    return true;
}

bool Form1::fill_release() {
    const FillPress press = std::exchange(m_fill_press, FillPress::none);
    if (press == FillPress::none) {
        return false;
    }
    if (press == FillPress::rectangle) {
        Picture1->set_preview(QRect());
        // A new set may have come in while the button was held (a drop, say).
        if (set_loaded && current_level <= m_set.level_count()) {
            fill_cells(rectangle_cells(m_rectangle_from, m_rectangle_to), m_fill_code);
        }
    }
    return true;
}

void Form1::fill_cells(const std::vector<CellPos>& cells, TileCode code) {
    StepScope step(*this);
    level_will_change(current_level);
    for (const CellPos& cell : cells) {
        set_cell(m_set, current_level, cell.row, cell.column, code);
        paint_cell(cell.column, cell.row);
    }
}

void Form1::delete_shown_level() {
    if (!set_loaded) {
        return;
    }
    if (m_set.level_count() <= 1) {
        message(QStringLiteral("The only level of a set cannot be deleted"),
                QStringLiteral("Error!"));
        return;
    }
    const QString question = QStringLiteral("Really delete level %1?")
                                 .arg(QString::fromStdString(number_text(current_level)));
    if (!m_host.ask_yes_no(this, question, QStringLiteral("Confirm Delete Level"))) {
        return;
    }
    close_stroke();
    StepScope step(*this);
    level_will_be_deleted(current_level);
    delete_level(m_set, current_level);
    current_level = std::min(current_level, m_set.level_count());
    draw_it();
    fix_man();
}

void Form1::move_shown_level(int places) {
    if (set_loaded) {
        move_level_to(current_level, static_cast<std::int16_t>(current_level + places));
    }
}

void Form1::move_level_to(std::int16_t from, std::int16_t to) {
    if (!set_loaded) {
        return;
    }
    const auto is_level = [this](int number) {
        return number >= 1 && number <= m_set.level_count();
    };
    if (!is_level(from) || !is_level(to) || from == to) {
        m_host.beep(); // the first level up, the last one down
        return;
    }
    close_stroke();
    StepScope step(*this);
    level_will_move(from, to);
    move_level(m_set, from, to);
    current_level = to;
    draw_it();
    fix_man();
}

} // namespace nestwright
