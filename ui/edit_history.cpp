#include "ui/edit_history.h"

#include "core/level_edits.h"

#include <algorithm>

namespace nestwright {

namespace {
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;
} // namespace

template <typename Kind> bool EditStep::has_open() const {
    return std::any_of(open_changes(), m_changes.cend(),
                       [](const Change& change) { return std::holds_alternative<Kind>(change); });
}

std::vector<EditStep::Change>::const_iterator EditStep::open_changes() const {
    return m_changes.begin() + static_cast<std::ptrdiff_t>(m_open_from);
}

void EditStep::level_will_change(const LevelSet& set, std::int16_t number) {
    // A whole set recorded since the last structural change holds this level already.
    if (has_open<SetChange>()) {
        return;
    }
    const bool recorded = std::any_of(open_changes(), m_changes.cend(), [number](const Change& c) {
        const auto* level = std::get_if<LevelChange>(&c);
        return level && level->number == number;
    });
    if (recorded) {
        return;
    }
    m_changes.emplace_back(LevelChange{number, set.level(number), {}});
}

void EditStep::version_will_change(const LevelSet& set) {
    if (has_open<SetChange>() || has_open<VersionChange>()) {
        return;
    }
    m_changes.emplace_back(VersionChange{set.version_x100, set.version_x100});
}

void EditStep::set_will_change(const LevelSet& set) {
    if (has_open<SetChange>()) {
        return;
    }
    seal(set);
    m_changes.emplace_back(SetChange{set, {}});
}

void EditStep::level_will_be_inserted(const LevelSet& set, std::int16_t after) {
    seal(set);
    m_changes.emplace_back(InsertChange{after});
    m_open_from = m_changes.size();
}

void EditStep::level_will_be_deleted(const LevelSet& set, std::int16_t number) {
    seal(set);
    m_changes.emplace_back(DeleteChange{number, set.level(number)});
    m_open_from = m_changes.size();
}

void EditStep::level_will_move(const LevelSet& set, std::int16_t from, std::int16_t to) {
    seal(set);
    m_changes.emplace_back(MoveChange{from, to});
    m_open_from = m_changes.size();
}

void EditStep::seal(const LevelSet& set) {
    for (auto it = m_changes.begin() + static_cast<std::ptrdiff_t>(m_open_from);
         it != m_changes.end(); ++it) {
        std::visit(Overloaded{
                       [&set](LevelChange& change) { change.after = set.level(change.number); },
                       [](InsertChange&) {},
                       [](DeleteChange&) {},
                       [](MoveChange&) {},
                       [&set](VersionChange& change) { change.after = set.version_x100; },
                       [&set](SetChange& change) { change.after = set; },
                   },
                   *it);
    }
    m_open_from = m_changes.size();
}

void EditStep::finish(const LevelSet& set, WindowView after) {
    seal(set);
    m_after = std::move(after);
}

bool EditStep::changed() const {
    bool replaced_set = false;
    for (const Change& change : m_changes) {
        const bool differs =
            std::visit(Overloaded{
                           [](const LevelChange& c) { return c.before != c.after; },
                           [](const InsertChange&) { return true; },
                           [](const DeleteChange&) { return true; },
                           [](const MoveChange&) { return true; },
                           [](const VersionChange& c) { return c.before != c.after; },
                           [&replaced_set](const SetChange& c) {
                               replaced_set = true;
                               return c.before != c.after;
                           },
                       },
                       change);
        if (differs) {
            return true;
        }
    }
    // A set loaded anew, equal to the one it replaced, still shows another level or field.
    return replaced_set && (m_before.current_level != m_after.current_level ||
                            m_before.set_loaded != m_after.set_loaded ||
                            m_before.version_text != m_after.version_text);
}

std::size_t EditStep::bytes() const {
    std::size_t bytes = sizeof(EditStep);
    for (const Change& change : m_changes) {
        bytes += sizeof(Change);
        if (const auto* set = std::get_if<SetChange>(&change)) {
            bytes += (set->before.levels.size() + set->after.levels.size()) * sizeof(Level);
        }
    }
    return bytes;
}

void EditStep::undo(LevelSet& set) const {
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        std::visit(
            Overloaded{
                [&set](const LevelChange& c) { set.level(c.number) = c.before; },
                [&set](const InsertChange& c) { set.levels.erase(set.levels.begin() + c.after); },
                [&set](const DeleteChange& c) { restore_level_at(set, c.number, c.deleted); },
                [&set](const MoveChange& c) { move_level(set, c.to, c.from); },
                [&set](const VersionChange& c) { set_version_x100(set, c.before); },
                [&set](const SetChange& c) { set = c.before; },
            },
            *it);
    }
}

void EditStep::redo(LevelSet& set) const {
    for (const Change& change : m_changes) {
        std::visit(Overloaded{
                       [&set](const LevelChange& c) { set.level(c.number) = c.after; },
                       [&set](const InsertChange& c) { insert_level_after(set, c.after); },
                       [&set](const DeleteChange& c) { delete_level(set, c.number); },
                       [&set](const MoveChange& c) { move_level(set, c.from, c.to); },
                       [&set](const VersionChange& c) { set_version_x100(set, c.after); },
                       [&set](const SetChange& c) { set = c.after; },
                   },
                   change);
    }
}

void EditHistory::push(std::unique_ptr<EditStep> step) {
    while (count() > m_index) {
        m_bytes -= m_steps.back()->bytes();
        m_steps.pop_back();
    }
    m_bytes += step->bytes();
    m_steps.push_back(std::move(step));
    ++m_index;
    drop_oldest_over_limits();
}

void EditHistory::undo() {
    if (m_index == 0) {
        return;
    }
    // The index moves first: a change made while the window shows the result (a repaint
    // lets events run) then begins its step after this one.
    const EditStep& step = *m_steps[static_cast<std::size_t>(--m_index)];
    m_target.put_back(step, true);
}

void EditHistory::redo() {
    if (m_index == count()) {
        return;
    }
    const EditStep& step = *m_steps[static_cast<std::size_t>(m_index++)];
    m_target.put_back(step, false);
}

void EditHistory::clear() {
    m_steps.clear();
    m_index = 0;
    m_bytes = 0;
}

void EditHistory::set_byte_budget(std::size_t bytes) {
    m_byte_budget = bytes;
    drop_oldest_over_limits();
}

void EditHistory::drop_oldest_over_limits() {
    // Only a step that is done can go: the steps undone build on it.
    while (count() > 1 && m_index > 0 && (count() > kStepLimit || m_bytes > m_byte_budget)) {
        m_bytes -= m_steps.front()->bytes();
        m_steps.pop_front();
        --m_index;
    }
}

} // namespace nestwright
