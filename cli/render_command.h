// The render command carried out in-process, by the drawing routines of the editor's canvas:
// what nestwright-cli-render, the drawing program of the tool, runs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

// `args` as run_cli takes them: "render" first, then its arguments.
int render_levels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli
