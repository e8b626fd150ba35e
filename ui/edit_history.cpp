/*
 * Records what an action is about to overwrite and swaps it back in on undo and redo. The caller
 * announces each change before making it, so the recorders still see the old state, then calls
 * finish, which settles whether anything differs. Structural changes and set replacements first
 * seal what was recorded earlier, because level numbers may mean something else afterwards.
 * EditHistory keeps the pushed steps in a deque, with m_index parting those done from those
 * undone, and leaves applying a step to its target.
 */
#include "ui/edit_history.h"

#include "core/level_edits.h"

#include <algorithm>
#include <utility>

namespace nestwright {

namespace {
// Gathers the call operators of several lambdas, so that std::visit picks one by the type held; a
// kind of change without a handler stops the build.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;
} // namespace

template <typename Kind> bool EditStep::has_open() const {
    return std::any_of(open_changes(), m_changes.cend(),
                       [](const Change& change) { return std::holds_alternative<Kind>(change); });
}

// Right after a structural change m_open_from equals the size, so the range is empty and has_open
// is false for every kind.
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
    m_changes.emplace_back(LevelChange{number, set.level(number)});
}

void EditStep::version_will_change(const LevelSet& set) {
    if (has_open<SetChange>() || has_open<VersionChange>()) {
        return;
    }
    m_changes.emplace_back(VersionChange{set.version_x100});
}

void EditStep::set_will_change(LevelSet& set) {
    if (has_open<SetChange>()) {
        return;
    }
    // Sealing comes before the exchange, while the set still holds the levels that the earlier
    // changes are compared with.
    seal(set);
    LevelSet replaced = std::exchange(set, LevelSet{});
    set.version_x100 = replaced.version_x100; // New File keeps the version
    // This change stays unsealed, so level and version edits that follow directly are not
    // recorded: the kept set already holds what they overwrite.
    m_changes.emplace_back(SetChange{std::move(replaced)});
    m_replaced_set = true;
}

void EditStep::level_will_be_inserted(const LevelSet& set, std::int16_t after) {
    // Inserting after level 3 gives number 4, and after 0 gives number 1, the front. Nothing is
    // kept yet; undo copies the level out before erasing it.
    add_structural(set, SlotChange{static_cast<std::int16_t>(after + 1), false, {}});
}

void EditStep::level_will_be_deleted(const LevelSet& set, std::int16_t number) {
    add_structural(set, SlotChange{number, true, set.level(number)});
}

void EditStep::level_will_move(const LevelSet& set, std::int16_t from, std::int16_t to) {
    add_structural(set, MoveChange{to, from}); // the move that puts it back
}

void EditStep::add_structural(const LevelSet& set, Change change) {
    seal(set);
    m_changes.push_back(std::move(change));
    m_open_from = m_changes.size();
    m_changed = true;
}

// Compares kept states with the present ones, so a tile painted and painted back counts as no
// change. The loop stops at the first difference, since m_changed never returns to false. It must
// run before level numbers shift, or level(c.number) would read another level.
void EditStep::seal(const LevelSet& set) {
    for (auto it = open_changes(); it != m_changes.cend() && !m_changed; ++it) {
        m_changed =
            std::visit(Overloaded{
                           [&set](const LevelChange& c) { return c.kept != set.level(c.number); },
                           [](const SlotChange&) { return true; },
                           [](const MoveChange&) { return true; },
                           [&set](const VersionChange& c) { return c.kept != set.version_x100; },
                           [&set](const SetChange& c) { return c.kept != set; },
                       },
                       *it);
    }
    m_open_from = m_changes.size();
}

// A differing view counts only when the step replaced the set; going to another level is no change
// by itself.
void EditStep::finish(const LevelSet& set, WindowView after) {
    seal(set);
    m_after = std::move(after);
    // A set loaded anew, equal to the one it replaced, still shows another level or field.
    m_changed = m_changed || (m_replaced_set && (m_before.current_level != m_after.current_level ||
                                                 m_before.set_loaded != m_after.set_loaded ||
                                                 m_before.version_text != m_after.version_text));
}

std::size_t EditStep::bytes() const {
    std::size_t bytes = sizeof(EditStep) + m_changes.capacity() * sizeof(Change);
    for (const Change& change : m_changes) {
        if (const auto* set = std::get_if<SetChange>(&change)) {
            bytes += set->kept.levels.capacity() * sizeof(Level);
        }
    }
    return bytes;
}

void EditStep::swap_with(LevelSet& set, Change& change) {
    std::visit(Overloaded{
                   [&set](LevelChange& c) { std::swap(set.level(c.number), c.kept); },
                   [&set](SlotChange& c) {
                       const auto at = set.levels.begin() + (c.number - 1);
                       if (c.kept_here) {
                           set.levels.insert(at, c.kept);
                       } else {
                           c.kept = *at;
                           set.levels.erase(at);
                       }
                       c.kept_here = !c.kept_here;
                   },
                   [&set](MoveChange& c) {
                       // A move from 2 to 5 is recorded as 5 to 2. Undo makes that move and turns
                       // the pair round to 2 to 5, ready for redo.
                       move_level(set, c.from, c.to);
                       std::swap(c.from, c.to);
                   },
                   [&set](VersionChange& c) {
                       const float shown = set.version_x100;
                       set_version_x100(set, c.kept);
                       c.kept = shown;
                   },
                   [&set](SetChange& c) { std::swap(set, c.kept); },
               },
               change);
}

// Backwards, because each number fits the set as it was when recorded. If level 2 was edited and a
// level then inserted after 1, the insertion must go first, or the old content would land in the
// inserted level.
void EditStep::undo(LevelSet& set) {
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        swap_with(set, *it);
    }
}

void EditStep::redo(LevelSet& set) {
    for (Change& change : m_changes) {
        swap_with(set, change);
    }
}

void EditHistory::push(std::unique_ptr<EditStep> step) {
    // With five steps and two undone, m_index is 3: the last two go, and the new step makes both
    // count and index 4.
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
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
    EditStep& step = *m_steps[static_cast<std::size_t>(--m_index)];
    m_target.put_back(step, true);
}

void EditHistory::redo() {
    if (m_index == count()) {
        return;
    }
    EditStep& step = *m_steps[static_cast<std::size_t>(m_index++)];
    m_target.put_back(step, false);
}

void EditHistory::clear() {
    m_steps.clear();
    m_index = 0;
}

std::size_t EditHistory::bytes() const {
    // Summed when asked: undo and redo change what a step keeps (a step undone keeps the
    // state it had made), and a step may be dropped while it is being shown.
    std::size_t bytes = 0;
    for (const auto& step : m_steps) {
        bytes += step->bytes();
    }
    return bytes;
}

void EditHistory::set_byte_budget(std::size_t bytes) {
    m_byte_budget = bytes;
    drop_oldest_over_limits();
}

void EditHistory::drop_oldest_over_limits() {
    // Only a step that is done can go: the steps undone build on it.
    std::size_t kept = bytes();
    // The front step is done only while m_index is above 0. The index falls with each removal,
    // because the remaining steps move down one place.
    while (count() > 1 && m_index > 0 && (count() > kStepLimit || kept > m_byte_budget)) {
        kept -= m_steps.front()->bytes();
        m_steps.pop_front();
        --m_index;
    }
}

} // namespace nestwright
