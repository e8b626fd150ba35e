// The commands of nestwright-cli, callable in-process.
#pragma once

#include "cli/system.h"

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1; // a file was rejected or the output could not be written
inline constexpr int kExitUsage = 2;

// Carries out one command: `args` as run_cli takes them, the command's name first.
using Command = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// render as nestwright-cli carries it out: drawn by the drawing program (run_drawing_program).
// A drawing program that ends with exit code 0 must have written OUT; when OUT is not a file
// afterwards, or is the very file it was before, that is said on `err` ("error: the drawing
// program ended with exit code 0 but did not write OUT") and the exit code is 1.
int render_in_drawing_program(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

// Runs the tool on its arguments (the program name not included) and returns the exit code.
// Results go to `out`; the reader's notices, questions and rejections and all errors to `err`.
// `render` draws: by default in the drawing program installed with the tool, so that no
// other command loads the drawing libraries; render_levels (render_command.h) draws
// in-process, where those are linked in.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            Command render = render_in_drawing_program);

// The text printed by --help.
std::string help_text();

} // namespace nestwright::cli
