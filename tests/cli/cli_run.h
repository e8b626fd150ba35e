// Runs the command-line tool in-process, keeping what it printed.
#pragma once

#include "cli/commands.h"

#include <sstream>
#include <string>
#include <vector>

namespace nestwright::testing {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

// `render` as run_cli takes it: the drawing program unless the test draws in-process.
inline CliResult run_tool(const std::vector<std::string>& args,
                          cli::Command render = cli::render_in_drawing_program) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::run_cli(args, out, err, render);
    return {code, out.str(), err.str()};
}

} // namespace nestwright::testing
