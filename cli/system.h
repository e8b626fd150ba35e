// What nestwright-cli takes from the operating system beyond the standard library: its
// arguments in the form the program holds file names in (core/file_names.h), whether standard
// error is a terminal, the drawing program that `render` starts, and its handling of the
// signals that ask it to stop.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

// The arguments of main, the program name left out. Windows hands a program its narrow
// arguments in the local code page, which cannot hold every file name, so there the wide
// ones (wmain's) are taken and converted by core/file_names.h; elsewhere they are the
// system's bytes already.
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
// Lets a stop signal (SIGTERM, SIGINT, SIGHUP) end the tool as it would, except that the
// temporary file of a save under way is removed first: a signal that ends a save halfway
// leaves the target as it was and nothing beside it. A signal the tool was started with
// ignored stays ignored. On Windows nothing is changed; the next save in the folder removes
// what Ctrl+C leaves.
void remove_temporaries_on_stop_signals();

// Makes standard output take bytes as they are written. Windows opens it in text mode, which
// writes each LF as CR LF; elsewhere it already does.
void write_standard_output_unchanged();

int run_drawing_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli
