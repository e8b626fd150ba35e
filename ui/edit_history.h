// The undo history of the set being edited. A step holds what one action of the user changed,
// in the order it changed it, and what the window showed before and after it.
#pragma once

#include "core/level_set.h"

#include <QString>
#include <cstddef>
#include <deque>
#include <memory>
#include <variant>
#include <vector>

namespace nestwright {

// What the window shows around a step, beyond the set itself.
struct WindowView {
    std::int16_t current_level = 0;
    bool set_loaded = false;
    QString version_text;
    // A start field shows 0 as "0" or as nothing, by the way it got there.
    QString start_x_text;
    QString start_y_text;
};

// One step: every level it touched, as it was the first time it was touched, and the set it
// replaced (New File, Load File), taken over whole. Its changes are kept in their order, so
// that undo can run them backwards and redo forwards. A step keeps one copy of what it
// changed, not two: undo and redo swap what it keeps with what the set holds, so after an
// undo it keeps what the step had made, for redo to put back.
class EditStep {
  public:
    explicit EditStep(WindowView before) : m_before(std::move(before)) {}

    // Each records the state that is about to change, once per step: a level touched again
    // after a structural change is recorded anew, since its number may now stand for
    // another level.
    void level_will_change(const LevelSet& set, std::int16_t number);
    void version_will_change(const LevelSet& set);
    // Takes the set's levels over instead of copying them: `set` is left with its version
    // and no levels, to be filled anew by the caller. Once per step: a set replaced again
    // within it is not taken, and the caller simply replaces it.
    void set_will_change(LevelSet& set);
    void level_will_be_inserted(const LevelSet& set, std::int16_t after);
    void level_will_be_deleted(const LevelSet& set, std::int16_t number);
    void level_will_move(const LevelSet& set, std::int16_t from, std::int16_t to);

    // Notes whether the step changed anything, from the state it left.
    void finish(const LevelSet& set, WindowView after);
    // Whether anything was recorded as about to change.
    bool records_changes() const { return !m_changes.empty(); }
    bool changed() const { return m_changed; }
    // The memory the step keeps.
    std::size_t bytes() const;

    // Both expect `set` as the step left it (undo) or found it (redo).
    void undo(LevelSet& set);
    void redo(LevelSet& set);
    const WindowView& view_before() const { return m_before; }
    const WindowView& view_after() const { return m_after; }

  private:
    // Each change keeps the state the set does not hold: the state before the step while the
    // step is done, the state after it while it is undone. Putting it in swaps the two.
    struct LevelChange {
        std::int16_t number;
        Level kept;
    };
    // A level inserted or deleted at `number`: kept here while it is out of the set.
    struct SlotChange {
        std::int16_t number;
        bool kept_here;
        Level kept;
    };
    // The move of a level from `from` to place `to` that the next undo or redo makes.
    struct MoveChange {
        std::int16_t from;
        std::int16_t to;
    };
    struct VersionChange {
        float kept;
    };
    struct SetChange {
        LevelSet kept;
    };
    using Change = std::variant<LevelChange, SlotChange, MoveChange, VersionChange, SetChange>;

    static void swap_with(LevelSet& set, Change& change);
    // Notes whether the changes recorded since the last structural change left the set
    // otherwise than they found it; those after it see other level numbers.
    void seal(const LevelSet& set);
    void add_structural(const LevelSet& set, Change change);
    template <typename Kind> bool has_open() const;
    std::vector<Change>::const_iterator open_changes() const;

    WindowView m_before;
    WindowView m_after;
    std::vector<Change> m_changes;
    std::size_t m_open_from = 0; // m_changes[m_open_from..] are not sealed yet
    bool m_changed = false;
    bool m_replaced_set = false;
};

// What the history asks of the window: put a step's state back, or forward again.
class HistoryTarget {
  public:
    virtual ~HistoryTarget() = default;
    virtual void put_back(EditStep& step, bool undone) = 0;
};

// The steps, oldest first, and how far back the user has gone. The oldest steps done are
// dropped when there are more than kStepLimit of them, or when together they keep more than
// the byte budget; the newest step is always kept.
class EditHistory {
  public:
    static constexpr int kStepLimit = 1000;
    static constexpr std::size_t kDefaultByteBudget = std::size_t{256} << 20; // 256 MiB

    explicit EditHistory(HistoryTarget& target) : m_target(target) {}

    // Drops the steps that were undone, then adds `step`, already done.
    void push(std::unique_ptr<EditStep> step);
    void undo();
    void redo();
    void clear();

    int count() const { return static_cast<int>(m_steps.size()); }
    int index() const { return m_index; } // the steps before it are done
    std::size_t bytes() const;
    std::size_t byte_budget() const { return m_byte_budget; }
    void set_byte_budget(std::size_t bytes);

  private:
    void drop_oldest_over_limits();

    HistoryTarget& m_target;
    std::deque<std::unique_ptr<EditStep>> m_steps;
    int m_index = 0;
    std::size_t m_byte_budget = kDefaultByteBudget;
};

} // namespace nestwright
