#include "commands.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
// The narrow arguments of Windows are in the local code page; the core takes file names
// as UTF-8, so the wide ones are converted instead.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u8string name = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(name.begin(), name.end());
    }
    return nestwright::cli::run_cli(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return nestwright::cli::run_cli(args, std::cout, std::cerr);
}
#endif
