/*
 * Sorts a command's words and reports misuse. The dispatcher splits the words first, then checks
 * the options against the command's list; a failed check has already printed its message, so the
 * caller only returns the usage code.
 */
#include "cli/arguments.h"

#include "cli/commands.h"
#include "core/numbers.h"

#include <algorithm>

namespace nestwright::cli {

namespace {

// "-3": a negative number rather than an option.
bool is_negative_number(std::string_view arg) {
    // The length test matters: all_of is true for an empty range, so a lone "-" would otherwise
    // pass.
    return arg.size() > 1 && arg.front() == '-' &&
           std::all_of(arg.begin() + 1, arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Arguments split_arguments(const std::vector<std::string>& args, bool numbers_are_operands) {
    Arguments split;
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" is dropped; a second one becomes an operand.
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && arg.size() > 1 && arg.front() == '-' &&
                   !(numbers_are_operands && is_negative_number(arg))) {
            // With numbers_are_operands, "-3" skips this branch, while "-3a" still lands here. A
            // lone "-" is always an operand.
            split.options.push_back(arg);
        } else {
            split.operands.push_back(arg);
        }
    }
    return split;
}

int usage_error(std::ostream& err, const std::string& problem) {
    err << kProgram << ": " << problem << '\n'
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

bool check_options(const Arguments& arguments, std::initializer_list<std::string_view> allowed,
                   std::ostream& err, const std::string& command) {
    for (const std::string& option : arguments.options) {
        // Options must match whole, so "--lint=1" does not pass for "--lint"; the first unknown
        // one ends the check.
        if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
            usage_error(err, "unknown option '" + option + "' for " + command);
            return false;
        }
    }
    return true;
}

std::string summary_text(int count, float version_x100) {
    return std::to_string(count) + (count == 1 ? " level" : " levels") + ", version " +
           number_text(version_x100);
}

std::string set_summary(const LevelSet& set) {
    return summary_text(set.level_count(), set.version_x100);
}

} // namespace nestwright::cli
