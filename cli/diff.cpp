#include "cli/diff.h"

#include "cli/console_prompts.h"
#include "cli/file_text.h"
#include "cli/level_match.h"
#include "cli/line_diff.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "core/numbers.h"
#include "core/tiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <sstream>
#include <string_view>

namespace nestwright::cli {

namespace {

// Where the parts of git's call stand among its operands.
constexpr std::size_t kGitPath = 0;
constexpr std::size_t kGitOldFile = 1;
constexpr std::size_t kGitOldHex = 2;
constexpr std::size_t kGitOldMode = 3;
constexpr std::size_t kGitNewFile = 4;
constexpr std::size_t kGitNewHex = 5;
constexpr std::size_t kGitNewMode = 6;
constexpr std::size_t kGitNewPath = 7;
constexpr std::size_t kGitRenameInfo = 8;
// What git passes for the file, hash and mode of the side of a file that is added or deleted.
constexpr std::string_view kGitNoFile = "/dev/null";
constexpr std::string_view kGitNothing = ".";

bool is_git_hex(std::string_view word) {
    return word == kGitNothing || (word.size() >= 4 && word.size() <= 64 &&
                                   std::all_of(word.begin(), word.end(), [](char c) {
                                       return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                                   }));
}

bool is_git_mode(std::string_view word) {
    return word == kGitNothing ||
           (!word.empty() && word.size() <= 6 &&
            std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '7'; }));
}

bool fits_git_call(const std::vector<std::string>& operands) {
    return is_git_hex(operands[kGitOldHex]) && is_git_mode(operands[kGitOldMode]) &&
           is_git_hex(operands[kGitNewHex]) && is_git_mode(operands[kGitNewMode]);
}

// Appends the tile's name, or "code N" for a code that has none.
void append_tile_name(std::string& line, TileCode code) {
    if (const TileKind* kind = tile_kind(code)) {
        line += kind->name;
    } else {
        line += "code ";
        line += std::to_string(code);
    }
}

// One side of the comparison: its name in the output and, once read, its set. A side that
// git reports as absent has no levels.
struct Side {
    std::string name;
    std::string file;
    bool absent = false;
    LevelSet set;
};

// Reads a side as check does, standard input and a named pipe included; false, with check's
// line printed, when the file is rejected.
bool read_side(Side& side, std::ostream& out, std::ostream& err) {
    if (side.absent) {
        return true;
    }
    ConsolePrompts prompts(err, true);
    ReadOutcome outcome = read_level_file(side.file, prompts, ReadFiles::named_by_user);
    if (!outcome.loaded) {
        out << side.name << ": rejected, " << outcome.reason << '\n';
        return false;
    }
    side.set = std::move(outcome.set);
    return true;
}

// Reads a side for git: the reader's lines go to `reader_lines`, for the caller to show only
// when both sides are level files; a file that is not one is shown as text instead.
bool read_side_for_git(Side& side, std::ostream& reader_lines) {
    if (side.absent) {
        return true;
    }
    ConsolePrompts prompts(reader_lines, true);
    ReadOutcome outcome = read_level_file(side.file, prompts);
    side.set = std::move(outcome.set);
    return outcome.loaded;
}

std::string pair_text(int first, int second) {
    return std::to_string(first) + ", " + std::to_string(second);
}

// The lines of a comparison, written as they are found: the two names come before the first.
// A level that differs everywhere has 540 lines, and two sets of 32767 such levels some 18
// million: each line is made in one buffer, kept from line to line, and written at once.
class DiffLines {
  public:
    DiffLines(const Side& a, const Side& b, std::ostream& out) : m_a(a), m_b(b), m_out(out) {}

    // The buffer for the next line, holding `lead` ("level N: ").
    std::string& start_line(std::string_view lead) {
        m_line.assign(lead);
        return m_line;
    }

    // Writes the line made in the buffer.
    void end_line() {
        if (!m_started) {
            m_out << "--- " << m_a.name << '\n' << "+++ " << m_b.name << '\n';
            m_started = true;
        }
        m_line += '\n';
        m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
    }

    void write_line(std::string_view lead, std::string_view text) {
        start_line(lead) += text;
        end_line();
    }

  private:
    const Side& m_a;
    const Side& m_b;
    std::ostream& m_out;
    std::string m_line;
    bool m_started = false;
};

void append_number(std::string& line, int number) {
    std::array<char, 12> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    line.append(digits.data(), end);
}

// The changed cells of each row, a run of neighbouring cells with the same old and the same
// new tile on one line: "column C, row R: OLD -> NEW" or "columns C1-C2, row R: ...".
void print_cell_differences(const Level& a, const Level& b, std::string_view lead,
                            DiffLines& lines) {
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
            std::string& line = lines.start_line(lead);
            line += column == last ? "column " : "columns ";
            append_number(line, column);
            if (column != last) {
                line += '-';
                append_number(line, last);
            }
            line += ", row ";
            append_number(line, row);
            line += ": ";
            append_tile_name(line, old_code);
            line += " -> ";
            append_tile_name(line, new_code);
            lines.end_line();
            column = last + 1;
        }
    }
}

// What differs between two levels, one line each, in the order of the level file, each led
// by `lead` ("level N: ").
void print_level_differences(const Level& a, const Level& b, std::string_view lead,
                             DiffLines& lines) {
    print_cell_differences(a, b, lead, lines);
    for (int k = 0; k < kChickens; ++k) {
        const ChickenPos& old_pos = a.chickens[static_cast<std::size_t>(k)];
        const ChickenPos& new_pos = b.chickens[static_cast<std::size_t>(k)];
        if (old_pos != new_pos) {
            lines.write_line(lead, "chicken " + std::to_string(k + 1) + ": " +
                                       pair_text(old_pos.x, old_pos.y) + " -> " +
                                       pair_text(new_pos.x, new_pos.y));
        }
    }
    if (a.elevator != b.elevator) {
        lines.write_line(lead, "elevator: " + std::to_string(a.elevator) + " -> " +
                                   std::to_string(b.elevator));
    }
    if (a.start_x != b.start_x || a.start_y != b.start_y) {
        lines.write_line(lead, "start: " + pair_text(a.start_x, a.start_y) + " -> " +
                                   pair_text(b.start_x, b.start_y));
    }
}

// "level N: ", or "level N (was M): " for a level whose number in A was another.
std::string change_lead(int number_a, int number_b) {
    std::string lead = "level " + std::to_string(number_b);
    if (number_a != number_b) {
        lead += " (was " + std::to_string(number_a) + ")";
    }
    return lead + ": ";
}

// Prints what differs between the two sets: the levels moved, inserted and deleted, then what
// differs within the levels that are the same level on both sides (match_levels), a level
// at a time as each is compared, so that nothing but the sets and their matching is held.
// With `levels_only`, the moved, inserted and deleted lines and then only the numbers in B
// of the levels that differ. Whether anything differs.
bool print_differences(const Side& a, const Side& b, bool levels_only, std::ostream& out) {
    DiffLines lines(a, b, out);
    bool differs = false;
    const auto set_line = [&](const std::string& text, bool in_levels_only) {
        differs = true;
        if (!levels_only) {
            lines.write_line("", text);
        } else if (in_levels_only) {
            out << text << '\n';
        }
    };
    if (!a.absent && !b.absent && a.set.version_x100 != b.set.version_x100) {
        set_line("version: " + number_text(a.set.version_x100) + " -> " +
                     number_text(b.set.version_x100),
                 false);
    }
    const int count_a = a.set.level_count();
    const int count_b = b.set.level_count();
    if (count_a != count_b) {
        set_line("levels: " + std::to_string(count_a) + " -> " + std::to_string(count_b), false);
    }
    const LevelMatch match = match_levels(a.set.levels, b.set.levels);
    for (int index = 0; index < count_a; ++index) {
        if (match.is_moved(index)) {
            set_line("level " + std::to_string(index + 1) + " moved to " +
                         std::to_string(match.a_to_b[static_cast<std::size_t>(index)] + 1),
                     true);
        }
    }
    for (int index = 0; index < count_b; ++index) {
        if (match.b_to_a[static_cast<std::size_t>(index)] == LevelMatch::kNone) {
            set_line("level " + std::to_string(index + 1) + " inserted", true);
        }
    }
    for (int index = 0; index < count_a; ++index) {
        if (match.a_to_b[static_cast<std::size_t>(index)] == LevelMatch::kNone) {
            set_line("level " + std::to_string(index + 1) + " deleted", true);
        }
    }
    for (int number = 1; number <= count_b; ++number) {
        const int index_a = match.b_to_a[static_cast<std::size_t>(number - 1)];
        if (index_a == LevelMatch::kNone || match.is_moved(index_a)) {
            continue;
        }
        const Level& level_a = a.set.levels[static_cast<std::size_t>(index_a)];
        const Level& level_b = b.set.level(number);
        if (level_a == level_b) {
            continue;
        }
        differs = true;
        if (levels_only) {
            out << number << '\n';
        } else {
            print_level_differences(level_a, level_b, change_lead(index_a + 1, number), lines);
        }
    }
    return differs;
}

int compare_own_files(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
                      std::ostream& err) {
    Side a{operands[0], operands[0], false, {}};
    Side b{operands[1], operands[1], false, {}};
    const bool a_read = read_side(a, out, err);
    const bool b_read = read_side(b, out, err);
    out.flush();
    if (!a_read || !b_read) {
        return kDiffRejected;
    }
    return print_differences(a, b, levels_only, out) ? kDiffDiffers : kDiffEqual;
}

// What a side holds as text; an absent side holds nothing.
FileText side_text(const Side& side) {
    if (side.absent) {
        FileText nothing;
        nothing.read = true;
        return nothing;
    }
    return read_file_text(side.file, kLargestLineDiffText);
}

// Git's call with a side that is not a level file: the two files compared as plain text.
int print_text_differences(const Side& a, const Side& b, std::ostream& out, std::ostream& err) {
    const FileText old_text = side_text(a);
    const FileText new_text = side_text(b);
    for (const auto& [side, text] : {std::pair{&a, &old_text}, std::pair{&b, &new_text}}) {
        if (!text->read) {
            err << "error: cannot read " << side->file << ": " << text->error << '\n';
            return kDiffRejected;
        }
    }
    if (!old_text.too_large && !new_text.too_large) {
        print_line_diff(old_text.bytes, new_text.bytes, a.name, b.name, out);
        return kDiffEqual;
    }
    bool same = false;
    if (!a.absent && !b.absent) {
        std::string error;
        const std::optional<bool> same_bytes = same_file_bytes(a.file, b.file, error);
        if (!same_bytes) {
            err << "error: cannot compare " << a.file << " with " << b.file << ": " << error
                << '\n';
            return kDiffRejected;
        }
        same = *same_bytes;
    }
    if (!same) {
        out << "Files " << a.name << " and " << b.name << " differ (larger than "
            << kLargestLineDiffText / (1024 * 1024) << " MiB, not compared line by line)\n";
    }
    return kDiffEqual;
}

// Git's call: the names a/PATH and b/PATH (b/NEW-PATH for a rename or copy), what git says
// of a rename first, and the files compared as level files when both are, else as text.
int compare_git_files(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
                      std::ostream& err) {
    const bool renamed = operands.size() == kGitRenameOperandCount;
    const std::string& new_path = operands[renamed ? kGitNewPath : kGitPath];
    Side a{
        "a/" + operands[kGitPath], operands[kGitOldFile], operands[kGitOldFile] == kGitNoFile, {}};
    Side b{"b/" + new_path, operands[kGitNewFile], operands[kGitNewFile] == kGitNoFile, {}};
    if (renamed && !operands[kGitRenameInfo].empty()) {
        const std::string& info = operands[kGitRenameInfo];
        out << info << (info.back() == '\n' ? "" : "\n");
    }
    std::ostringstream reader_lines;
    const bool levels = read_side_for_git(a, reader_lines) && read_side_for_git(b, reader_lines);
    if (!levels) {
        // The set read before the other side failed is not needed for a text comparison.
        a.set = {};
        return print_text_differences(a, b, out, err);
    }
    err << reader_lines.str();
    print_differences(a, b, levels_only, out);
    return kDiffEqual;
}

} // namespace

std::optional<Arguments> git_diff_arguments(const std::vector<std::string>& args) {
    for (const std::size_t count : {kGitRenameOperandCount, kGitOperandCount}) {
        if (args.size() < 1 + count) {
            continue;
        }
        const auto operands_start = args.end() - static_cast<std::ptrdiff_t>(count);
        Arguments call;
        call.operands.assign(operands_start, args.end());
        if (!fits_git_call(call.operands)) {
            continue;
        }
        const Arguments before = split_arguments({args.begin(), operands_start});
        if (before.operands.empty()) {
            call.options = before.options;
            return call;
        }
    }
    return std::nullopt;
}

int run_diff(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
             std::ostream& err) {
    try {
        if (operands.size() == kGitOperandCount || operands.size() == kGitRenameOperandCount) {
            return compare_git_files(operands, levels_only, out, err);
        }
        return compare_own_files(operands, levels_only, out, err);
    } catch (const std::exception& error) {
        // Running out of memory on two huge files, for one: trouble, not a difference.
        err << "error: " << error.what() << '\n';
        return kDiffRejected;
    }
}

} // namespace nestwright::cli
