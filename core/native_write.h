// The few file operations a safe save needs that the standard library has no form for, each a
// thin wrapper of the system's own call (POSIX, or the wide Windows API):
//
// - creating a file exclusively, failing when any entry of that name exists, a link that
//   leads nowhere included, so that a save never writes through a planted link nor shares its
//   temporary file with another save;
// - flushing a file, and on POSIX the folder that holds it, to the disk, so that a power cut
//   leaves the old file or the new one, never an empty one;
// - giving the new file the permission bits, owner and group of the file it replaces;
// - following a chain of links to the name of the file it ends at, which may not exist yet
//   (std::filesystem::canonical resolves every folder on the way and fails at a link that
//   leads nowhere);
// - replacing one file by another in a single step, written through to the disk.
//
// Nothing else in the program calls the system directly for files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace nestwright::native {

// What an entry of the file system is, without following a final link.
enum class EntryKind { missing, regular, folder, link, device, fifo, socket, other };

struct Entry {
    EntryKind kind = EntryKind::missing;
    // POSIX only, for a regular file: what its replacement takes over.
    std::uint32_t permission_bits = 0;
    std::int64_t owner = -1;
    std::int64_t group = -1;
};

// What `path` is. A missing entry is no error; a path that cannot be looked at (a folder on
// the way that is a file, a name too long) is.
std::error_code inspect(const std::filesystem::path& path, Entry& entry);

// The name of the file `path` stands for: `path` itself unless it is a link; else the name
// the link leads to, and so on through a chain of links (a link's relative target is taken
// from the link's folder). Fails with "Too many levels of symbolic links" after 40 links.
std::error_code resolve_links(const std::filesystem::path& path, std::filesystem::path& resolved);

// A file this program has just created, open for writing; closed when the object goes.
class NewFile {
  public:
    NewFile() = default;
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Creates `path`, readable and writable by its owner alone, only if no entry of that
    // name exists; `std::errc::file_exists` when one does.
    static NewFile create_exclusively(const std::filesystem::path& path, std::error_code& error);

    bool is_open() const;
    const std::filesystem::path& path() const { return m_path; }

    // Writes every byte, however the system splits the write.
    std::error_code write(const char* bytes, std::size_t size);
    // Takes the permission bits, and the owner and group where the system lets us, of the
    // file it is to replace; the permissions a new file gets under the process's file mode
    // mask when `replaced` is missing. Does nothing on Windows, where a file's access comes
    // from its folder.
    std::error_code take_access_of(const Entry& replaced);
    // Flushes the file's bytes and its attributes to the disk.
    std::error_code flush_to_disk();
    // Closes the file; a failure here can be the first news of a full disk.
    std::error_code close();

  private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    int m_descriptor = -1;
#endif
    std::filesystem::path m_path;
};

// Creates a new file in `folder` under the first name `next_name` gives that no entry holds
// yet, trying up to 100 names. Any entry in the way, a link that leads nowhere included, is
// left as it is.
NewFile create_temporary_in(const std::filesystem::path& folder,
                            const std::function<std::string()>& next_name, std::error_code& error);

// A short name that no other process or save is likely to pick: ".nestwright-", twelve
// random letters and digits, ".tmp". Never ".txt", so that the file list does not show it.
std::string random_temporary_name();

// Puts `from` in place of `to` in one step: a reader sees the old file or the new one.
std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries to the disk (on POSIX; on Windows the replacement is written
// through already). A failure is not reported: the file is in place by then.
void flush_folder_to_disk(const std::filesystem::path& folder);

} // namespace nestwright::native
