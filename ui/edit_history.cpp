#include "edit_history.h"

namespace nestwright {

LevelEditCommand::LevelEditCommand(HistoryTarget& target, std::int16_t number, Level before,
                                   Level after)
    : m_target(target), m_number(number), m_before(std::move(before)), m_after(std::move(after)) {}

void LevelEditCommand::undo() {
    m_target.restore_level(m_number, m_before);
    m_done = false;
}

void LevelEditCommand::redo() {
    // QUndoStack::push runs redo at once, for a change the window has made already.
    if (!m_done) {
        m_target.restore_level(m_number, m_after);
    }
    m_done = true;
}

InsertLevelCommand::InsertLevelCommand(HistoryTarget& target, std::int16_t after)
    : m_target(target), m_after(after) {}

void InsertLevelCommand::undo() {
    m_target.restore_inserted_level(m_after, false);
    m_done = false;
}

void InsertLevelCommand::redo() {
    if (!m_done) {
        m_target.restore_inserted_level(m_after, true);
    }
    m_done = true;
}

VersionCommand::VersionCommand(HistoryTarget& target, float before, QString before_text,
                               float after, QString after_text)
    : m_target(target), m_before(before), m_before_text(std::move(before_text)), m_after(after),
      m_after_text(std::move(after_text)) {}

void VersionCommand::undo() {
    m_target.restore_version(m_before, m_before_text);
    m_done = false;
}

void VersionCommand::redo() {
    if (!m_done) {
        m_target.restore_version(m_after, m_after_text);
    }
    m_done = true;
}

} // namespace nestwright
