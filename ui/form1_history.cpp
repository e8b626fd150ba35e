// Undo and redo of the changes the window makes to the set being edited.
#include "ui/form1.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace nestwright {

Form1::ChangeRunning::ChangeRunning(Form1& form) : m_form(form) {
    ++m_form.m_changes_running;
}

Form1::ChangeRunning::~ChangeRunning() {
    if (--m_form.m_changes_running == 0) {
        m_form.run_waiting_commands();
    }
}

Form1::StepScope::StepScope(Form1& form, bool record) : m_form(form) {
    if (record) {
        m_running.emplace(form);
        m_form.begin_step();
    }
}

Form1::StepScope::~StepScope() {
    if (m_running) {
        m_form.end_step();
    }
}

void Form1::begin_step() {
    if (m_step_depth++ == 0) {
        m_step = std::make_unique<EditStep>(current_view());
    }
}

void Form1::finish_steps_before(const EditStep* recorder) {
    // Only the step that recorded last can hold changes not yet in the history: each one
    // that records ends the others first, so the history keeps the changes in their order.
    for (PausedStep& paused : m_paused_steps) {
        if (paused.step && paused.step.get() != recorder && paused.step->records_changes()) {
            push_step(std::move(paused.step));
            // What its handler changes after the pause is a step of its own.
            paused.step = std::make_unique<EditStep>(current_view());
        }
    }
    if (m_step && m_step.get() != recorder && m_step->records_changes()) {
        push_step(std::move(m_step));
        m_step = std::make_unique<EditStep>(current_view());
    }
    // A drag after this goes on as a stroke of its own.
    if (m_stroke && m_stroke.get() != recorder && m_stroke->records_changes()) {
        close_stroke();
    }
}

EditStep* Form1::recording_step() {
    if (!m_step) {
        return nullptr;
    }
    finish_steps_before(m_step.get());
    return m_step.get();
}

void Form1::level_will_change(std::int16_t number) {
    if (number < 1 || number > m_set.level_count()) {
        return;
    }
    if (EditStep* step = recording_step()) {
        step->level_will_change(m_set, number);
    }
}

void Form1::version_will_change() {
    if (EditStep* step = recording_step()) {
        step->version_will_change(m_set);
    }
}

void Form1::set_will_change() {
    // The first set of a run begins the history: before it there is no set to bring back,
    // and a version typed before it stays, as New File keeps the version.
    if (!set_loaded) {
        m_history->clear();
        return;
    }
    if (EditStep* step = recording_step()) {
        step->set_will_change(m_set);
    }
}

void Form1::level_will_be_inserted(std::int16_t after) {
    if (EditStep* step = recording_step()) {
        step->level_will_be_inserted(m_set, after);
    }
}

void Form1::level_will_be_deleted(std::int16_t number) {
    if (EditStep* step = recording_step()) {
        step->level_will_be_deleted(m_set, number);
    }
}

void Form1::level_will_move(std::int16_t from, std::int16_t to) {
    if (EditStep* step = recording_step()) {
        step->level_will_move(m_set, from, to);
    }
}

void Form1::end_step() {
    if (m_step_depth == 0 || --m_step_depth > 0) {
        return;
    }
    push_step(std::move(m_step));
}

void Form1::push_step(std::unique_ptr<EditStep> step) {
    step->finish(m_set, current_view());
    if (step->changed()) {
        m_history->push(std::move(step));
    }
}

void Form1::open_stroke() {
    m_stroke = std::make_unique<EditStep>(current_view());
}

void Form1::close_stroke() {
    if (m_stroke) {
        push_step(std::move(m_stroke));
    }
}

void Form1::stroke_will_change() {
    if (m_stroke && current_level >= 1 && current_level <= m_set.level_count()) {
        finish_steps_before(m_stroke.get());
        m_stroke->level_will_change(m_set, current_level);
    }
}

void Form1::run_command(std::function<void()> command) {
    if (m_changes_running > 0 || m_running_commands) {
        m_waiting_commands.push_back(std::move(command));
        return;
    }
    command();
}

void Form1::run_waiting_commands() {
    // A command run here that asks to run them (its own change ended) leaves them to this loop.
    if (m_running_commands || m_changes_running > 0) {
        return;
    }
    m_running_commands = true;
    while (!m_waiting_commands.empty()) {
        const std::function<void()> command = std::move(m_waiting_commands.front());
        m_waiting_commands.pop_front();
        command();
    }
    m_running_commands = false;
}

void Form1::undo() {
    run_command([this] {
        close_stroke();
        m_history->undo();
    });
}

void Form1::redo() {
    run_command([this] {
        close_stroke();
        m_history->redo();
    });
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
