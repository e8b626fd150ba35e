// The window's keys: one table that the key handling, the shortcuts and the About box are
// made from, and keyboard painting on the level.
#include "ui/form1.h"

#include "drawing/level_drawing.h"
#include "ui/hover_readout.h"
#include "ui/level_canvas.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <optional>

namespace nestwright {

const std::vector<Form1::WindowKey>& Form1::window_keys() {
    using R = KeyReach;
    static const std::vector<WindowKey> keys = {
        {{Qt::Key_PageUp},
         R::outside_typing,
         true,
         [](Form1& f) { f.Command2_Click(); },
         "Page Up, Page Down: previous and next level"},
        {{Qt::Key_PageDown},
         R::outside_typing,
         true,
         [](Form1& f) { f.Command4_Click(); },
         nullptr},
        {{Qt::Key_Home},
         R::outside_typing,
         true,
         [](Form1& f) { f.show_level(1); },
         "Home, End: first and last level"},
        {{Qt::Key_End},
         R::outside_typing,
         true,
         [](Form1& f) { f.show_level(f.m_set.level_count()); },
         nullptr},
        // The tools are in palette order, which is the order of their keys.
        {{Qt::Key_1},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[0]); },
         "1 to 6: wall, egg, seed, ladder, hidden brick, solid ladder"},
        {{Qt::Key_2},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[1]); },
         nullptr},
        {{Qt::Key_3},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[2]); },
         nullptr},
        {{Qt::Key_4},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[3]); },
         nullptr},
        {{Qt::Key_5},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[4]); },
         nullptr},
        {{Qt::Key_6},
         R::outside_typing,
         true,
         [](Form1& f) { f.tool_picture_click(f.m_tools[5]); },
         nullptr},
        // Nothing while Copy Level or Paste Level cannot be pressed.
        {{Qt::CTRL | Qt::Key_C},
         R::outside_typing,
         true,
         [](Form1& f) { f.Command6->click(); },
         "Ctrl+C, Ctrl+V: copy the level, paste over the level"},
        {{Qt::CTRL | Qt::Key_V},
         R::outside_typing,
         true,
         [](Form1& f) { f.Command7->click(); },
         nullptr},
        {{Qt::Key_G},
         R::outside_typing,
         true,
         [](Form1& f) { f.Picture1->set_grid_shown(!f.Picture1->grid_shown()); },
         "G: show or hide the grid"},
        {{Qt::CTRL | Qt::Key_Delete},
         R::outside_typing,
         true,
         [](Form1& f) { f.delete_shown_level(); },
         "Ctrl+Delete: delete the level"},
        {{Qt::ALT | Qt::Key_Up},
         R::outside_typing,
         true,
         [](Form1& f) { f.move_shown_level(-1); },
         "Alt+Up, Alt+Down: move the level one place earlier or later"},
        {{Qt::ALT | Qt::Key_Down},
         R::outside_typing,
         true,
         [](Form1& f) { f.move_shown_level(+1); },
         nullptr},
        {{Qt::Key_Escape},
         R::rectangle,
         true,
         [](Form1& f) { f.cancel_rectangle(); },
         "Shift+drag: fill a rectangle (right button: erase it; Esc: cancel it)"},

        {{Qt::Key_Up},
         R::level,
         true,
         [](Form1& f) { f.move_cursor(0, -1, false); },
         "Arrow keys: move the cell cursor (a dotted outline) and show its cell's readout"},
        {{Qt::Key_Down}, R::level, true, [](Form1& f) { f.move_cursor(0, +1, false); }, nullptr},
        {{Qt::Key_Left}, R::level, true, [](Form1& f) { f.move_cursor(-1, 0, false); }, nullptr},
        {{Qt::Key_Right}, R::level, true, [](Form1& f) { f.move_cursor(+1, 0, false); }, nullptr},
        {{Qt::SHIFT | Qt::Key_Up},
         R::level,
         true,
         [](Form1& f) { f.move_cursor(0, -1, true); },
         "Shift+arrow keys: paint the tool into the cell left and the cell entered"},
        {{Qt::SHIFT | Qt::Key_Down},
         R::level,
         true,
         [](Form1& f) { f.move_cursor(0, +1, true); },
         nullptr},
        {{Qt::SHIFT | Qt::Key_Left},
         R::level,
         true,
         [](Form1& f) { f.move_cursor(-1, 0, true); },
         nullptr},
        {{Qt::SHIFT | Qt::Key_Right},
         R::level,
         true,
         [](Form1& f) { f.move_cursor(+1, 0, true); },
         nullptr},
        {{Qt::Key_Space},
         R::level,
         true,
         [](Form1& f) { f.paint_at_cursor(f.current_tool); },
         "Space: paint the tool into the cursor's cell; Delete: empty it"},
        {{Qt::Key_Delete},
         R::level,
         true,
         [](Form1& f) { f.paint_at_cursor(tile::empty); },
         nullptr},

        // Taken now and done once a change that is running has ended, as the keys above.
        {{Qt::CTRL | Qt::Key_S},
         R::anywhere,
         true,
         [](Form1& f) { f.press_button(f.Command3); },
         "Anywhere: Ctrl+S save the file; F1 this box",
         "Save File"},
        {{Qt::Key_F1}, R::anywhere, false, [](Form1& f) { f.Image1_Click(); }, nullptr, "About"},
        // Undo and redo wait for a running change of their own accord.
        {{Qt::CTRL | Qt::Key_Z},
         R::anywhere,
         false,
         [](Form1& f) { f.undo(); },
         "Anywhere: Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo; in a text field they first undo "
         "and redo its typing",
         "Undo"},
        {{Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
         R::anywhere,
         false,
         [](Form1& f) { f.redo(); },
         nullptr,
         "Redo"},
        {{Qt::Key_F2, Qt::CTRL | Qt::Key_L},
         R::anywhere,
         false,
         [](Form1& f) { f.open_level_overview(); },
         "Anywhere: F2 or Ctrl+L the level overview; click a level to show it, drag it to move "
         "it",
         "Level Overview"},
        // Each presses the button under it: Load File for the file list, Save File for its name.
        {{Qt::Key_Return, Qt::Key_Enter},
         R::file_list,
         false,
         [](Form1& f) { f.press_button(f.Command1); },
         "In the file list, Enter or a double-click: load the file; in the save name field, "
         "Enter: save"},
        {{Qt::Key_Return, Qt::Key_Enter},
         R::save_name,
         false,
         [](Form1& f) { f.press_button(f.Command3); },
         nullptr},
    };
    return keys;
}

namespace {

// The line that heads the keys of a reach, where it has one; the others say in their lines.
const char* reach_heading(Form1::KeyReach reach) {
    switch (reach) {
    case Form1::KeyReach::outside_typing:
        return "Keys, while the focus is not in a text field or the file list:";
    case Form1::KeyReach::level:
        return "Keys, while the level has the focus (click it, or Tab to it):";
    default:
        return nullptr;
    }
}

// What the mouse does beyond painting, after the keys.
constexpr const char* kMouseLines[] = {
    "Ctrl+click: fill the area of the clicked tile (right button: erase it)",
    "The mouse wheel over the level: previous and next level",
    "New File and Load File can be undone too.",
};

} // namespace

QString Form1::about_keys_text() {
    QStringList lines;
    std::optional<KeyReach> last_reach;
    for (const WindowKey& key : window_keys()) {
        if (key.reach != last_reach && reach_heading(key.reach)) {
            lines.append(QLatin1String(reach_heading(key.reach)));
        }
        last_reach = key.reach;
        if (key.about) {
            lines.append(QLatin1String(key.about));
        }
    }
    for (const char* line : kMouseLines) {
        lines.append(QLatin1String(line));
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool Form1::key_reaches(KeyReach reach) const {
    const QWidget* focused = focusWidget();
    // A text field and the file list use such keys themselves.
    const bool typing = qobject_cast<const QLineEdit*>(focused) || focused == List1;
    switch (reach) {
    case KeyReach::outside_typing:
        return !typing;
    case KeyReach::rectangle:
        return !typing && m_fill_press == FillPress::rectangle;
    case KeyReach::level:
        return focused == Picture1;
    case KeyReach::file_list:
        return focused == List1;
    case KeyReach::save_name:
        return focused == Text3;
    case KeyReach::anywhere:
        return false; // the shortcuts took them before
    }
    return false;
}

bool Form1::window_key(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(event.key()));
    for (const WindowKey& row : window_keys()) {
        // Shift may still be held from the press that began the rectangle.
        const auto same_key = [&row, pressed](QKeyCombination key) {
            return row.reach == KeyReach::rectangle ? key.key() == pressed.key() : key == pressed;
        };
        if (std::none_of(row.keys.begin(), row.keys.end(), same_key) || !key_reaches(row.reach)) {
            continue;
        }
        if (row.queued) {
            // A key that comes while a change is running is taken now and done after it.
            run_command([this, handler = row.handler] { handler(*this); });
        } else {
            row.handler(*this);
        }
        return true;
    }
    return false;
}

void Form1::add_key_actions() {
    // Wherever the focus is: a text field and the file list have no use for these keys, but
    // for Ctrl+Z and Ctrl+Y, which a field takes while it has typing of its own to undo
    // (eventFilter).
    for (const WindowKey& row : window_keys()) {
        if (row.reach != KeyReach::anywhere) {
            continue;
        }
        auto* action = new QAction(QLatin1String(row.action), this);
        QList<QKeySequence> shortcuts;
        for (const QKeyCombination key : row.keys) {
            shortcuts.append(QKeySequence(key));
        }
        action->setShortcuts(shortcuts);
        connect(action, &QAction::triggered, this, [this, &row] {
            if (row.queued) {
                run_command([this, &row] { row.handler(*this); });
            } else {
                row.handler(*this);
            }
        });
        addAction(action);
    }
}

void Form1::move_cursor(int columns, int rows, bool painting) {
    if (!set_loaded) {
        return;
    }
    const CellPos from = m_cursor;
    m_cursor = CellPos{std::clamp(from.column + columns, 1, kColumns),
                       std::clamp(from.row + rows, 1, kRows)};
    if (painting) {
        close_stroke();
        fill_cells(from == m_cursor ? std::vector{from} : std::vector{from, m_cursor},
                   current_tool);
    }
    show_cursor();
}

void Form1::paint_at_cursor(TileCode code) {
    if (!set_loaded) {
        return;
    }
    close_stroke();
    fill_cells({m_cursor}, code);
    show_cursor();
}

void Form1::show_cursor() {
    const QRect cell = cell_rect(m_cursor.column, m_cursor.row);
    Picture1->set_cursor(cell);
    // The readout stands below the cell, where the pointer's would.
    const QPoint below = cell.bottomLeft() + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder + 1);
    QToolTip::showText(Picture1->mapToGlobal(below),
                       hover_readout(m_set.level(current_level), m_cursor.column, m_cursor.row),
                       Picture1);
}

} // namespace nestwright
