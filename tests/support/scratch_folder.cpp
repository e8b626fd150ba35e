#include "tests/support/scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace nestwright::test_support {

ScratchFolder::ScratchFolder(std::string_view purpose, const std::filesystem::path& parent) {
    // A random name, tried again until it is new: tests of several programs run at once.
    std::random_device entropy;
    const std::filesystem::path temp =
        parent.empty() ? std::filesystem::temp_directory_path() : parent;
    do {
        m_path = temp / ("nestwright-" + std::string(purpose) + "-" + std::to_string(entropy()) +
                         std::to_string(entropy()));
    } while (!std::filesystem::create_directory(m_path));
    // The name as the system spells it, so that it compares equal to the working folder.
    m_path = std::filesystem::canonical(m_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

InScratchFolder::InScratchFolder(std::string_view purpose)
    : m_previous(std::filesystem::current_path()), m_folder(purpose) {
    std::filesystem::current_path(m_folder.path());
}

InScratchFolder::~InScratchFolder() {
    // Back out of the folder before it is removed.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

} // namespace nestwright::test_support
