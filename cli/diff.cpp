#include "cli/diff.h"

#include "cli/console_prompts.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "core/numbers.h"
#include "core/tiles.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string_view>

namespace nestwright::cli {

namespace {

// The operands git gives an external diff program, and where the two files stand in them.
constexpr std::size_t kGitOperandCount = 7;
constexpr std::size_t kGitPath = 0;
constexpr std::size_t kGitOldFile = 1;
constexpr std::size_t kGitNewFile = 4;
// What git passes for the side of a file that is added or deleted.
constexpr std::string_view kGitNoFile = "/dev/null";

std::string tile_name(TileCode code) {
    if (const TileKind* kind = tile_kind(code)) {
        return kind->name;
    }
    return "code " + std::to_string(code);
}

// One side of the comparison: its name in the output and, once read, its set. A side that
// git reports as absent has no levels.
struct Side {
    std::string name;
    std::string file;
    bool absent = false;
    LevelSet set;
};

// Reads a side as check does; false, with check's line printed, when the file is rejected.
bool read_side(Side& side, std::ostream& out, std::ostream& err) {
    if (side.absent) {
        side.set.levels.clear();
        return true;
    }
    ConsolePrompts prompts(err, true);
    ReadOutcome outcome = read_level_file(side.file, prompts);
    if (!outcome.loaded) {
        out << side.name << ": rejected, " << outcome.reason << '\n';
        return false;
    }
    side.set = std::move(outcome.set);
    return true;
}

std::string columns_text(int first, int last) {
    return first == last ? "column " + std::to_string(first)
                         : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

// The changed cells of each row, a run of neighbouring cells with the same old and the same
// new tile on one line.
void cell_differences(const Level& a, const Level& b, std::vector<std::string>& lines) {
    for (int row = 1; row <= kRows; ++row) {
        int column = 1;
        while (column <= kColumns) {
            const TileCode old_code = a.cell(row, column);
            const TileCode new_code = b.cell(row, column);
            if (old_code == new_code) {
                ++column;
                continue;
            }
            int last = column;
            while (last < kColumns && a.cell(row, last + 1) == old_code &&
                   b.cell(row, last + 1) == new_code) {
                ++last;
            }
            lines.push_back(columns_text(column, last) + ", row " + std::to_string(row) + ": " +
                            tile_name(old_code) + " -> " + tile_name(new_code));
            column = last + 1;
        }
    }
}

std::string pair_text(int first, int second) {
    return std::to_string(first) + ", " + std::to_string(second);
}

// What differs between two levels, one line each, in the order of the level file.
std::vector<std::string> level_differences(const Level& a, const Level& b) {
    std::vector<std::string> lines;
    cell_differences(a, b, lines);
    for (int k = 0; k < kChickens; ++k) {
        const ChickenPos& old_pos = a.chickens[static_cast<std::size_t>(k)];
        const ChickenPos& new_pos = b.chickens[static_cast<std::size_t>(k)];
        if (old_pos != new_pos) {
            lines.push_back("chicken " + std::to_string(k + 1) + ": " +
                            pair_text(old_pos.x, old_pos.y) + " -> " +
                            pair_text(new_pos.x, new_pos.y));
        }
    }
    if (a.elevator != b.elevator) {
        lines.push_back("elevator: " + std::to_string(a.elevator) + " -> " +
                        std::to_string(b.elevator));
    }
    if (a.start_x != b.start_x || a.start_y != b.start_y) {
        lines.push_back("start: " + pair_text(a.start_x, a.start_y) + " -> " +
                        pair_text(b.start_x, b.start_y));
    }
    return lines;
}

// The output of a comparison: the lines about the whole set and, per level that differs,
// its number and lines.
struct Comparison {
    std::vector<std::string> set_lines;
    std::vector<std::pair<int, std::vector<std::string>>> levels;
    bool equal() const { return set_lines.empty() && levels.empty(); }
};

Comparison compare(const Side& a, const Side& b) {
    Comparison result;
    if (!a.absent && !b.absent && a.set.version_x100 != b.set.version_x100) {
        result.set_lines.push_back("version: " + number_text(a.set.version_x100) + " -> " +
                                   number_text(b.set.version_x100));
    }
    const int count_a = a.set.level_count();
    const int count_b = b.set.level_count();
    if (count_a != count_b) {
        result.set_lines.push_back("levels: " + std::to_string(count_a) + " -> " +
                                   std::to_string(count_b));
    }
    for (int number = 1; number <= std::max(count_a, count_b); ++number) {
        if (number > count_a) {
            result.levels.push_back({number, {"only in " + b.name}});
        } else if (number > count_b) {
            result.levels.push_back({number, {"only in " + a.name}});
        } else if (a.set.level(number) != b.set.level(number)) {
            result.levels.push_back(
                {number, level_differences(a.set.level(number), b.set.level(number))});
        }
    }
    return result;
}

void print_comparison(const Comparison& comparison, const Side& a, const Side& b, bool levels_only,
                      std::ostream& out) {
    if (levels_only) {
        for (const auto& [number, lines] : comparison.levels) {
            out << number << '\n';
        }
        return;
    }
    if (comparison.equal()) {
        return;
    }
    out << "--- " << a.name << '\n' << "+++ " << b.name << '\n';
    for (const std::string& line : comparison.set_lines) {
        out << line << '\n';
    }
    for (const auto& [number, lines] : comparison.levels) {
        for (const std::string& line : lines) {
            out << "level " << number << ": " << line << '\n';
        }
    }
}

} // namespace

bool diff_operand_count_fits(std::size_t count) {
    return count == 2 || count == kGitOperandCount;
}

namespace {

int compare_files(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
                  std::ostream& err) {
    const bool from_git = operands.size() == kGitOperandCount;
    Side a;
    Side b;
    if (from_git) {
        const std::string& path = operands[kGitPath];
        a = {"a/" + path, operands[kGitOldFile], operands[kGitOldFile] == kGitNoFile, {}};
        b = {"b/" + path, operands[kGitNewFile], operands[kGitNewFile] == kGitNoFile, {}};
    } else {
        a = {operands[0], operands[0], false, {}};
        b = {operands[1], operands[1], false, {}};
    }
    const bool a_read = read_side(a, out, err);
    const bool b_read = read_side(b, out, err);
    out.flush();
    if (!a_read || !b_read) {
        return from_git ? kDiffEqual : kDiffRejected;
    }
    const Comparison comparison = compare(a, b);
    print_comparison(comparison, a, b, levels_only, out);
    if (from_git || comparison.equal()) {
        return kDiffEqual;
    }
    return kDiffDiffers;
}

} // namespace

int run_diff(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
             std::ostream& err) {
    try {
        return compare_files(operands, levels_only, out, err);
    } catch (const std::exception& error) {
        // Running out of memory on two huge files, for one: trouble, not a difference.
        err << "error: " << error.what() << '\n';
        return kDiffRejected;
    }
}

} // namespace nestwright::cli
