#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/console_prompts.h"
#include "cli/diff.h"
#include "cli/file_text.h"
#include "cli/lint_report.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_lint.h"
#include "core/level_set.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/tiles.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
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

// One row of the info table.
struct LevelCounts {
    std::array<int, kTiles.size()> tiles{}; // indexed by tile code
    int chickens = 0;
};

LevelCounts count_level(const Level& level) {
    LevelCounts counts;
    for (const auto& row : level.grid) {
        for (const TileCode code : row) {
            if (code < counts.tiles.size()) {
                ++counts.tiles[code];
            }
        }
    }
    counts.chickens = static_cast<int>(
        std::count_if(level.chickens.begin(), level.chickens.end(),
                      [](const ChickenPos& chicken) { return chicken.x != 0 && chicken.y != 0; }));
    return counts;
}

// "level", a count for each tile but the empty cell, in code order, then the objects.
constexpr std::size_t kInfoColumnCount = 1 + kLargestTileCode + 4;
constexpr std::array<const char*, kInfoColumnCount> kInfoColumns = [] {
    std::array<const char*, kInfoColumnCount> columns{};
    std::size_t i = 0;
    columns[i++] = "level";
    for (TileCode code = tile::wall; code <= kLargestTileCode; ++code) {
        columns[i++] = kTiles[code].info_column;
    }
    for (const char* object : {"chickens", "elevator", "startx", "starty"}) {
        columns[i++] = object;
    }
    return columns;
}();

// Wide enough for the header and for any 16-bit value.
int column_width(const char* header) {
    return std::max(static_cast<int>(std::string_view(header).size()), 6);
}

void print_row(std::ostream& out, const std::array<std::string, kInfoColumns.size()>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out << (i ? " " : "") << std::setw(column_width(kInfoColumns[i])) << cells[i];
    }
    out << '\n';
}

void print_info(const LevelSet& set, std::ostream& out) {
    out << "version: " << number_text(set.version_x100) << '\n'
        << "levels: " << set.level_count() << '\n';
    std::array<std::string, kInfoColumns.size()> cells;
    std::copy(kInfoColumns.begin(), kInfoColumns.end(), cells.begin());
    print_row(out, cells);
    for (int number = 1; number <= set.level_count(); ++number) {
        const Level& level = set.level(number);
        const LevelCounts counts = count_level(level);
        std::size_t i = 0;
        cells[i++] = std::to_string(number);
        for (TileCode code = tile::wall; code <= kLargestTileCode; ++code) {
            cells[i++] = std::to_string(counts.tiles[code]);
        }
        for (int object :
             {int(counts.chickens), int(level.elevator), int(level.start_x), int(level.start_y)}) {
            cells[i++] = std::to_string(object);
        }
        print_row(out, cells);
    }
}

int run_info(const std::string& file, std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    const ReadOutcome outcome = read_level_file(file, prompts, ReadFiles::named_by_user);
    if (!outcome.loaded) {
        return kExitRejected;
    }
    print_info(outcome.set, out);
    return kExitOk;
}

// What git compares line by line for a file marked for the driver: a level file's info
// table, and any other file's bytes as they are, so that a text file among the level files
// is shown as text and git never stops at it. The reader's lines about a file that is not a
// level file are not shown: it is not one, and that is all they would say.
int run_textconv(const std::string& file, std::ostream& out, std::ostream& err) {
    std::ostringstream reader_lines;
    ConsolePrompts prompts(reader_lines, true);
    const ReadOutcome outcome = read_level_file(file, prompts);
    if (outcome.loaded) {
        err << reader_lines.str();
        print_info(outcome.set, out);
        return kExitOk;
    }
    std::string error;
    if (!copy_file_bytes(file, out, error)) {
        err << "error: cannot read " << file << ": " << error << '\n';
        return kExitRejected;
    }
    return kExitOk;
}

// git's textconv: the words after the command are git's file name, whatever it begins with
// (a file of the work tree is named as it is, "-x.txt" included), after an optional "--".
int textconv_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files(args.begin() + 1, args.end());
    if (!files.empty() && files.front() == "--") {
        files.erase(files.begin());
    }
    if (files.size() != 1) {
        return usage_error(err, "textconv needs exactly one FILE");
    }
    return run_textconv(files.front(), out, err);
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
    const std::filesystem::path path = utf8_path(name);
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

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Command render) {
    if (args.empty()) {
        return usage_error(err, "no command given");
    }
    const std::string& command = args.front();
    if (command == "textconv") {
        return textconv_command(args, out, err);
    }
    // Git appends its operands to the diff command as they are: a path that begins with '-'
    // is an operand there, not an option (nor a call for help).
    const std::optional<Arguments> git_call =
        command == "diff" ? git_diff_arguments(args) : std::nullopt;
    const Arguments arguments = git_call ? *git_call : split_arguments(args);
    if (!git_call &&
        (is_help(command) || std::any_of(arguments.options.begin(), arguments.options.end(),
                                         [](const std::string& o) { return is_help(o); }))) {
        out << help_text();
        return kExitOk;
    }
    const std::size_t operands = arguments.operands.size();
    if (command == "check") {
        if (!check_options(arguments, {"--lint"}, err, command)) {
            return kExitUsage;
        }
        if (operands == 0) {
            return usage_error(err, "check needs at least one FILE");
        }
        return run_check(arguments.operands, !arguments.options.empty(), out, err);
    }
    if (command == "render") {
        return render(args, out, err);
    }
    if (command == "normalize") {
        if (!check_options(arguments, {"--no-convert"}, err, command)) {
            return kExitUsage;
        }
        if (operands != 2) {
            return usage_error(err, "normalize needs IN and OUT");
        }
        const bool convert = arguments.options.empty();
        return run_normalize(arguments.operands[0], arguments.operands[1], convert, out, err);
    }
    if (command == "info") {
        if (!check_options(arguments, {}, err, command)) {
            return kExitUsage;
        }
        if (operands != 1) {
            return usage_error(err, "info needs exactly one FILE");
        }
        return run_info(arguments.operands[0], out, err);
    }
    if (command == "diff") {
        if (!check_options(arguments, {"--levels"}, err, command)) {
            return kExitUsage;
        }
        if (!git_call && operands != 2) {
            return usage_error(err, "diff needs exactly two FILEs");
        }
        return run_diff(arguments.operands, !arguments.options.empty(), out, err);
    }
    return usage_error(err, "unknown command '" + command + "'");
}

} // namespace

std::string help_text() {
    return R"help(Usage: nestwright-cli COMMAND [ARGUMENTS]

Reads and writes Hatchrun level files the way the Nestwright level editor does.

Commands:
  check FILE...
  check --lint FILE...
      Reads each FILE as the editor's Load File does and prints one line per file:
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
        FILE: level N: COUNT cells hold a code from 7 to 9, which the editor draws as an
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
  normalize [--no-convert] IN OUT
      Reads IN as Load File does and, when it loads, writes it to OUT exactly as the
      editor's Save File would, then prints "OUT: written, COUNT levels, version VERSION".
      OUT is replaced only once it has been written in full. A rejected IN writes no OUT.
      A file with no carriage return in its first 30 bytes is read with its line feeds as
      line ends; with --no-convert such a file is rejected instead.
  render FILE LEVEL OUT
      Reads FILE as check does and draws level LEVEL as the editor's canvas shows it once
      the level is drawn and its sprites painted (the lift, the man and the chickens),
      into OUT: a PNG picture of 400 x 405 pixels, with the editor's own pictures.
      Prints "OUT: written, level LEVEL of COUNT".
  render FILE --sheet OUT
      Draws every level of FILE at half size, four to a row, each with "Level N" under
      it, into the PNG picture OUT. Prints "OUT: written, sheet of COUNT levels, version
      VERSION". A set of more than 1000 levels is refused: use render FILE LEVEL OUT.
      Both write OUT as normalize does: never a folder, a device, a named pipe or a
      read-only file, and an older OUT is replaced only once the picture is whole.
  info FILE
      Prints the version, the level count and a table with one row per level: the number
      of walls, ladders, eggs, seed, hidden bricks (hidden) and solid ladders (solid), the
      chickens placed (both coordinates set), the elevator column (0 for none) and the
      start position (startx, starty).
  diff [--levels] A B
      Reads A and B as check does and prints what differs, nothing when they are equal:
        --- A
        +++ B
        version: 102 -> 101
        levels: 3 -> 4
        level N: column C, row R: OLD -> NEW
        level N: columns C1-C2, row R: OLD -> NEW
        level N: chicken K: X, Y -> X, Y
        level N: elevator: E -> E
        level N: start: X, Y -> X, Y
        level N: only in B
      OLD and NEW are tile names (empty, wall, ladder, egg, seed, hidden brick, solid
      ladder, or "code 7" to "code 9"); neighbouring cells of a row with the same change
      share a line. Levels are compared by number; those beyond the shorter file are "only
      in" the longer one. A rejected file is reported as check reports it: "A: rejected,
      REASON". With --levels only the numbers of the levels that differ are printed, one
      per line.
      Lines are printed as they are found, so that two files of 32767 levels take no more
      memory than their two sets.
      Exit status: 0 equal, 1 different, 2 a file rejected (or a usage error).
  diff [--levels] [--] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE
  diff [--levels] [--] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE NEW-PATH INFO
      The seven arguments git gives an external diff program for a file added, deleted or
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
  textconv FILE
      For git's textconv: prints info's table when FILE is a level file and FILE's bytes
      as they are when it is not, so that git shows a text file among the level files as
      text. FILE is taken as it is, even when it begins with '-'. Exit status 0, or 1 when
      FILE cannot be read at all.
  --help
      Shows this text.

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

Nothing but OUT is written: IN and every other file (temp.tmp included) stay as they were.

Exit status:
  0  every file loaded (and OUT was written)
  1  a file was rejected, LEVEL is not a level of FILE, or OUT could not be written
  2  usage error
diff has an exit status of its own, given above.
)help";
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
