// What nestwright-cli takes from the operating system beyond the standard library: its
// arguments as UTF-8 on every system, whether standard error is a terminal, and the drawing
// program that `render` starts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

// The arguments of main, the program name left out. Windows hands a program its narrow
// arguments in the local code page, which cannot hold every file name; the core takes names
// as UTF-8, so there the wide ones (wmain's) are converted instead.
std::vector<std::string> program_arguments(int argc, char** argv);
#ifdef _WIN32
std::vector<std::string> program_arguments(int argc, wchar_t** argv);
#endif

// Whether the program's standard error is a terminal, where a long command may show how far
// it has got on a line it rewrites; a file or a pipe gets no such line.
bool standard_error_is_terminal();

// Carries out `render` (`args` as run_cli takes them) in nestwright-cli-render, the drawing
// program of the tool, found where the build and the install put it, relative to this
// program's own executable. Drawing needs the Qt libraries, whose loading alone takes several
// times longer than any other command runs, so they live in that program and nestwright-cli
// never loads them. The drawing program writes to this process's standard output and error
// (`out` and `err` are flushed first, so that whatever they hold comes first); its exit code
// is returned. A drawing program that cannot be started, or that is ended by a signal, is
// reported to `err` as "error: cannot run the drawing program PATH: REASON", exit code 1.
int run_drawing_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli
