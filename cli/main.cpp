// nestwright-cli: every command but render runs here, with the standard library and the core
// alone; render is handed to the drawing program (system.h).
#include "cli/commands.h"
#include "cli/system.h"

#include <iostream>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    nestwright::cli::remove_temporaries_on_stop_signals();
    return nestwright::cli::run_cli(nestwright::cli::program_arguments(argc, argv), std::cout,
                                    std::cerr);
}
