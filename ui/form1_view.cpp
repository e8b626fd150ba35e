// The level view: the full refresh, the sprite overlay, mouse painting and the palette.
#include "ui/form1.h"

#include "core/numbers.h"
#include "desktop/host.h"
#include "drawing/level_drawing.h"
#include "ui/hover_readout.h"
#include "ui/level_canvas.h"
#include "ui/small_widgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace nestwright {

namespace {

// The cells a drag passed over from one pointer position to the next, in the order passed:
// the pixels of the straight line between them (Bresenham's), beyond the first, each taken
// to its cell as a press there would take it, where a press would paint. The cell of the
// second position comes last, also when the pointer stayed in it; the first position's cell
// was painted by its own event.
std::vector<CellPos> cells_passed(QPoint from, QPoint to) {
    std::vector<CellPos> cells;
    const auto cell_of = [](QPoint pixel) {
        return CellPos{column_at(pixel.x()), row_at(pixel.y())};
    };
    // No cell is column 0: a first position beyond the bounds is no cell passed.
    CellPos last = inside_drawing_bounds(from.x(), from.y()) ? cell_of(from) : CellPos{0, 0};
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int step_x = from.x() < to.x() ? 1 : -1;
    const int step_y = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint pixel = from;
    while (pixel != to) {
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            pixel.rx() += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            pixel.ry() += step_y;
        }
        if (!inside_drawing_bounds(pixel.x(), pixel.y())) {
            continue;
        }
        const CellPos cell = cell_of(pixel);
        if (cell != last) {
            cells.push_back(cell);
            last = cell;
        }
    }
    if (inside_drawing_bounds(to.x(), to.y()) && cells.empty()) {
        cells.push_back(cell_of(to)); // every move paints the cell under the pointer
    }
    return cells;
}

} // namespace

void Form1::draw_it() {
    if (m_refresh_depth == kRefreshNesting) {
        m_refresh_again = true; // the deepest running refresh repeats itself once it is done
        return;
    }
    ++m_refresh_depth;
    const bool deepest = m_refresh_depth == kRefreshNesting;
    do {
        if (deepest) {
            m_refresh_again = false;
        }
        draw_once();
    } while (deepest && m_refresh_again);
    --m_refresh_depth;
}

void Form1::pause_for_events() {
    // A handler run here makes its own step: the step being made waits, and is done with
    // as it is if that handler changes something (finish_steps_before).
    m_paused_steps.push_back({std::move(m_step), m_step_depth});
    m_step_depth = 0;
    QCoreApplication::processEvents();
    PausedStep& paused = m_paused_steps.back();
    m_step = std::move(paused.step);
    m_step_depth = paused.depth;
    m_paused_steps.pop_back();
}

void Form1::draw_once() {
    if (!set_loaded) {
        Label1->setText(QString());
        Label2->setText(QString());
        fit_level_labels();
        return;
    }
    refreshing = 1;
    for (const ChickenField& chicken : m_chicken_fields) {
        const ChickenPos& pos = m_set.level(current_level).chickens[chicken.chicken - 1];
        chicken.field->setText(QString::fromStdString(number_text(chicken.is_x ? pos.x : pos.y)));
    }
    Text7->setText(
        QString::fromStdString(number_text(static_cast<int>(m_set.level(current_level).elevator))));
    for (const ChickenField& chicken : m_chicken_fields) {
        if (leading_value(chicken.field->text().toStdString()) == 0) {
            chicken.field->setText(QString());
        }
    }
    refreshing = 0;

    Label1->setText(QString::fromStdString(number_text(static_cast<int>(m_set.level_count()))) +
                    QStringLiteral(" levels"));
    Label2->setText(QStringLiteral("Level ") +
                    QString::fromStdString(number_text(static_cast<int>(current_level))));
    fit_level_labels();

    for (int column = 1; column <= kColumns; ++column) {
        // Every cell of the column as paint_cell paints it: nothing runs between the cells
        // of a column.
        if (current_level >= 1 && current_level <= m_set.level_count()) {
            paint_column(Picture1->image(), Pictures::built_in(), m_set.level(current_level),
                         column);
        }
        // Lets the window stay responsive during the refresh. A handler run here may change
        // the level and run a refresh of its own: this one then goes on, reading each cell
        // from the model as it paints it.
        pause_for_events();
    }
    // The finished grid is shown in one repaint: a repaint of each column in its pause cost
    // more than painting the whole level (docs/performance.md), and a refresh is over long
    // before a column could be seen on its own. A repaint that a handler asks for in a pause (a
    // tick, a drag) shows the columns painted so far.
    Picture1->show_area(Picture1->image().rect());

    for (QWidget* needs_a_set :
         std::initializer_list<QWidget*>{Command8, Command6, Command9, manx, many}) {
        needs_a_set->setEnabled(true);
    }
    emit set_changed();
}

void Form1::paint_cell(int column, int row) {
    // A handler run during a refresh's pause may have replaced the set: paint nothing of a
    // level that is gone.
    if (current_level < 1 || current_level > m_set.level_count()) {
        return;
    }
    nestwright::paint_cell(Picture1->image(), Pictures::built_in(), m_set.level(current_level),
                           column, row);
    Picture1->show_area(cell_rect(column, row));
    emit set_changed();
}

void Form1::extra_blobs() {
    if (!set_loaded) {
        return;
    }
    paint_sprites(Picture1->image(), Pictures::built_in(), m_set.level(current_level));
    Picture1->show_area(Picture1->image().rect());
}

void Form1::Picture1_MouseDown(Qt::MouseButton button, int x, int y) {
    m_stroke_pointer.reset(); // a drag goes on from this press, or from nowhere
    if (set_loaded && inside_drawing_bounds(x, y)) {
        // The keyboard goes on from the cell pressed.
        m_cursor = CellPos{column_at(x), row_at(y)};
        if (Picture1->cursor_shown()) {
            Picture1->set_cursor(cell_rect(m_cursor.column, m_cursor.row));
        }
    }
    if (fill_press(button, x, y)) {
        return;
    }
    if (!set_loaded || !inside_drawing_bounds(x, y)) {
        return;
    }
    const TileCode code = button == Qt::RightButton ? tile::empty : current_tool;
    // The press and the drag that follows it are one step, closed when the button is let go.
    const ChangeRunning running(*this);
    close_stroke();
    open_stroke();
    m_stroke_pointer = QPoint(x, y);
    stroke_will_change();
    set_cell(m_set, current_level, row_at(y), column_at(x), code);
    draw_it();
}

void Form1::Picture1_MouseUp() {
    fill_release();
    close_stroke();
}

void Form1::Picture1_Hover(int x, int y, QPoint global) {
    // The cell a press here would paint; where a press paints nothing, there is no readout.
    if (!set_loaded || !inside_drawing_bounds(x, y)) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(global, hover_readout(m_set.level(current_level), column_at(x), row_at(y)),
                       Picture1);
}

void Form1::press_button(QPushButton* button) {
    // As a click on the button: the focus leaves a text field or the file list first, so
    // that its leave handler runs (the version field takes its value, a widened frame
    // narrows) before the button's handler does.
    const QWidget* focused = focusWidget();
    if (qobject_cast<const QLineEdit*>(focused) || focused == List1) {
        button->setFocus(Qt::ShortcutFocusReason);
    }
    button->click();
}

void Form1::Picture1_Wheel(int notches) {
    // Turned away from the user, the wheel goes back towards level 1, as a list scrolls up.
    if (set_loaded) {
        show_level(static_cast<std::int16_t>(
            std::clamp<int>(current_level - notches, 1, m_set.level_count())));
    }
}

void Form1::Picture1_MouseMove(Qt::MouseButtons buttons, int x, int y) {
    if (buttons != Qt::NoButton && fill_move(x, y)) {
        return;
    }
    if (buttons == Qt::NoButton || !set_loaded) {
        return;
    }
    const QPoint pointer(x, y);
    // A drag whose stroke was ended under it (the level changed, or an undo) goes on as a
    // stroke of its own, from where the pointer is now.
    const std::optional<QPoint> from = m_stroke ? m_stroke_pointer : std::nullopt;
    m_stroke_pointer = pointer;
    const std::vector<CellPos> cells = from ? cells_passed(*from, pointer)
                                       : inside_drawing_bounds(x, y)
                                           ? std::vector<CellPos>{{column_at(x), row_at(y)}}
                                           : std::vector<CellPos>{};
    if (cells.empty()) {
        return;
    }
    const TileCode code = buttons == Qt::RightButton ? tile::empty : current_tool;
    if (!m_stroke) {
        open_stroke(); // so that nothing a drag paints is left out of the history
    }
    stroke_will_change();
    for (const CellPos& cell : cells) {
        set_cell(m_set, current_level, cell.row, cell.column, code);
        paint_cell(cell.column, cell.row);
    }
}

void Form1::show_hidden_notice_once(TileCode code) {
    if (!kTiles[code].needs_notice) {
        return;
    }
    if (!hidden_notice_shown) {
        message(
            QStringLiteral("Hidden Bricks and Solid Ladders can only be used with Hatchrun V1.01+"),
            QStringLiteral("Important:"));
    }
    hidden_notice_shown = true;
}

void Form1::tool_picture_click(const Tool& tool) {
    show_hidden_notice_once(tool.code);
    tool.option->setChecked(true);
    current_tool = tool.code;
}

void Form1::tool_option_click(const Tool& tool) {
    // The notice, if due, came before the button was chosen (its before-choice hook).
    current_tool = tool.code;
}

} // namespace nestwright
