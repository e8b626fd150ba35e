// Which level of one set is which level of another: the matching that diff reports and that
// merge works on. A level file's levels are only numbered, so a level moved, inserted or
// deleted renumbers every level after it; matching by content first sees through that.
#pragma once

#include "core/level_set.h"

#include <cstdint>
#include <vector>

namespace nestwright::cli {

// The levels of set A against those of set B, by 0-based index.
//
// The rule, in three steps:
//  1. By content: levels with the same content in both sets are the same level, whatever
//     their numbers. Among several equal levels (empty ones, say) a level keeps the one of
//     the same number on the other side where it can, and otherwise they are taken in order.
//  2. In order: of the levels matched by content, the longest run that keeps its order in
//     both sets stands where it stood; every other one of them has moved.
//  3. By place: the levels left over on either side between two neighbouring levels of that
//     run (or before the first, after the last) are paired in order, so that a level edited
//     in place is the same level, changed; the rest of such a stretch is inserted into B
//     (left over in B) or deleted from A (left over in A).
//
// Memory is a few numbers a level; time is near linear (a hash of each level, and n log n
// for the run in order).
struct LevelMatch {
    static constexpr int kNone = -1;
    std::vector<int> a_to_b;         // the level of B each level of A is, or kNone: deleted
    std::vector<int> b_to_a;         // the level of A each level of B is, or kNone: inserted
    std::vector<std::uint8_t> moved; // by A's index: matched by content but out of order

    bool is_moved(int a) const { return moved[static_cast<std::size_t>(a)] != 0; }
};

LevelMatch match_levels(const std::vector<Level>& a, const std::vector<Level>& b);

// A hash of a level's content (its fields, not its bytes: the struct has padding).
std::uint64_t level_hash(const Level& level);

} // namespace nestwright::cli
