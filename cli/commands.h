// The commands of nestwright-cli, callable in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1; // a file was rejected or the output could not be written
inline constexpr int kExitUsage = 2;

// Runs the tool on its arguments (the program name not included) and returns the exit code.
// Results go to `out`; the reader's notices, questions and rejections and all errors to `err`.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text printed by --help.
std::string help_text();

} // namespace nestwright::cli
