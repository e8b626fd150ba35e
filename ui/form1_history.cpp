// Undo and redo of the changes the window makes to the set being edited.
#include "ui/form1.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace nestwright {

void Form1::begin_step() {
    if (m_step_depth++ == 0) {
        m_step = std::make_unique<EditStep>(current_view());
    }
}

void Form1::level_will_change(std::int16_t number) {
    if (m_step && number >= 1 && number <= m_set.level_count()) {
        m_step->level_will_change(m_set, number);
    }
}

void Form1::version_will_change() {
    if (m_step) {
        m_step->version_will_change(m_set);
    }
}

void Form1::set_will_change() {
    // The first set of a run begins the history: before it there is no set to bring back,
    // and a version typed before it stays, as New File keeps the version.
    if (!set_loaded) {
        m_history->clear();
        return;
    }
    if (m_step) {
        m_step->set_will_change(m_set);
    }
}

void Form1::level_will_be_inserted(std::int16_t after) {
    if (m_step) {
        m_step->level_will_be_inserted(m_set, after);
    }
}

void Form1::level_will_be_deleted(std::int16_t number) {
    if (m_step) {
        m_step->level_will_be_deleted(m_set, number);
    }
}

void Form1::level_will_move(std::int16_t from, std::int16_t to) {
    if (m_step) {
        m_step->level_will_move(m_set, from, to);
    }
}

void Form1::end_step() {
    if (m_step_depth == 0 || --m_step_depth > 0) {
        return;
    }
    std::unique_ptr<EditStep> step = std::move(m_step);
    step->finish(m_set, current_view());
    if (step->changed()) {
        m_history->push(std::move(step));
    }
}

void Form1::open_stroke() {
    begin_step();
    m_stroke_open = true;
}

void Form1::close_stroke() {
    if (m_stroke_open) {
        m_stroke_open = false;
        end_step();
    }
}

void Form1::undo() {
    close_stroke();
    // A handler that is still making its change (a repaint lets events run) ends its step
    // itself; undoing under it would mix the two.
    if (m_step_depth == 0) {
        m_history->undo();
    }
}

void Form1::redo() {
    close_stroke();
    if (m_step_depth == 0) {
        m_history->redo();
    }
}

WindowView Form1::current_view() const {
    return {current_level, set_loaded, m_version_text, manx->text(), many->text()};
}

void Form1::put_back(EditStep& step, bool undone) {
    if (undone) {
        step.undo(m_set);
    } else {
        step.redo(m_set);
    }
    // A copy: the step may be dropped by a change made while the view is shown.
    const WindowView view = undone ? step.view_before() : step.view_after();
    show_view(view);
}

void Form1::show_view(const WindowView& view) {
    current_level = view.current_level;
    set_loaded = view.set_loaded;
    Text2->setText(view.version_text);
    m_version_text = view.version_text;
    if (!set_loaded) {
        return; // a version typed before the first set: nothing else is shown
    }
    {
        // fix_man then leaves a 0 shown as it was, or empties the field as it did then.
        const QSignalBlocker blocked_x(manx);
        const QSignalBlocker blocked_y(many);
        manx->setText(view.start_x_text);
        many->setText(view.start_y_text);
    }
    Timer1->start();
    show_current_level();
}

void Form1::show_current_level() {
    close_stroke();
    draw_it();
    fix_man();
}

} // namespace nestwright
