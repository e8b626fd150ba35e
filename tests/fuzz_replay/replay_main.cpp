// Runs a fuzz target's checks over every file of its seed corpus, as a plain program, so that
// each test run exercises the fast paths and the promises the fuzz targets check. A broken
// promise aborts the program, which fails its test, and so does a file that cannot be read.
#include "tests/support/file_bytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS-FOLDER\n";
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    if (inputs.empty()) {
        std::cerr << "no inputs in " << argv[1] << '\n';
        return 1;
    }
    for (const auto& input : inputs) {
        const std::string bytes = nestwright::test_support::read_file_bytes(input);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << "replayed " << inputs.size() << " inputs of " << argv[1] << '\n';
    return 0;
}
