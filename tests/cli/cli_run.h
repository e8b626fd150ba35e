// Runs the command-line tool in-process, keeping what it printed.
#pragma once

#include "commands.h"

#include <sstream>
#include <string>
#include <vector>

namespace nestwright::testing {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

inline CliResult run_tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::run_cli(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace nestwright::testing
