// nestwright-cli: every command but render runs here, with the standard library and the core
// alone; render is handed to the drawing program (system.h).
#include "cli/commands.h"
#include "cli/system.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    nestwright::cli::remove_temporaries_on_stop_signals();
    const std::vector<std::string> args = nestwright::cli::program_arguments(argc, argv);
    // textconv hands git a file's bytes: a CR LF must not come out as CR CR LF.
    if (!args.empty() && args.front() == "textconv") {
        nestwright::cli::write_standard_output_unchanged();
    }
    return nestwright::cli::run_cli(args, std::cout, std::cerr);
}
