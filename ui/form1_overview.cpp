// The level overview beside the main window: opening it, and what it asks of the window.
#include "ui/form1.h"

#include "ui/level_overview.h"

#include <QGuiApplication>
#include <QScreen>

namespace nestwright {

// The overview window is built and wired on the first call only and reused after that, so
// reopening it never connects a handler twice.
void Form1::open_level_overview() {
    const bool first_time = !m_overview;
    if (first_time) {
        m_overview = new LevelOverview(m_set, this);
        connect(m_overview, &LevelOverview::level_chosen, this,
                [this](int number) { show_level(static_cast<std::int16_t>(number)); });
        // A drop ends in move_level_to, which beeps if both numbers are equal or one is out of
        // range. Otherwise the moved level becomes the shown one: dragging 5 to 2 leaves level 2
        // current.
        connect(m_overview, &LevelOverview::level_dragged, this, [this](int from, int to) {
            move_level_to(static_cast<std::int16_t>(from), static_cast<std::int16_t>(to));
        });
        connect(m_overview, &LevelOverview::insert_levels_requested, this, [this](int after) {
            run_command(
                [this, after] { insert_levels_from_file(static_cast<std::int16_t>(after)); });
        });
        connect(m_overview, &LevelOverview::save_levels_requested, this,
                [this](const QList<int>& numbers) {
                    run_command([this, numbers] {
                        save_levels_as(std::vector<int>(numbers.begin(), numbers.end()));
                    });
                });
        // draw_once and paint_cell emit set_changed, so follow runs even for single painted cells
        // during a drag. Passing m_overview as context ends the connection with that object.
        connect(this, &Form1::set_changed, m_overview,
                [this] { m_overview->follow(current_level, set_loaded); });
        // The signal reports later changes only, so the present state is handed over here.
        m_overview->follow(current_level, set_loaded);
    }
    m_overview->show();
    if (first_time) {
        // Placed once shown, when its frame is known; later it stays where the user left it.
        const QScreen* shown_on = screen();
        m_overview->move(place_beside(frameGeometry(), m_overview->frameGeometry().width(),
                                      shown_on ? shown_on->availableGeometry() : QRect()));
    }
    m_overview->raise();
    m_overview->activateWindow();
}

void Form1::close_level_overview() {
    if (m_overview) {
        m_overview->close();
    }
}

void Form1::show_level(std::int16_t number) {
    // Level numbers start at 1; others are ignored silently, without a beep.
    if (!set_loaded || number < 1 || number > m_set.level_count()) {
        return;
    }
    current_level = number;
    show_current_level();
}

} // namespace nestwright
