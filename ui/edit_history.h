// The undo history of the set being edited: one command class per kind of change.
#pragma once

#include "level_set.h"

#include <QString>
#include <QUndoCommand>

namespace nestwright {

// What the history asks of the window: put a state back and show where it changed.
class HistoryTarget {
  public:
    virtual ~HistoryTarget() = default;
    virtual void restore_level(std::int16_t number, const Level& level) = 0;
    virtual void restore_inserted_level(std::int16_t after, bool inserted) = 0;
    virtual void restore_version(float version_x100, const QString& field_text) = 0;
};

// A change within one level: a stroke of painting, a typed position, a paste.
class LevelEditCommand final : public QUndoCommand {
  public:
    LevelEditCommand(HistoryTarget& target, std::int16_t number, Level before, Level after);
    void undo() override;
    void redo() override;

  private:
    HistoryTarget& m_target;
    std::int16_t m_number;
    Level m_before;
    Level m_after;
    bool m_done = true; // the change is already made when the command is pushed
};

// A fresh level inserted after level `after`.
class InsertLevelCommand final : public QUndoCommand {
  public:
    InsertLevelCommand(HistoryTarget& target, std::int16_t after);
    void undo() override;
    void redo() override;

  private:
    HistoryTarget& m_target;
    std::int16_t m_after;
    bool m_done = true;
};

// The set's version, with the text the version field showed for it.
class VersionCommand final : public QUndoCommand {
  public:
    VersionCommand(HistoryTarget& target, float before, QString before_text, float after,
                   QString after_text);
    void undo() override;
    void redo() override;

  private:
    HistoryTarget& m_target;
    float m_before;
    QString m_before_text;
    float m_after;
    QString m_after_text;
    bool m_done = true;
};

} // namespace nestwright
