/*
 * Builds new level files out of existing ones. Both commands turn their words into operands, read
 * each input wholly into memory, gather copies of levels in a fresh set and write that set once at
 * the end, so an input or list that is refused leaves OUT untouched. The new set takes its version
 * from the first or only input. Messages and prompts go to err, the success line to out, and the
 * return value is the exit code.
 */
#include "cli/set_surgery.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console_prompts.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"

#include <algorithm>
#include <charconv>

namespace nestwright::cli {

namespace {

// A level number of a list: decimal digits alone, 1 or more.
std::optional<int> level_number(std::string_view text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The empty test must come first, since front() needs a character. from_chars stops at the
    // first non-digit, so "3x" fails on stop != end, and a number too large for an int fails on
    // error.
    if (text.empty() || error != std::errc() || stop != end || text.front() == '+' ||
        text.front() == '-' || number < 1) {
        return std::nullopt;
    }
    return number;
}

std::optional<LevelSet> read_set(const std::string& name, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    ReadOutcome outcome = read_level_file(name, prompts);
    if (!outcome.loaded) {
        return std::nullopt;
    }
    return std::move(outcome.set);
}

int write_set(const std::string& name, const LevelSet& set, std::ostream& out, std::ostream& err) {
    const WriteResult written = write_level_file(name, set);
    if (!written) {
        err << "error: cannot write " << name << ": " << written.error << '\n';
        return kExitRejected;
    }
    out << name << ": written, " << set_summary(set) << '\n';
    return kExitOk;
}

// The words of the command, all of them operands but a leading "--": a level list such as
// "-3" is a malformed list, not an option.
std::vector<std::string> operands_of(const std::vector<std::string>& args) {
    // args must hold at least the command's name, which is skipped here.
    std::vector<std::string> operands(args.begin() + 1, args.end());
    if (!operands.empty() && operands.front() == "--") {
        operands.erase(operands.begin());
    }
    return operands;
}

} // namespace

std::optional<std::vector<int>> parse_level_list(std::string_view list, int count,
                                                 std::string& problem) {
    std::vector<int> numbers;
    if (list.empty()) {
        problem = "the level list is empty";
        return std::nullopt;
    }
    // The bound is <= so that a trailing comma still yields an empty part, which is refused: in
    // "1," start becomes 2, the list's size. Without one, comma is the size and start passes it:
    // "1,4" goes 0, 2, 4 and ends.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view part = list.substr(start, comma - start);
        const std::size_t dash = part.find('-');
        const std::optional<int> first = level_number(part.substr(0, dash));
        // A part without a dash is a range of one. The split is at the first dash, so "-3" has an
        // empty first number and "1-2-3" leaves "2-3" as the last; both are refused.
        const std::optional<int> last =
            dash == std::string_view::npos ? first : level_number(part.substr(dash + 1));
        if (!first || !last || *last < *first) {
            problem = "'" + std::string(part) + "' in the level list '" + std::string(list) +
                      "' is no level N or range N-M";
            return std::nullopt;
        }
        // Checked before the range is expanded, so "1-2000000000" adds no numbers.
        if (*last > count) {
            problem = "level " + std::to_string(*last) +
                      " of the level list is out of range: " + "the file has " +
                      std::to_string(count) + " levels";
            return std::nullopt;
        }
        for (int number = *first; number <= *last; ++number) {
            numbers.push_back(number);
        }
        start = comma + 1;
    }
    // Repeats are kept, so a list can outgrow the limit though each number is within count:
    // "1-3,1-3" gives six.
    if (numbers.size() > static_cast<std::size_t>(kMaxLevelCount)) {
        problem = "the level list names more than " + std::to_string(kMaxLevelCount) + " levels";
        return std::nullopt;
    }
    return numbers;
}

int extract_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> operands = operands_of(args);
    if (operands.size() != 3) {
        return usage_error(err, "extract needs FILE, LEVELS and OUT");
    }
    const std::optional<LevelSet> set = read_set(operands[0], err);
    if (!set) {
        return kExitRejected;
    }
    std::string problem;
    // The file is read before the list is parsed because the range check needs its level count.
    const std::optional<std::vector<int>> numbers =
        parse_level_list(operands[1], set->level_count(), problem);
    if (!numbers) {
        return usage_error(err, "extract: " + problem);
    }
    LevelSet extracted;
    extracted.version_x100 = set->version_x100;
    extracted.levels.reserve(numbers->size());
    for (const int number : *numbers) {
        extracted.levels.push_back(set->level(number));
    }
    return write_set(operands[2], extracted, out, err);
}

int join_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> operands = operands_of(args);
    if (operands.size() < 3) {
        return usage_error(err, "join needs at least two files A B and OUT");
    }
    LevelSet joined;
    // The last operand is OUT, so the loop stops one short of it.
    for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
        std::optional<LevelSet> set = read_set(operands[i], err);
        if (!set) {
            return kExitRejected;
        }
        if (i == 0) {
            joined.version_x100 = set->version_x100;
        }
        // Tested before appending, so joined never exceeds the limit and the message can give the
        // count before this file.
        if (joined.levels.size() + set->levels.size() > static_cast<std::size_t>(kMaxLevelCount)) {
            err << "error: the joined set would have more than " << kMaxLevelCount << " levels ("
                << joined.levels.size() << " before " << operands[i] << ", which has "
                << set->levels.size() << ")\n";
            return kExitRejected;
        }
        joined.levels.insert(joined.levels.end(), set->levels.begin(), set->levels.end());
    }
    return write_set(operands.back(), joined, out, err);
}

} // namespace nestwright::cli
