#include "cli/level_match.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace nestwright::cli {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void hash_byte(std::uint64_t& hash, std::uint8_t byte) {
    hash = (hash ^ byte) * kFnvPrime;
}

// The levels of both sets sorted into classes of equal content: the class of each level, and
// for each class its levels in A and in B, in order (lists laid end to end, with offsets).
struct ContentClasses {
    std::vector<int> class_of_a;
    std::vector<int> class_of_b;
    std::vector<int> a_start; // class k's levels of A are a_levels[a_start[k] .. a_start[k+1])
    std::vector<int> a_levels;
    std::vector<int> b_start;
    std::vector<int> b_levels;
};

// The class of every level: equal hashes are compared in full, so that a collision never
// makes two levels the same.
std::pair<std::vector<int>, std::vector<int>>
classify(const std::vector<Level>& a, const std::vector<Level>& b, int& class_count) {
    std::unordered_multimap<std::uint64_t, int> classes_by_hash;
    classes_by_hash.reserve(a.size() + b.size());
    std::vector<const Level*> first_of_class;
    const auto class_of = [&](const Level& level) {
        const std::uint64_t hash = level_hash(level);
        const auto [begin, end] = classes_by_hash.equal_range(hash);
        for (auto it = begin; it != end; ++it) {
            if (*first_of_class[static_cast<std::size_t>(it->second)] == level) {
                return it->second;
            }
        }
        const int id = static_cast<int>(first_of_class.size());
        first_of_class.push_back(&level);
        classes_by_hash.emplace(hash, id);
        return id;
    };
    std::pair<std::vector<int>, std::vector<int>> result;
    result.first.reserve(a.size());
    result.second.reserve(b.size());
    for (const Level& level : a) {
        result.first.push_back(class_of(level));
    }
    for (const Level& level : b) {
        result.second.push_back(class_of(level));
    }
    class_count = static_cast<int>(first_of_class.size());
    return result;
}

// Lays out each class's levels, in index order, by counting.
void list_by_class(const std::vector<int>& class_of, int class_count, std::vector<int>& start,
                   std::vector<int>& levels) {
    start.assign(static_cast<std::size_t>(class_count) + 1, 0);
    for (const int id : class_of) {
        ++start[static_cast<std::size_t>(id) + 1];
    }
    for (std::size_t k = 1; k < start.size(); ++k) {
        start[k] += start[k - 1];
    }
    levels.resize(class_of.size());
    std::vector<int> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < class_of.size(); ++i) {
        levels[static_cast<std::size_t>(next[static_cast<std::size_t>(class_of[i])]++)] =
            static_cast<int>(i);
    }
}

ContentClasses content_classes(const std::vector<Level>& a, const std::vector<Level>& b) {
    ContentClasses classes;
    int class_count = 0;
    std::tie(classes.class_of_a, classes.class_of_b) = classify(a, b, class_count);
    list_by_class(classes.class_of_a, class_count, classes.a_start, classes.a_levels);
    list_by_class(classes.class_of_b, class_count, classes.b_start, classes.b_levels);
    return classes;
}

// Step 1 within one class: walks both lists in order, pairing them, except that the side with
// more levels left passes over a level that comes before the other side's next one, so that
// the same number finds the same number: ten empty levels of which B has filled the third
// pair 1-1, 2-2 and 4-4 on, not 3-4, 4-5, ...
void match_class(const int* a_levels, int a_count, const int* b_levels, int b_count,
                 LevelMatch& match) {
    int i = 0;
    int j = 0;
    while (i < a_count && j < b_count) {
        const int a = a_levels[i];
        const int b = b_levels[j];
        const int a_left = a_count - i;
        const int b_left = b_count - j;
        if (a < b && a_left > b_left) {
            ++i;
        } else if (b < a && b_left > a_left) {
            ++j;
        } else {
            match.a_to_b[static_cast<std::size_t>(a)] = b;
            match.b_to_a[static_cast<std::size_t>(b)] = a;
            ++i;
            ++j;
        }
    }
}

// Step 2: the longest run of content matches in order in both sets (patience sorting over
// A's numbers taken in B's order); the matches outside it have moved.
void mark_moves(LevelMatch& match) {
    std::vector<int> sequence; // the levels of B matched by content, in order
    for (std::size_t b = 0; b < match.b_to_a.size(); ++b) {
        if (match.b_to_a[b] != LevelMatch::kNone) {
            sequence.push_back(static_cast<int>(b));
        }
    }
    const auto a_of = [&](int position) {
        return match.b_to_a[static_cast<std::size_t>(sequence[static_cast<std::size_t>(position)])];
    };
    std::vector<int> tails; // positions in `sequence`: the smallest end of a run of each length
    std::vector<int> before(sequence.size(), -1);
    for (int position = 0; position < static_cast<int>(sequence.size()); ++position) {
        const auto place = std::lower_bound(tails.begin(), tails.end(), a_of(position),
                                            [&](int tail, int a) { return a_of(tail) < a; });
        if (place != tails.begin()) {
            before[static_cast<std::size_t>(position)] = *(place - 1);
        }
        if (place == tails.end()) {
            tails.push_back(position);
        } else {
            *place = position;
        }
    }
    for (std::size_t a = 0; a < match.a_to_b.size(); ++a) {
        match.moved[a] = match.a_to_b[a] != LevelMatch::kNone;
    }
    for (int position = tails.empty() ? -1 : tails.back(); position != -1;
         position = before[static_cast<std::size_t>(position)]) {
        match.moved[static_cast<std::size_t>(a_of(position))] = 0;
    }
}

// How far apart two levels are: the cells and fields that differ.
int distance(const Level& a, const Level& b) {
    int count = 0;
    for (std::size_t row = 0; row < a.grid.size(); ++row) {
        for (std::size_t column = 0; column < a.grid[row].size(); ++column) {
            count += a.grid[row][column] != b.grid[row][column];
        }
    }
    for (std::size_t k = 0; k < a.chickens.size(); ++k) {
        count += a.chickens[k] != b.chickens[k];
    }
    count += a.elevator != b.elevator;
    count += a.start_x != b.start_x || a.start_y != b.start_y;
    return count;
}

// How many levels of the longer side of a stretch a level of the shorter one looks ahead
// at: enough for a few insertions beside an edit, and a bounded cost however long the
// stretch.
constexpr std::size_t kPairingLookahead = 16;

// Pairs the levels of a stretch, `shorter` (of the side with fewer left over) with `longer`:
// each level of `shorter` in order with the nearest of the next few of `longer` (as many as
// `longer` has to spare) that differs from it least, the first of them on a tie; what
// `longer` passes over is left unpaired.
void pair_stretch_levels(const std::vector<int>& shorter, const std::vector<Level>& shorter_set,
                         const std::vector<int>& longer, const std::vector<Level>& longer_set,
                         std::vector<int>& shorter_to_longer, std::vector<int>& longer_to_shorter) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < shorter.size(); ++i) {
        const std::size_t spare = (longer.size() - next) - (shorter.size() - i);
        const Level& level = shorter_set[static_cast<std::size_t>(shorter[i])];
        std::size_t best = next;
        if (spare > 0) {
            int best_distance = distance(level, longer_set[static_cast<std::size_t>(longer[next])]);
            for (std::size_t k = next + 1; k <= next + std::min(spare, kPairingLookahead); ++k) {
                const int d = distance(level, longer_set[static_cast<std::size_t>(longer[k])]);
                if (d < best_distance) {
                    best_distance = d;
                    best = k;
                }
            }
        }
        shorter_to_longer[static_cast<std::size_t>(shorter[i])] = longer[best];
        longer_to_shorter[static_cast<std::size_t>(longer[best])] = shorter[i];
        next = best + 1;
    }
}

// Step 3: between neighbouring levels of the run in order, the levels left over on the two
// sides are paired in order; where one side has more, each level of the other is paired with
// the one among the next few that is most like it (pair_stretch_levels).
void pair_by_place(const std::vector<Level>& set_a, const std::vector<Level>& set_b,
                   LevelMatch& match) {
    const int a_count = static_cast<int>(match.a_to_b.size());
    const int b_count = static_cast<int>(match.b_to_a.size());
    std::vector<int> left_a;
    std::vector<int> left_b;
    const auto pair_stretch = [&](int a_from, int a_to, int b_from, int b_to) {
        left_a.clear();
        left_b.clear();
        for (int a = a_from; a < a_to; ++a) {
            if (match.a_to_b[static_cast<std::size_t>(a)] == LevelMatch::kNone) {
                left_a.push_back(a);
            }
        }
        for (int b = b_from; b < b_to; ++b) {
            if (match.b_to_a[static_cast<std::size_t>(b)] == LevelMatch::kNone) {
                left_b.push_back(b);
            }
        }
        if (left_a.size() <= left_b.size()) {
            pair_stretch_levels(left_a, set_a, left_b, set_b, match.a_to_b, match.b_to_a);
        } else {
            pair_stretch_levels(left_b, set_b, left_a, set_a, match.b_to_a, match.a_to_b);
        }
    };
    int a_from = 0;
    int b_from = 0;
    for (int a = 0; a < a_count; ++a) {
        const int b = match.a_to_b[static_cast<std::size_t>(a)];
        if (b == LevelMatch::kNone || match.is_moved(a)) {
            continue;
        }
        pair_stretch(a_from, a, b_from, b);
        a_from = a + 1;
        b_from = b + 1;
    }
    pair_stretch(a_from, a_count, b_from, b_count);
}

} // namespace

std::uint64_t level_hash(const Level& level) {
    std::uint64_t hash = kFnvOffset;
    for (const auto& row : level.grid) {
        for (const TileCode code : row) {
            hash_byte(hash, code);
        }
    }
    for (const ChickenPos& chicken : level.chickens) {
        hash_byte(hash, chicken.x);
        hash_byte(hash, chicken.y);
    }
    for (const std::int16_t value : {level.start_x, level.start_y}) {
        const auto bits = static_cast<std::uint16_t>(value);
        hash_byte(hash, static_cast<std::uint8_t>(bits & 0xff));
        hash_byte(hash, static_cast<std::uint8_t>(bits >> 8));
    }
    hash_byte(hash, level.elevator);
    return hash;
}

LevelMatch match_levels(const std::vector<Level>& a, const std::vector<Level>& b) {
    LevelMatch match;
    match.a_to_b.assign(a.size(), LevelMatch::kNone);
    match.b_to_a.assign(b.size(), LevelMatch::kNone);
    match.moved.assign(a.size(), 0);
    {
        const ContentClasses classes = content_classes(a, b);
        for (std::size_t k = 0; k + 1 < classes.a_start.size(); ++k) {
            const int a_first = classes.a_start[k];
            const int b_first = classes.b_start[k];
            match_class(classes.a_levels.data() + a_first, classes.a_start[k + 1] - a_first,
                        classes.b_levels.data() + b_first, classes.b_start[k + 1] - b_first, match);
        }
    }
    mark_moves(match);
    pair_by_place(a, b, match);
    return match;
}

} // namespace nestwright::cli
