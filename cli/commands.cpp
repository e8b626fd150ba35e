#include "commands.h"

#include "console_prompts.h"
#include "level_file.h"
#include "level_file_reader.h"
#include "level_set.h"
#include "numbers.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <iomanip>
#include <string_view>

namespace nestwright::cli {

namespace {

constexpr const char* kProgram = "nestwright-cli";

// The words after the command: options (a leading '-') and operands. Everything after "--"
// is an operand, so that a file name may begin with '-'.
struct Arguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
};

Arguments split_arguments(const std::vector<std::string>& args) {
    Arguments split;
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && arg.size() > 1 && arg.front() == '-') {
            split.options.push_back(arg);
        } else {
            split.operands.push_back(arg);
        }
    }
    return split;
}

bool is_help(std::string_view arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
}

int usage_error(std::ostream& err, const std::string& problem) {
    err << kProgram << ": " << problem << '\n'
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

// Options allowed for a command; any other one is a usage error.
bool check_options(const Arguments& arguments, std::initializer_list<std::string_view> allowed,
                   std::ostream& err, const std::string& command) {
    for (const std::string& option : arguments.options) {
        if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
            usage_error(err, "unknown option '" + option + "' for " + command);
            return false;
        }
    }
    return true;
}

std::string set_summary(const LevelSet& set) {
    const int count = set.level_count();
    return std::to_string(count) + (count == 1 ? " level" : " levels") + ", version " +
           number_text(set.version_x100);
}

int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    bool all_loaded = true;
    for (const std::string& file : files) {
        ConsolePrompts prompts(err, true);
        const ReadOutcome outcome = read_level_file(file, prompts);
        if (outcome.loaded) {
            out << file << ": loaded, " << set_summary(outcome.set) << '\n';
        } else {
            out << file << ": rejected, " << outcome.reason << '\n';
            all_loaded = false;
        }
        // Keeps this file's line ahead of the next file's notices on a shared terminal.
        out.flush();
    }
    return all_loaded ? kExitOk : kExitRejected;
}

int run_normalize(const std::string& in, const std::string& out_name, bool convert,
                  std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, convert);
    const ReadOutcome outcome = read_level_file(in, prompts);
    if (!outcome.loaded) {
        return kExitRejected;
    }
    const WriteResult written = write_level_file(out_name, outcome.set);
    if (!written) {
        err << "error: cannot write " << out_name << ": " << written.error << '\n';
        return kExitRejected;
    }
    out << out_name << ": written, " << set_summary(outcome.set) << '\n';
    return kExitOk;
}

// One row of the info table.
struct LevelCounts {
    std::array<int, 7> tiles{}; // indexed by tile code 0..6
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

constexpr std::array<const char*, 11> kInfoColumns = {"level",    "walls",  "ladders", "eggs",
                                                      "seed",     "hidden", "solid",   "chickens",
                                                      "elevator", "startx", "starty"};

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
        cells = {std::to_string(number),
                 std::to_string(counts.tiles[tile::wall]),
                 std::to_string(counts.tiles[tile::ladder]),
                 std::to_string(counts.tiles[tile::egg]),
                 std::to_string(counts.tiles[tile::seed]),
                 std::to_string(counts.tiles[tile::hwall]),
                 std::to_string(counts.tiles[tile::sladder]),
                 std::to_string(counts.chickens),
                 std::to_string(level.elevator),
                 std::to_string(level.start_x),
                 std::to_string(level.start_y)};
        print_row(out, cells);
    }
}

int run_info(const std::string& file, std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    const ReadOutcome outcome = read_level_file(file, prompts);
    if (!outcome.loaded) {
        return kExitRejected;
    }
    print_info(outcome.set, out);
    return kExitOk;
}

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return usage_error(err, "no command given");
    }
    const std::string& command = args.front();
    const Arguments arguments = split_arguments(args);
    if (is_help(command) || std::any_of(arguments.options.begin(), arguments.options.end(),
                                        [](const std::string& o) { return is_help(o); })) {
        out << help_text();
        return kExitOk;
    }
    const std::size_t operands = arguments.operands.size();
    if (command == "check") {
        if (!check_options(arguments, {}, err, command)) {
            return kExitUsage;
        }
        if (operands == 0) {
            return usage_error(err, "check needs at least one FILE");
        }
        return run_check(arguments.operands, out, err);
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
    return usage_error(err, "unknown command '" + command + "'");
}

} // namespace

std::string help_text() {
    return R"(Usage: nestwright-cli COMMAND [ARGUMENTS]

Reads and writes Hatchrun level files the way the Nestwright level editor does.

Commands:
  check FILE...
      Reads each FILE as the editor's Load File does and prints one line per file:
        FILE: loaded, COUNT levels, version VERSION
        FILE: rejected, REASON
      REASON names the line at fault and what was wrong with it, such as
      "line 57: grid row begins with 9".
  normalize [--no-convert] IN OUT
      Reads IN as Load File does and, when it loads, writes it to OUT exactly as the
      editor's Save File would, then prints "OUT: written, COUNT levels, version VERSION".
      OUT is replaced only once it has been written in full. A rejected IN writes no OUT.
      A file with no carriage return in its first 30 bytes is read with its line feeds as
      line ends; with --no-convert such a file is rejected instead.
  info FILE
      Prints the version, the level count and a table with one row per level: the number
      of walls, ladders, eggs, seed, hidden bricks (hidden) and solid ladders (solid), the
      chickens placed (both coordinates set), the elevator column (0 for none) and the
      start position (startx, starty).
  --help
      Shows this text.

While a file is read, standard error gets one line for each thing the editor would show:
  notice: TEXT       a notice that does not stop the reading, its text as the editor shows
                     it: "Invalid line: " and the header line (trimmed, in small letters),
                     or "Invalid 'numberpresent' variable!"
  question: TEXT     the question asked about a file without carriage returns; check and
                     info answer yes, normalize answers yes unless --no-convert is given
  rejected: REASON   the file was not loaded, and why
A file that cannot be written is reported as "error: cannot write OUT: REASON".

Nothing but OUT is written: IN and every other file (temp.tmp included) stay as they were.

Exit status:
  0  every file loaded (and OUT was written)
  1  a file was rejected, or OUT could not be written
  2  usage error
)";
}

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return dispatch(args, out, err);
    } catch (const std::exception& error) {
        // Running out of memory on a huge file, for one.
        err << "error: " << error.what() << '\n';
        return kExitRejected;
    }
}

} // namespace nestwright::cli
