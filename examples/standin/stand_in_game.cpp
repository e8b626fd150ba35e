// A stand-in for the game Hatchrun, for trying the editor's Test Level without the game.
// It takes the game's two arguments (a level file and a level number), says what it was
// given, and keeps a record of it in its working folder: stand-in-report.txt with the
// arguments and the working folder, and stand-in-level.txt, a copy of the level file.
//
// For tests, the environment variable HATCHRUN_STAND_IN_EXIT makes it exit at once with
// that code before doing anything else.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    if (const char* code = std::getenv("HATCHRUN_STAND_IN_EXIT")) {
        std::cerr << "hatchrun stand-in: exiting with " << code << " as asked\n";
        return std::atoi(code);
    }
    const std::filesystem::path folder = std::filesystem::current_path();
    std::ofstream report("stand-in-report.txt", std::ios::binary);
    report << "folder=" << folder.string() << "\n";
    report << "arguments=" << (argc - 1) << "\n";
    for (int i = 1; i < argc; ++i) {
        report << "argument" << i << "=" << argv[i] << "\n";
    }
    std::cout << "Hatchrun stand-in, started in " << folder.string() << " with";
    for (int i = 1; i < argc; ++i) {
        std::cout << " \"" << argv[i] << "\"";
    }
    std::cout << "\n";

    if (argc != 3) {
        std::cerr << "usage: hatchrun.exe LEVELFILE LEVEL\n";
        return 2;
    }
    std::error_code error;
    std::filesystem::copy_file(argv[1], "stand-in-level.txt",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "hatchrun stand-in: cannot read " << argv[1] << ": " << error.message()
                  << "\n";
        return 1;
    }
    std::cout << "It would now play level " << argv[2] << " of " << argv[1] << ".\n";
    return 0;
}
