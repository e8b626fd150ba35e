// Inputs the benchmarks share: level sets that look like real ones, scratch folders and the
// silent answers the reader needs.
#pragma once

#include "level_file_reader.h"
#include "level_set.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nestwright::bench {

// A level as players draw them: mostly empty, with floors, ladders, eggs and seed, an
// elevator in some levels and every chicken placed. The same `seed` gives the same level.
Level sample_level(unsigned seed);

// A level whose 540 cells all hold a tile picture.
Level full_level();

// `count` sample levels, level k made from seed k.
LevelSet sample_set(int count);

// A folder of its own under the system's temporary folder (or under `parent` when one is
// given), removed with everything in it when the object goes.
class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view purpose, const std::filesystem::path& parent = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// A folder in memory (/dev/shm, a tmpfs) where the system has one, else empty (the system's
// temporary folder), for the files of benchmarks that flush what they write: a flush to
// this machine's disk costs 2-8 ms whatever the size, the same for a save and for its
// baseline and noisier than the whole of our work, and `cp` flushes nothing. In memory a
// flush still happens and costs what the system's own side of it costs.
std::filesystem::path memory_folder();

// Keeps freed memory in the process, so that a large buffer allocated again is not fresh
// from the system. Left alone, glibc gives blocks above a threshold back to the system
// when they are freed and moves that threshold as it goes, so whether a measured buffer
// costs a page fault per 4 KiB would depend on what ran before it, on both sides of a
// ratio. Does nothing where the C library has no such setting.
void use_steady_heap();

// Gives the memory freed so far back to the system, so that the next large buffer is fresh
// from it and costs a page fault per 4 KiB, as in a program that has just started. Does
// nothing where the C library has no such call.
void release_freed_memory();

// Answers the reader's question with Yes and swallows its notices, as a user who clicks
// them away would.
class SilentPrompts final : public ReaderPrompts {
  public:
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
    void show_message(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace nestwright::bench
