// Stands in for nestwright-cli-render in the test of how nestwright-cli starts its drawing
// program: prints each argument it was given on a line of its own, as UTF-8, one line to
// standard error, writes no file, and exits with 3, or with the exit code that the variable
// NESTWRIGHT_STAND_IN_EXIT_CODE holds (0 for a drawing program that says it drew).
#include "cli/system.h"

#include <cstdlib>
#include <iostream>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    for (const std::string& arg : nestwright::cli::program_arguments(argc, argv)) {
        std::cout << "argument: [" << arg << "]\n";
    }
    std::cerr << "drawing stand-in ends\n";
    const char* code = std::getenv("NESTWRIGHT_STAND_IN_EXIT_CODE");
    return code != nullptr ? std::atoi(code) : 3;
}
