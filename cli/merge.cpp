/*
 * Merges two edited copies of a level set against their common base and writes one result, with a
 * list of the places where the sides disagree. All three files are read before anything is
 * written, because OUT is OURS by default. Each side's levels are matched to the base's, and the
 * two matches decide which levels survive and in what order; only then are the surviving levels
 * merged field by field. One Conflicts object gathers the disagreements of both stages, and its
 * count picks the exit code. A disagreement keeps what OURS has and does not stop the merge.
 */
#include "cli/merge.h"

#include "cli/arguments.h"
#include "cli/console_prompts.h"
#include "cli/level_match.h"
#include "core/file_names.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"
#include "core/tiles.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace nestwright::cli {

namespace {

struct MergeArguments {
    std::string base;
    std::string ours;
    std::string theirs;
    std::string out;       // OURS when not given, as git's merge driver expects
    std::string conflicts; // OUT + ".conflicts" when not given
};

// Goes over the words once and settles the defaults afterwards, since OURS is known only when the
// operands are collected. `code` is written only on failure, together with nullopt. An option
// given twice keeps its last value, and an empty value counts as not given.
std::optional<MergeArguments> parse_merge_arguments(const std::vector<std::string>& words,
                                                    std::ostream& err, int& code) {
    std::vector<std::string> operands;
    MergeArguments arguments;
    bool options_end = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An empty word and a lone "-" are operands, as is everything after "--", so that a file
        // whose name begins with '-' can still be named.
        if (options_end || word.empty() || word[0] != '-' || word == "-") {
            operands.push_back(word);
        } else if (word == "--") {
            options_end = true;
        } else if ((word == "-o" || word == "--conflicts") && i + 1 < words.size()) {
            (word == "-o" ? arguments.out : arguments.conflicts) = words[++i];
        } else if (word == "-o" || word == "--conflicts") {
            code = usage_error(err, "merge: " + word + " needs a file name");
            return std::nullopt;
        } else {
            code = usage_error(err, "merge: unknown option '" + word + "'");
            return std::nullopt;
        }
    }
    if (operands.size() != 3) {
        code = usage_error(err, "merge needs BASE, OURS and THEIRS");
        return std::nullopt;
    }
    arguments.base = operands[0];
    arguments.ours = operands[1];
    arguments.theirs = operands[2];
    if (arguments.out.empty()) {
        arguments.out = arguments.ours;
    }
    // This has to follow the default for OUT, from which the name is built: with OURS "a.lev" and
    // no options, OUT is "a.lev" and the list "a.lev.conflicts".
    if (arguments.conflicts.empty()) {
        arguments.conflicts = arguments.out + kConflictsSuffix;
    }
    return arguments;
}

std::string tile_text(TileCode code) {
    if (const TileKind* kind = tile_kind(code)) {
        return kind->name;
    }
    return "code " + std::to_string(code);
}

std::string pair_text(int first, int second) {
    return std::to_string(first) + ", " + std::to_string(second);
}

// The conflicts found, each a line "level N: WHAT: base B, ours O, theirs T" (or a line of
// its own for a level deleted on one side and changed on the other).
class Conflicts {
  public:
    void add(const std::string& lead, const std::string& what, const std::string& base,
             const std::string& ours, const std::string& theirs) {
        m_text += lead + what + ": base " + base + ", ours " + ours + ", theirs " + theirs + '\n';
        ++m_count;
    }
    void add_line(const std::string& line) {
        m_text += line + '\n';
        ++m_count;
    }
    int count() const { return m_count; }
    const std::string& text() const { return m_text; }

  private:
    std::string m_text;
    int m_count = 0;
};

// One field merged: the side that changed it, or OURS with a conflict when both changed it
// to different values.
template <typename T> T merge_value(const T& base, const T& ours, const T& theirs, bool& conflict) {
    // Cleared on each call, so a caller must look at the flag before it merges the next value.
    conflict = false;
    // With base 5: ours 5 and theirs 7 give 7, ours 6 and theirs 5 give 6, ours 6 and theirs 6
    // give 6 without a conflict, and ours 6 and theirs 7 give 6 with one.
    if (ours == theirs || theirs == base) {
        return ours;
    }
    if (ours == base) {
        return theirs;
    }
    conflict = true;
    return ours;
}

// A level present on all three sides, merged field by field; `number` is its number in the
// result.
Level merge_level(const Level& base, const Level& ours, const Level& theirs, int number,
                  Conflicts& conflicts) {
    const std::string lead = "level " + std::to_string(number) + ": ";
    // Starting from a copy of OURS means that a field not merged below keeps OURS's value without
    // a conflict; a field added to Level needs its own merge step here.
    Level merged = ours;
    bool conflict = false;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const auto r = static_cast<std::size_t>(row - 1);
            const auto c = static_cast<std::size_t>(column - 1);
            merged.grid[r][c] =
                merge_value(base.grid[r][c], ours.grid[r][c], theirs.grid[r][c], conflict);
            if (conflict) {
                conflicts.add(lead,
                              "column " + std::to_string(column) + ", row " + std::to_string(row),
                              tile_text(base.grid[r][c]), tile_text(ours.grid[r][c]),
                              tile_text(theirs.grid[r][c]));
            }
        }
    }
    for (std::size_t k = 0; k < merged.chickens.size(); ++k) {
        merged.chickens[k] =
            merge_value(base.chickens[k], ours.chickens[k], theirs.chickens[k], conflict);
        if (conflict) {
            const auto text = [](const ChickenPos& p) { return pair_text(p.x, p.y); };
            conflicts.add(lead, "chicken " + std::to_string(k + 1), text(base.chickens[k]),
                          text(ours.chickens[k]), text(theirs.chickens[k]));
        }
    }
    merged.elevator = merge_value(base.elevator, ours.elevator, theirs.elevator, conflict);
    if (conflict) {
        conflicts.add(lead, "elevator", std::to_string(base.elevator),
                      std::to_string(ours.elevator), std::to_string(theirs.elevator));
    }
    using Start = std::pair<std::int16_t, std::int16_t>;
    // The two coordinates are merged as one pair, so x from one side is never joined to y from the
    // other: base 5, 7 with ours 6, 7 and theirs 5, 8 is a conflict that keeps 6, 7, not a silent
    // 6, 8.
    const Start start =
        merge_value(Start{base.start_x, base.start_y}, Start{ours.start_x, ours.start_y},
                    Start{theirs.start_x, theirs.start_y}, conflict);
    merged.start_x = start.first;
    merged.start_y = start.second;
    if (conflict) {
        conflicts.add(lead, "start", pair_text(base.start_x, base.start_y),
                      pair_text(ours.start_x, ours.start_y),
                      pair_text(theirs.start_x, theirs.start_y));
    }
    return merged;
}

// A level of the result: where it comes from on each side (an index, or kNone).
struct Piece {
    int base = LevelMatch::kNone;
    int ours = LevelMatch::kNone;
    int theirs = LevelMatch::kNone;
};

// The result's levels in order, as a list that takes a level out or puts one in anywhere at
// once: node 0 is the head, before the first level.
class PieceList {
  public:
    explicit PieceList(std::size_t reserve) {
        m_pieces.reserve(reserve + 1);
        m_next.reserve(reserve + 1);
        m_before.reserve(reserve + 1);
        m_pieces.push_back({});
        m_next.push_back(0);
        m_before.push_back(0);
    }
    static constexpr int kHead = 0;

    int add_after(int node, const Piece& piece) {
        const int added = static_cast<int>(m_pieces.size());
        m_pieces.push_back(piece);
        m_next.push_back(0);
        m_before.push_back(0);
        link_after(node, added);
        return added;
    }
    // Only the neighbours are joined; the node's own links and piece stay as they were, but a walk
    // from the head no longer meets it.
    void unlink(int node) {
        m_next[at(m_before[at(node)])] = m_next[at(node)];
        m_before[at(m_next[at(node)])] = m_before[at(node)];
    }
    void move_after(int node, int place) {
        // A node asked to follow itself must return here too: linking it after itself would leave
        // it pointing at itself, outside the ring.
        if (node == place || m_before[at(node)] == place) {
            return;
        }
        unlink(node);
        link_after(place, node);
    }
    int next(int node) const { return m_next[at(node)]; }
    Piece& piece(int node) { return m_pieces[at(node)]; }

  private:
    static std::size_t at(int node) { return static_cast<std::size_t>(node); }
    void link_after(int node, int added) {
        // The old successor of `node` is needed twice, so m_next of `node` is overwritten last.
        // With the ring 0, 1, 0, link_after(0, 2) makes it 0, 2, 1, 0.
        m_next[at(added)] = m_next[at(node)];
        m_before[at(added)] = node;
        m_before[at(m_next[at(node)])] = added;
        m_next[at(node)] = added;
    }
    // Three arrays indexed by node. Nodes are never erased, so their numbers stay valid, and the
    // links form a ring through the head, so that neither end of the list needs a case of its own.
    std::vector<Piece> m_pieces;
    std::vector<int> m_next;
    std::vector<int> m_before;
};

struct Sets {
    LevelSet base;
    LevelSet ours;
    LevelSet theirs;
};

const Level& level_at(const LevelSet& set, int index) {
    return set.levels[static_cast<std::size_t>(index)];
}

// The order of the result: OURS's levels in OURS's order, less those THEIRS deleted and OURS
// left as they were, with the levels THEIRS inserted or moved put after the level THEIRS has
// before them.
PieceList merged_order(const Sets& sets, const LevelMatch& to_ours, const LevelMatch& to_theirs,
                       Conflicts& conflicts) {
    // Each level of OURS and of THEIRS adds at most one node, so this is room for all of them and
    // references to pieces stay valid while nodes are added.
    PieceList list(sets.ours.levels.size() + sets.theirs.levels.size());
    std::vector<int> node_of_ours(sets.ours.levels.size());
    int last = PieceList::kHead;
    for (std::size_t o = 0; o < sets.ours.levels.size(); ++o) {
        // In both matches side a is the base and side b the edited set; a level that OURS inserted
        // has kNone as its base.
        last = list.add_after(last, {to_ours.b_to_a[o], static_cast<int>(o), LevelMatch::kNone});
        node_of_ours[o] = last;
    }
    const auto ours_node = [&](int base) {
        const int o = to_ours.a_to_b[static_cast<std::size_t>(base)];
        return o == LevelMatch::kNone ? LevelMatch::kNone
                                      : node_of_ours[static_cast<std::size_t>(o)];
    };
    for (int b = 0; b < sets.base.level_count(); ++b) {
        const int node = ours_node(b);
        if (to_theirs.a_to_b[static_cast<std::size_t>(b)] != LevelMatch::kNone ||
            node == LevelMatch::kNone) {
            continue;
        }
        const int o = list.piece(node).ours;
        if (level_at(sets.ours, o) == level_at(sets.base, b)) {
            list.unlink(node);
        } else {
            conflicts.add_line("level " + std::to_string(o + 1) +
                               ": changed in ours, deleted in theirs (base level " +
                               std::to_string(b + 1) + "): ours kept");
        }
    }
    // `place` is the node after which THEIRS's next level belongs: the last of THEIRS's levels
    // that the result holds, or the head at first. With base A B, ours A X B and theirs A Y B, Y
    // goes right after A, and the result is A Y X B.
    int place = PieceList::kHead;
    for (int t = 0; t < sets.theirs.level_count(); ++t) {
        const int b = to_theirs.b_to_a[static_cast<std::size_t>(t)];
        if (b == LevelMatch::kNone) {
            const int following = list.next(place);
            const Piece& next_piece = list.piece(following);
            // Both sides may have added the same level at the same spot, and it should come out
            // once. The node after `place` counts as that level when OURS inserted it, no level of
            // THEIRS is paired with it yet, and the two are equal. The head is ruled out because
            // it holds no level.
            const bool same_insertion =
                following != PieceList::kHead && next_piece.base == LevelMatch::kNone &&
                next_piece.ours != LevelMatch::kNone && next_piece.theirs == LevelMatch::kNone &&
                level_at(sets.ours, next_piece.ours) == level_at(sets.theirs, t);
            if (same_insertion) {
                list.piece(following).theirs = t;
                place = following;
            } else {
                place = list.add_after(place, {LevelMatch::kNone, LevelMatch::kNone, t});
            }
            continue;
        }
        const int node = ours_node(b);
        // OURS deleted this level. `place` stays where it was, so that what THEIRS inserted after
        // it lands behind the last of THEIRS's levels still there.
        if (node == LevelMatch::kNone) {
            if (level_at(sets.theirs, t) != level_at(sets.base, b)) {
                conflicts.add_line("base level " + std::to_string(b + 1) +
                                   ": deleted in ours, changed in theirs (level " +
                                   std::to_string(t + 1) + "): left deleted");
            }
            continue;
        }
        list.piece(node).theirs = t;
        // A move by THEIRS alone is carried out; a move by OURS alone needs nothing, as the list
        // already has OURS's order. When both moved the level, different indices in OURS and
        // THEIRS are a conflict, and OURS's place stands.
        const bool moved_in_theirs = to_theirs.is_moved(b);
        const bool moved_in_ours = to_ours.is_moved(b);
        if (moved_in_theirs && !moved_in_ours) {
            list.move_after(node, place);
        } else if (moved_in_theirs && moved_in_ours &&
                   to_ours.a_to_b[static_cast<std::size_t>(b)] != t) {
            conflicts.add("level " + std::to_string(list.piece(node).ours + 1) + ": ", "moved",
                          "level " + std::to_string(b + 1),
                          "to " + std::to_string(list.piece(node).ours + 1),
                          "to " + std::to_string(t + 1));
        }
        place = node;
    }
    return list;
}

// The result's levels, each merged where all three sides have it.
std::optional<LevelSet> merged_set(const Sets& sets, Conflicts& conflicts, std::ostream& err) {
    const LevelMatch to_ours = match_levels(sets.base.levels, sets.ours.levels);
    const LevelMatch to_theirs = match_levels(sets.base.levels, sets.theirs.levels);
    PieceList order = merged_order(sets, to_ours, to_theirs, conflicts);
    LevelSet result;
    bool conflict = false;
    result.version_x100 = merge_value(sets.base.version_x100, sets.ours.version_x100,
                                      sets.theirs.version_x100, conflict);
    if (conflict) {
        conflicts.add("", "version", number_text(sets.base.version_x100),
                      number_text(sets.ours.version_x100), number_text(sets.theirs.version_x100));
    }
    // The number of levels is known only once the order is settled, so it is checked here, before
    // any level is copied or merged.
    std::size_t count = 0;
    for (int node = order.next(PieceList::kHead); node != PieceList::kHead;
         node = order.next(node)) {
        ++count;
    }
    if (count > static_cast<std::size_t>(kMaxLevelCount)) {
        err << "error: the merged set would have " << count << " levels, more than "
            << kMaxLevelCount << '\n';
        return std::nullopt;
    }
    result.levels.reserve(count);
    for (int node = order.next(PieceList::kHead); node != PieceList::kHead;
         node = order.next(node)) {
        const Piece& piece = order.piece(node);
        // Field conflicts name a level by its number in the result, while those of merged_order
        // use its number in the set it came from.
        const int number = static_cast<int>(result.levels.size()) + 1;
        if (piece.ours == LevelMatch::kNone) {
            result.levels.push_back(level_at(sets.theirs, piece.theirs));
        } else if (piece.base == LevelMatch::kNone || piece.theirs == LevelMatch::kNone) {
            // Either OURS inserted the level, perhaps with an equal one in THEIRS, or THEIRS
            // deleted it while OURS changed it; in both cases OURS's copy is taken whole.
            result.levels.push_back(level_at(sets.ours, piece.ours));
        } else {
            result.levels.push_back(
                merge_level(level_at(sets.base, piece.base), level_at(sets.ours, piece.ours),
                            level_at(sets.theirs, piece.theirs), number, conflicts));
        }
    }
    return result;
}

bool read_side(const std::string& name, LevelSet& set, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    ReadOutcome outcome = read_level_file(name, prompts);
    if (!outcome.loaded) {
        err << name << ": rejected, " << outcome.reason << '\n';
        return false;
    }
    set = std::move(outcome.set);
    return true;
}

// The conflict list beside OUT, for the window; a merge without conflicts removes the list
// an earlier merge left there, so that it never speaks of another merge.
bool write_conflicts(const MergeArguments& arguments, const Conflicts& conflicts,
                     std::ostream& err) {
    if (conflicts.count() == 0) {
        std::error_code ignored;
        std::filesystem::remove(path_from_name(arguments.conflicts), ignored);
        return true;
    }
    const WriteResult written = write_file_replacing(arguments.conflicts, conflicts.text());
    if (!written) {
        err << "error: cannot write " << arguments.conflicts << ": " << written.error << '\n';
    }
    return written.ok;
}

// Git hands an empty file for the base of a file that both sides added: a set of no levels.
bool is_empty_file(const std::string& name) {
    std::error_code error;
    const std::filesystem::path path = path_from_name(name);
    // A missing file fails the first test, so it is not taken for an empty set and goes on to
    // read_side. `error` is looked at last because file_size sets it.
    return std::filesystem::is_regular_file(path, error) &&
           std::filesystem::file_size(path, error) == 0 && !error;
}

int run_merge(const MergeArguments& arguments, std::ostream& err) {
    Sets sets;
    const bool base_read =
        is_empty_file(arguments.base) || read_side(arguments.base, sets.base, err);
    // Reading stops at the first side that fails, and nothing has been written by then, so OUT and
    // an earlier conflict list stay untouched.
    if (!base_read || !read_side(arguments.ours, sets.ours, err) ||
        !read_side(arguments.theirs, sets.theirs, err)) {
        return kMergeTrouble;
    }
    Conflicts conflicts;
    const std::optional<LevelSet> result = merged_set(sets, conflicts, err);
    if (!result) {
        return kMergeTrouble;
    }
    const WriteResult written = write_level_file(arguments.out, *result);
    if (!written) {
        err << "error: cannot write " << arguments.out << ": " << written.error << '\n';
        return kMergeTrouble;
    }
    // Printed before the list is written, so that the conflicts are still shown when that write
    // fails.
    if (conflicts.count() > 0) {
        err << "conflicts: " << conflicts.count() << ", ours kept there, listed in "
            << arguments.conflicts << '\n'
            << conflicts.text();
    }
    // OUT is already written here, yet a list that cannot be written is reported as trouble, not
    // as a merge with conflicts.
    if (!write_conflicts(arguments, conflicts, err)) {
        return kMergeTrouble;
    }
    return conflicts.count() == 0 ? kMergeClean : kMergeConflicts;
}

} // namespace

int merge_command(const std::vector<std::string>& words, std::ostream& /*out*/, std::ostream& err) {
    int code = kMergeTrouble;
    const std::optional<MergeArguments> arguments = parse_merge_arguments(words, err, code);
    if (!arguments) {
        return code;
    }
    return run_merge(*arguments, err);
}

} // namespace nestwright::cli
