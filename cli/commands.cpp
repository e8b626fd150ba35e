#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/console_prompts.h"
#include "cli/diff.h"
#include "cli/file_text.h"
#include "cli/info.h"
#include "cli/lint_report.h"
#include "cli/merge.h"
#include "cli/set_surgery.h"
#include "core/file_names.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_lint.h"
#include "core/level_set.h"
#include "core/numbers.h"
#include "core/tiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>

namespace nestwright::cli {

namespace {

bool is_help(std::string_view arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
}

// What check and normalize need of a file, taken level by level as it is read, so that
// neither holds the whole set (18 MB for 32767 levels): its count and version, with --lint
// the lines of its findings (printed only once the file has loaded), and each level handed
// on to `next` when one is given.
class CommandSink final : public LevelSink {
  public:
    explicit CommandSink(LevelSink* next = nullptr) : m_next(next) {}

    void lint_as(const std::string& file) {
        m_lint = true;
        m_file = file;
    }

    void begin(float version_x100, std::int16_t count) override {
        m_version_x100 = version_x100;
        m_count = count;
        if (m_next) {
            m_next->begin(version_x100, count);
        }
    }

    void take(int number, const Level& level) override {
        if (m_lint) {
            for (const LintFinding& finding : lint_level(level, number)) {
                m_findings += m_file + ": level " + std::to_string(number) + ": " +
                              lint_text(finding, level) + '\n';
            }
        }
        if (m_next) {
            m_next->take(number, level);
        }
    }

    std::string summary() const { return summary_text(m_count, m_version_x100); }
    const std::string& findings() const { return m_findings; }

  private:
    LevelSink* m_next;
    bool m_lint = false;
    std::string m_file;
    float m_version_x100 = 0.0f;
    int m_count = 0;
    std::string m_findings;
};

int run_check(const std::vector<std::string>& files, bool lint, std::ostream& out,
              std::ostream& err) {
    bool all_loaded = true;
    for (const std::string& file : files) {
        // With several files, the reader's lines say which file they are about.
        ConsolePrompts prompts(err, true, files.size() > 1 ? file : std::string());
        CommandSink sink;
        if (lint) {
            sink.lint_as(file);
        }
        const ReadOutcome outcome = read_level_file(file, prompts, sink, ReadFiles::named_by_user);
        if (outcome.loaded) {
            out << file << ": loaded, " << sink.summary() << '\n' << sink.findings();
        } else {
            out << file << ": rejected, " << outcome.reason << '\n';
            all_loaded = false;
        }
        // Keeps this file's line ahead of the next file's notices on a shared terminal.
        out.flush();
    }
    return all_loaded ? kExitOk : kExitRejected;
}

// IN is copied into OUT's temporary file level by level as it is read. When OUT cannot be
// written at all, IN is read all the same, so that a rejected IN is reported as such
// before anything about OUT, as when the two were done one after the other.
int run_normalize(const std::string& in, const std::string& out_name, bool convert,
                  std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, convert);
    ReadOutcome outcome;
    bool read = false;
    std::string summary;
    const WriteResult written = write_level_file_from(out_name, [&](LevelSink& writer) {
        CommandSink sink(&writer);
        outcome = read_level_file(in, prompts, sink);
        read = true;
        summary = sink.summary();
        return outcome.loaded;
    });
    if (!read) {
        CommandSink sink;
        outcome = read_level_file(in, prompts, sink);
    }
    if (!outcome.loaded) {
        return kExitRejected;
    }
    if (!written) {
        err << "error: cannot write " << out_name << ": " << written.error << '\n';
        return kExitRejected;
    }
    out << out_name << ": written, " << summary << '\n';
    return kExitOk;
}

// What git compares line by line for a file marked for the driver: a level file's info
// table, and any other file's bytes as they are, so that a text file among the level files
// is shown as text and git never stops at it. The reader's lines about a file that is not a
// level file are not shown: it is not one, and that is all they would say.
int run_textconv(const std::string& file, std::ostream& out, std::ostream& err) {
    std::ostringstream reader_lines;
    ConsolePrompts prompts(reader_lines, true);
    if (std::string table; read_info_table(file, prompts, ReadFiles::regular, table)) {
        err << reader_lines.str();
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
        return kExitOk;
    }
    std::string error;
    if (!copy_file_bytes(file, out, error)) {
        err << "error: cannot read " << file << ": " << error << '\n';
        return kExitRejected;
    }
    return kExitOk;
}

// OUT of "render FILE LEVEL OUT" or "render FILE --sheet OUT"; empty for words that are
// neither, which the drawing program refuses as render_levels does.
std::string render_output(const std::vector<std::string>& args) {
    const Arguments arguments = split_arguments(args, true);
    const bool sheet = !arguments.options.empty();
    if (std::any_of(arguments.options.begin(), arguments.options.end(),
                    [](const std::string& option) { return option != "--sheet"; })) {
        return {};
    }
    const std::size_t operands = sheet ? 2 : 3;
    return arguments.operands.size() == operands ? arguments.operands.back() : std::string();
}

// What OUT is, as far as telling a newly written file from the one that was there goes: a
// save puts a new file in place (a new write time), and one that writes into the old file
// changes its write time too.
struct OutputFile {
    bool is_file = false;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const OutputFile&) const = default;
};

OutputFile output_file(const std::string& name) {
    const std::filesystem::path path = path_from_name(name);
    std::error_code error;
    OutputFile file;
    file.is_file = std::filesystem::is_regular_file(path, error);
    if (file.is_file) {
        file.written = std::filesystem::last_write_time(path, error);
        file.size = std::filesystem::file_size(path, error);
    }
    return file;
}

} // namespace

int render_in_drawing_program(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err) {
    const std::string out_name = render_output(args);
    const OutputFile before = output_file(out_name);
    const int code = run_drawing_program(args, out, err);
    if (code != kExitOk || out_name.empty()) {
        return code;
    }
    const OutputFile after = output_file(out_name);
    if (!after.is_file || after == before) {
        err << "error: the drawing program ended with exit code 0 but did not write " << out_name
            << '\n';
        return kExitRejected;
    }
    return code;
}

namespace {

// ---- The commands: one row each, which the dispatch, the usage errors and --help all read ----

// What the dispatch hands a command: its words as given and as split.
struct CommandCall {
    const std::vector<std::string>& args; // the command first, as run_cli takes them
    const Arguments& arguments;
    std::ostream& out;
    std::ostream& err;
    Command render;
};

// How a command's words are taken before it runs.
enum class Words {
    // Options and operands (split_arguments); the row's options and operand count are checked,
    // and --help among the options shows the help.
    split,
    // As split, unless the words end in the operands git hands an external diff program: then
    // those are taken as they are, whatever they begin with, and only the options are checked.
    git_or_split,
    // Every word after an optional "--" is an operand, whatever it begins with: git's file
    // names. Only the operand count is checked; "--help" is a file name here.
    as_given,
    // Split only to see whether help is asked for: the command checks its own words, since
    // the drawing program that carries out render is also run on its own.
    checked_by_run,
};

inline constexpr std::size_t kNoLimit = SIZE_MAX;

// How many operands a command takes, and the usage error for any other count.
struct OperandCount {
    std::size_t least = 0;
    std::size_t most = kNoLimit;
    const char* problem = nullptr;
};

// One way of calling a command, as --help lists it: its usage lines (indented by two blanks
// under "Commands:") and what it does (each line indented by six).
struct CommandForm {
    const char* usage;
    const char* help;
};

struct CommandRow {
    std::string_view name;
    Words words;
    std::initializer_list<std::string_view> options; // allowed for the command
    OperandCount operands;
    int (*run)(const CommandCall& call);
    std::initializer_list<CommandForm> forms;
};

int run_check_command(const CommandCall& call) {
    return run_check(call.arguments.operands, !call.arguments.options.empty(), call.out, call.err);
}

int run_normalize_command(const CommandCall& call) {
    const std::vector<std::string>& operands = call.arguments.operands;
    const bool convert = call.arguments.options.empty();
    return run_normalize(operands[0], operands[1], convert, call.out, call.err);
}

int run_render_command(const CommandCall& call) {
    return call.render(call.args, call.out, call.err);
}

int run_info_command(const CommandCall& call) {
    return run_info(call.arguments.operands[0], call.out, call.err);
}

int run_diff_command(const CommandCall& call) {
    return run_diff(call.arguments.operands, !call.arguments.options.empty(), call.out, call.err);
}

// extract, join and merge check their own words.
int run_extract_command(const CommandCall& call) {
    return extract_command(call.args, call.out, call.err);
}

int run_join_command(const CommandCall& call) {
    return join_command(call.args, call.out, call.err);
}

int run_merge_command(const CommandCall& call) {
    return merge_command({call.args.begin() + 1, call.args.end()}, call.out, call.err);
}

int run_textconv_command(const CommandCall& call) {
    return run_textconv(call.arguments.operands[0], call.out, call.err);
}

int show_help(const CommandCall& call) {
    call.out << help_text();
    return kExitOk;
}

// In the order --help lists them.
const CommandRow kCommands[] = {
    {"check",
     Words::split,
     {"--lint"},
     {1, kNoLimit, "check needs at least one FILE"},
     run_check_command,
     {{"check FILE...\ncheck --lint FILE...",
       R"help(Reads each FILE as the editor's Load File does and prints one line per file:
  FILE: loaded, COUNT levels, version VERSION
  FILE: rejected, REASON
REASON names the line at fault and what was wrong with it, such as
"line 57: grid row begins with 9".
With --lint, the line of a loaded file is followed by one line for each thing that
makes one of its levels unplayable or odd, level by level:
  FILE: level N: no egg
  FILE: level N: chicken K has x X but no y     (or "has y Y but no x")
  FILE: level N: chicken K at x X, y Y is outside the grid
  FILE: level N: chicken K at x X, y Y stands inside a wall at column C, row R
  FILE: level N: the man at start X, Y stands inside a wall at column C, row R
  FILE: level N: the lift of elevator E crosses COUNT wall cells in columns E and
                 E+1, the first at column C, row R
  FILE: level N: COUNT cells hold CODES_WITHOUT_TILE, which the editor draws as an
                 empty cell; the first, at column C, row R, holds CODE
A wall is the wall tile (code 1); hidden bricks and solid ladders are not walls.
"First" is the first cell from the top, and from the left within a row.
A hen and the man are drawn one column wide and two rows high. A hen stands with its
feet in column X, row 28 - Y. The man's picture is drawn with its top-left at
(20 * cx - 20, 15 * cy - 15), where cx = STARTX * 19 / 156 + 1 and
cy = STARTY * 24 / 200 + 1, rounded to the nearest pixel (left, top); he stands in
the column of the pixel left + 10, the middle of his figure, with his feet in the row
of the pixel top + 29, its bottom (start 0, 0: column 1, row 2; start 78, 100:
column 11, row 14). A figure stands inside a wall when the cell of its feet or the
cell above it is a wall.
The lift's platforms run up and down columns E and E+1 between the top one, in row 1,
and the bottom one, in row 24; every wall in those two columns from row 1 to row 24
is crossed.
The findings are warnings: they do not change the exit status.
)help"}}},
    {"normalize",
     Words::split,
     {"--no-convert"},
     {2, 2, "normalize needs IN and OUT"},
     run_normalize_command,
     {{"normalize [--no-convert] IN OUT",
       R"help(Reads IN as Load File does and, when it loads, writes it to OUT exactly as the
editor's Save File would, then prints "OUT: written, COUNT levels, version VERSION".
OUT is replaced only once it has been written in full. A rejected IN writes no OUT.
A file with no carriage return in its first 30 bytes is read with its line feeds as
line ends; with --no-convert such a file is rejected instead.
)help"}}},
    {"render",
     Words::checked_by_run,
     {},
     {},
     run_render_command,
     {{"render FILE LEVEL OUT",
       R"help(Reads FILE as check does and draws level LEVEL as the editor's canvas shows it once
the level is drawn and its sprites painted (the lift, the man and the chickens),
into OUT: a PNG picture of 400 x 405 pixels, with the editor's own pictures.
Prints "OUT: written, level LEVEL of COUNT".
)help"},
      {"render FILE --sheet OUT",
       R"help(Draws every level of FILE at half size, four to a row, each with "Level N" under
it, into the PNG picture OUT. Prints "OUT: written, sheet of COUNT levels, version
VERSION". A set of more than 1000 levels is refused: use render FILE LEVEL OUT.
When standard error is a terminal, it shows "levels drawn: N of COUNT" on a line
that it rewrites as it goes and clears at the end.
Both write OUT as normalize does: never a folder, a device, a named pipe or a
read-only file, and an older OUT is replaced only once the picture is whole.
)help"}}},
    {"info",
     Words::split,
     {},
     {1, 1, "info needs exactly one FILE"},
     run_info_command,
     {{"info FILE",
       R"help(Prints the version, the level count and a table with one row per level: the number
of walls, ladders, eggs, seed, hidden bricks (hidden) and solid ladders (solid), the
chickens placed (both coordinates set), the elevator column (0 for none) and the
start position (startx, starty).
)help"}}},
    {"diff",
     Words::git_or_split,
     {"--levels"},
     {2, 2, "diff needs exactly two FILEs"},
     run_diff_command,
     {{"diff [--levels] A B",
       R"help(Reads A and B as check does and prints what differs, nothing when they are equal:
  --- A
  +++ B
  version: 102 -> 101
  levels: 3 -> 4
  level N moved to M
  level N inserted
  level N deleted
  level N: column C, row R: OLD -> NEW
  level N (was M): columns C1-C2, row R: OLD -> NEW
  level N: chicken K: X, Y -> X, Y
  level N: elevator: E -> E
  level N: start: X, Y -> X, Y
OLD and NEW are tile names (empty, wall, ladder, egg, seed, hidden brick, solid
ladder, or "code 7" to "code 9"); neighbouring cells of a row with the same change
share a line. The levels of A and B are matched by content first: a level equal in
both is the same level, whatever its number, and one that is out of the order of the
others has moved ("level N moved to M", N in A, M in B). The levels left over between
two matched ones are paired in order (where one side has more, each with the most
alike of the next few), so that a level edited in place is a change; a level of B
left over is inserted, one of A deleted. The moved, inserted and deleted levels come
first, then the changes, led by the level's number in B and, when it was another
in A, "(was M)". A rejected file is reported as check reports it: "A: rejected,
REASON". With --levels, the moved, inserted and deleted lines and then only the
numbers in B of the levels that changed are printed, one per line.
Lines are printed as they are found, so that two files of 32767 levels take no more
memory than their two sets.
Exit status: 0 equal, 1 different, 2 a file rejected (or a usage error).
)help"},
      {"diff [--levels] [--] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE\ndiff "
       "[--levels] [--] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE NEW-PATH INFO",
       R"help(The seven arguments git gives an external diff program for a file added, deleted or
changed, and the nine it gives for a file renamed or copied, told apart from A B by
the hashes (hex digits, or ".") and the modes (octal digits, or "."). Every one of
them is taken as it is, a PATH that begins with '-' included. diff compares OLD-FILE
with NEW-FILE under the names a/PATH and b/PATH (b/NEW-PATH for a rename or copy),
after INFO, git's own lines about the rename ("similarity index 90%", "rename from
PATH", ...), and takes /dev/null for a file with no levels. When either file is not
a level file, the two are compared as plain text instead, line by line, in the
unified form of diff -u ("--- a/PATH", "+++ b/PATH", "@@ -L,N +L,N @@" and the lines
led by ' ', '-' or '+'); files with a NUL byte are "Binary files a/PATH and b/PATH
differ", and files larger than 4 MiB are compared byte by byte: "Files a/PATH and
b/PATH differ (larger than 4 MiB, not compared line by line)". It exits 0 whether
the files differ or not, since git stops at any other status; 2 when a file cannot
be read at all, or the arguments are wrong.
)help"}}},
    {"extract",
     Words::checked_by_run,
     {},
     {},
     run_extract_command,
     {{"extract FILE LEVELS OUT",
       R"help(Writes the levels LEVELS of FILE, in the order listed, with FILE's version, to OUT as
normalize writes, and prints "OUT: written, COUNT levels, version VERSION". LEVELS
is a level, a range or a list of them: 3, 2-5, 1,4,7-9. An empty or malformed list,
or one that names a level FILE does not have, is a usage error.
)help"}}},
    {"join",
     Words::checked_by_run,
     {},
     {},
     run_join_command,
     {{"join A B... OUT",
       R"help(Writes the levels of every file in order, with the version of A, to OUT as
normalize writes, and prints its line. A set of more than 32767 levels in all is
refused: "error: the joined set would have more than 32767 levels (...)".
)help"}}},
    {"merge",
     Words::checked_by_run,
     {},
     {},
     run_merge_command,
     {{"merge [-o OUT] [--conflicts FILE] BASE OURS THEIRS",
       R"help(A three-way merge of level files, for git's merge driver: the changes from BASE to
THEIRS are made to OURS and the result written to OUT (OURS itself when -o is not
given, as git expects), as normalize writes. An empty BASE (git's base of a file
both sides added) is a set of no levels. The levels of OURS and of THEIRS are
matched with those of BASE as diff matches them. A cell, a chicken, the elevator,
the start position or the version changed on one side only takes that side's
value; one changed on both sides to different values is a conflict: OUT keeps
OURS's value there. A level inserted, deleted or moved on one side is inserted,
deleted or moved; THEIRS's inserted and moved levels are put after the level they
follow in THEIRS. A level deleted on one side and changed on the other is a
conflict too (OURS is kept: changed in ours, deleted in theirs; left deleted:
deleted in ours, changed in theirs). The conflicts are listed on standard error,
after "conflicts: COUNT, ours kept there, listed in FILE", one a line:
  version: base B, ours O, theirs T
  level N: column C, row R: base OLD, ours OURS, theirs THEIRS
  level N: chicken K: base X, Y, ours X, Y, theirs X, Y
  level N: elevator: base B, ours O, theirs T
  level N: start: base X, Y, ours X, Y, theirs X, Y
  level N: moved: base level B, ours to M, theirs to M
  level N: changed in ours, deleted in theirs (base level B): ours kept
  base level B: deleted in ours, changed in theirs (level N): left deleted
N is the level's number in OUT (in OURS for the last three kinds), and the same
lines are written to FILE, OUT.conflicts unless --conflicts names it; a merge
without conflicts removes an old FILE. A result of more than 32767 levels is
refused and nothing is written.
Exit status: 0 merged cleanly, 1 merged with conflicts, 2 a file rejected, OUT or
FILE not written, or a usage error.
)help"}}},
    {"textconv",
     Words::as_given,
     {},
     {1, 1, "textconv needs exactly one FILE"},
     run_textconv_command,
     {{"textconv FILE",
       R"help(For git's textconv: prints info's table when FILE is a level file and FILE's bytes
as they are when it is not, so that git shows a text file among the level files as
text. FILE is taken as it is, even when it begins with '-'. Exit status 0, or 1 when
FILE cannot be read at all.
)help"}}},
    {"--help",
     Words::split,
     {},
     {},
     show_help,
     {{"--help",
       R"help(Shows this text.
)help"}}},
};

constexpr const char* kHelpBefore = R"help(Usage: nestwright-cli COMMAND [ARGUMENTS]

Reads and writes Hatchrun level files the way the Nestwright level editor does.

Commands:
)help";

constexpr const char* kHelpAfter = R"help(
While a file is read, standard error gets one line for each thing the editor would show:
  notice: TEXT       a notice that does not stop the reading, its text as the editor shows
                     it: "Invalid line: " and the header line (trimmed, in small letters),
                     or "Invalid 'numberpresent' variable!"; after ten "Invalid line: "
                     notices, one "Invalid lines: N more, not shown one by one."
  question: TEXT     the question asked about a file without carriage returns; check, info
                     and render answer yes, normalize yes unless --no-convert is given
  rejected: REASON   the file was not loaded, and why
With several FILEs, check begins each of these lines with the file's name: "FILE: notice:
TEXT", "FILE: question: TEXT", "FILE: rejected: REASON".
check, info and diff read standard input for a FILE given as "-", and read a named pipe
given by name (diff A <(git show HEAD:A), say); the other commands take regular files alone.
A file that cannot be written is reported as "error: cannot write OUT: REASON", a LEVEL
that FILE does not hold as "error: level LEVEL is out of range: FILE has COUNT levels,
version VERSION".

Nothing but OUT (and merge's conflict list) is written: IN and every other file (temp.tmp
included) stay as they were.

Exit status:
  0  every file loaded (and OUT was written)
  1  a file was rejected, LEVEL is not a level of FILE, or OUT could not be written
  2  usage error
diff and merge have exit statuses of their own, given above.
)help";

const CommandRow* find_command(std::string_view name) {
    for (const CommandRow& row : kCommands) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// The words of a command taken as they are: every one after an optional "--" an operand.
Arguments words_as_given(const std::vector<std::string>& args) {
    Arguments arguments;
    const auto first = args.size() > 1 && args[1] == "--" ? args.begin() + 2 : args.begin() + 1;
    arguments.operands.assign(first, args.end());
    return arguments;
}

bool wants_help(const std::string& command, const Arguments& arguments) {
    return is_help(command) || std::any_of(arguments.options.begin(), arguments.options.end(),
                                           [](const std::string& o) { return is_help(o); });
}

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Command render) {
    if (args.empty()) {
        return usage_error(err, "no command given");
    }
    const std::string& command = args.front();
    const CommandRow* row = find_command(command);
    const Words words = row ? row->words : Words::split;
    // Git appends its operands to the diff command as they are: a path that begins with '-'
    // is an operand there, not an option (nor a call for help).
    const std::optional<Arguments> git_call =
        words == Words::git_or_split ? git_diff_arguments(args) : std::nullopt;
    const Arguments arguments = words == Words::as_given ? words_as_given(args)
                                : git_call               ? *git_call
                                                         : split_arguments(args);
    const CommandCall call{args, arguments, out, err, render};
    if (!git_call && words != Words::as_given && wants_help(command, arguments)) {
        return show_help(call);
    }
    if (!row) {
        return usage_error(err, "unknown command '" + command + "'");
    }
    if (words != Words::checked_by_run) {
        if (!check_options(arguments, row->options, err, command)) {
            return kExitUsage;
        }
        const std::size_t count = arguments.operands.size();
        if (!git_call && (count < row->operands.least || count > row->operands.most)) {
            return usage_error(err, row->operands.problem);
        }
    }
    return row->run(call);
}

} // namespace

std::string help_text() {
    std::string help = kHelpBefore;
    const auto add_lines = [&help](std::string_view lines, std::string_view indent) {
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n');
            help.append(indent).append(lines.substr(0, end)).append("\n");
            lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        }
    };
    for (const CommandRow& row : kCommands) {
        for (const CommandForm& form : row.forms) {
            add_lines(form.usage, "  ");
            add_lines(form.help, "      ");
        }
    }
    // The codes a file may hold that no tile has come from the tile table.
    constexpr std::string_view marker = "CODES_WITHOUT_TILE";
    if (const std::size_t at = help.find(marker); at != std::string::npos) {
        help.replace(at, marker.size(), codes_without_tile());
    }
    return help + kHelpAfter;
}

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            Command render) {
    try {
        return dispatch(args, out, err, render);
    } catch (const std::exception& error) {
        // Running out of memory on a huge file, for one.
        err << "error: " << error.what() << '\n';
        return kExitRejected;
    }
}

} // namespace nestwright::cli
