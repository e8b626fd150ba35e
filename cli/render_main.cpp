// nestwright-cli-render: the drawing program of nestwright-cli, which starts it for render. It
// is the whole tool with render drawn in-process, so that its usage errors and help read the
// same as the tool's.
#include "cli/commands.h"
#include "cli/render_command.h"
#include "cli/system.h"

#include <iostream>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    nestwright::cli::remove_temporaries_on_stop_signals();
    return nestwright::cli::run_cli(nestwright::cli::program_arguments(argc, argv), std::cout,
                                    std::cerr, nestwright::cli::render_levels);
}
