// What every command of nestwright-cli shares: splitting its words into options and operands,
// and the wording of a usage error and of a set's summary.
#pragma once

#include "core/level_set.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nestwright::cli {

inline constexpr const char* kProgram = "nestwright-cli";

// The words after the command: options (a leading '-') and operands. Everything after "--"
// is an operand, so that a file name may begin with '-'.
struct Arguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
};

// `args` holds the command first. With `numbers_are_operands`, a negative number is an
// operand, so that a level number out of range is reported as such rather than as an
// unknown option.
Arguments split_arguments(const std::vector<std::string>& args, bool numbers_are_operands = false);

// Prints the problem and where to find help; returns the usage exit code.
int usage_error(std::ostream& err, const std::string& problem);

// Options allowed for a command; any other one is reported as a usage error.
bool check_options(const Arguments& arguments, std::initializer_list<std::string_view> allowed,
                   std::ostream& err, const std::string& command);

// "COUNT levels, version VERSION".
std::string set_summary(const LevelSet& set);
std::string summary_text(int count, float version_x100);

} // namespace nestwright::cli
