// Scratch folders for the tests and the benchmarks: a fresh folder of its own under the
// system's temporary folder (or under `parent` when one is given), removed with everything in
// it when the object goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace nestwright::test_support {

class ScratchFolder {
  public:
    // `purpose` goes into the folder's name, so that a folder left behind by a crash says
    // what made it.
    explicit ScratchFolder(std::string_view purpose, const std::filesystem::path& parent = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

// A scratch folder that is the working folder while the object lives, since the writers, the
// reader and the tool take names relative to it.
class InScratchFolder {
  public:
    explicit InScratchFolder(std::string_view purpose = "test");
    ~InScratchFolder();
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }

  private:
    std::filesystem::path m_previous;
    ScratchFolder m_folder;
};

} // namespace nestwright::test_support
