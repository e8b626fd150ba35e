// Undo and redo of the changes the window makes to the set being edited.
#include "form1.h"

#include <QLineEdit>
#include <QUndoStack>

namespace nestwright {

void Form1::begin_step() {
    if (m_step_depth++ > 0 || !set_loaded) {
        return;
    }
    m_step_generation = m_history_generation;
    m_step_level = current_level;
    m_step_before = m_set.level(current_level);
}

void Form1::end_step() {
    if (m_step_depth == 0 || --m_step_depth > 0) {
        return;
    }
    // A new set may have come in meanwhile (a command run during a repaint's pause).
    if (!set_loaded || m_step_generation != m_history_generation ||
        m_step_level > m_set.level_count()) {
        return;
    }
    const Level& after = m_set.level(m_step_level);
    if (after != m_step_before) {
        m_history->push(new LevelEditCommand(*this, m_step_level, m_step_before, after));
    }
}

void Form1::close_stroke() {
    if (m_stroke_open) {
        m_stroke_open = false;
        end_step();
    }
}

void Form1::undo() {
    close_stroke();
    m_history->undo();
}

void Form1::redo() {
    close_stroke();
    m_history->redo();
}

void Form1::clear_history() {
    m_stroke_open = false;
    m_step_depth = 0;
    ++m_history_generation;
    m_history->clear();
}

void Form1::record_version_change(float before, float after) {
    if (before != after) {
        const QString before_text = m_version_text;
        m_version_text = Text2->text();
        m_history->push(new VersionCommand(*this, before, before_text, after, m_version_text));
    }
    m_version_text = Text2->text();
}

void Form1::show_current_level() {
    draw_it();
    fix_man();
}

void Form1::restore_level(std::int16_t number, const Level& level) {
    m_set.level(number) = level;
    current_level = number;
    show_current_level();
}

void Form1::restore_inserted_level(std::int16_t after, bool inserted) {
    if (inserted) {
        insert_level_after(m_set, after);
    } else {
        m_set.levels.erase(m_set.levels.begin() + after);
    }
    current_level = after;
    show_current_level();
}

void Form1::restore_version(float version_x100, const QString& field_text) {
    set_version_x100(m_set, version_x100);
    Text2->setText(field_text);
    m_version_text = field_text;
}

} // namespace nestwright
