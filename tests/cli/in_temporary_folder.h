// A fresh folder of its own for each test, the working folder while the test runs.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace nestwright::testing {

class InTemporaryFolder {
  protected:
    InTemporaryFolder() : m_previous(std::filesystem::current_path()) {
        std::random_device random;
        do {
            m_folder = std::filesystem::temp_directory_path() /
                       ("nestwright-cli-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(m_folder));
        std::filesystem::current_path(m_folder);
    }
    ~InTemporaryFolder() {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

  private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

} // namespace nestwright::testing
