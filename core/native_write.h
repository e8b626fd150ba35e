// The few file operations a safe save needs that the standard library has no form for, each a
// thin wrapper of the system's own call. The build takes one of two halves:
// native_write_posix.cpp or native_write_windows.cpp (the wide Windows API).
//
// - creating a file exclusively, failing when any entry of that name exists, a link that
//   leads nowhere included, so that a save never writes through a planted link nor shares its
//   temporary file with another save; the file stays locked while the save lives, so that a
//   later save can tell the file of a save that no longer runs from one in progress;
// - working through an open folder, names relative to it, so that a long path is spelled out
//   once and the temporary file's path is never longer than the target's;
// - flushing a file, and on POSIX the folder that holds it, to the disk, so that a power cut
//   leaves the old file or the new one, never an empty one;
// - asking whether the saving user may write the file a save would replace, since putting a
//   new file in its place needs only the folder's permission;
// - giving the new file the permission bits, owner, group and extended attributes (access
//   lists among them) of the file it replaces, or on Windows letting ReplaceFileW keep them;
// - rewriting a file of several names in place, so that every name keeps it;
// - following a chain of links to the name of the file it ends at, which may not exist yet
//   (std::filesystem::canonical resolves every folder on the way and fails at a link that
//   leads nowhere);
// - replacing one file by another in a single step, written through to the disk;
// - removing the temporary file of a save that a stop signal ends, from the signal handler.
//
// Core's other calls to the system, which open files for reading without waiting and list
// folders, are in native_read.h; how a name becomes the system's is core/file_names.h.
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
    // For a regular file: what its replacement takes over (permission bits, owner and group
    // on POSIX alone; on Windows the bits say only whether the read-only attribute is set).
    std::uint32_t permission_bits = 0;
    std::int64_t owner = -1;
    std::int64_t group = -1;
    // The names the file has: more than one when it is hard-linked.
    std::uint64_t links = 0;
    // Which file it is, to tell whether the name still names it later.
    std::uint64_t device = 0;
    std::uint64_t file_number = 0;
};

// What `path` is. A missing entry is no error; a path that cannot be looked at (a folder on
// the way that is a file, a name too long) is.
std::error_code inspect(const std::filesystem::path& path, Entry& entry);

// The name of the file `path` stands for: `path` itself unless it is a link; else the name
// the link leads to, and so on through a chain of links (a link's relative target is taken
// from the link's folder). Fails with "Too many levels of symbolic links" after 40 links.
std::error_code resolve_links(const std::filesystem::path& path, std::filesystem::path& resolved);

// Whether this process may write the existing file `path`, as opening it for writing would
// be allowed: its permission bits and any access list, for the user the process runs as
// (root may write any file). `std::errc::permission_denied` when not; another error (such as
// a read-only file system) as the system gives it.
std::error_code may_write(const std::filesystem::path& path);

// Whether this process may make a new file in `folder`; `std::errc::permission_denied` when
// the folder's permissions forbid it.
std::error_code may_make_files_in(const std::filesystem::path& folder);

// Reasons of this seam's own, beside the system's.
enum class SaveError {
    // create_temporary_in tried every name it was given, and each was taken.
    no_temporary_name = 1,
    // The file to be rewritten in place is no longer the file that was looked at.
    target_changed,
};
std::error_code make_error_code(SaveError error);

// A folder open for as long as the object lives; the files of a save are made, renamed and
// removed by their names in it.
class Folder {
  public:
    Folder() = default;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // `folder` may be empty, for the working folder.
    static Folder open(const std::filesystem::path& folder, std::error_code& error);

    bool is_open() const;
    const std::filesystem::path& path() const { return m_path; }
    // `name` in this folder, as a path to show or to hand to the standard library.
    std::filesystem::path operator/(const std::filesystem::path& name) const;

    // Flushes the folder's entries to the disk (on POSIX; on Windows each replacement is
    // written through already). A failure is not reported: the files are in place by then.
    void flush_to_disk() const;

    // Removes the temporary files (is_temporary_name) of saves that provably no longer run:
    // a file whose save has ended without removing it (killed, or its machine stopped) is no
    // longer held by that save. A file still held, one that holds nothing yet (its save may
    // be about to take it), a link, a folder and whatever cannot be opened are left alone.
    void remove_abandoned_temporaries() const;

  private:
    friend class NewFile;
    friend class RewrittenFile;
#ifndef _WIN32
    int m_descriptor = -1;
#endif
    bool m_open = false;
    std::filesystem::path m_path;
};

// A file this program has just created, open for writing and reading, and held (locked)
// until it is put in place or removed; closed and let go when the object goes.
class NewFile {
  public:
    NewFile() = default;
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Creates `name` in `folder`, readable and writable by its owner alone, only if no entry
    // of that name exists; `std::errc::file_exists` when one does.
    static NewFile create_exclusively(const Folder& folder, const std::filesystem::path& name,
                                      std::error_code& error);
    // The same for a path, its folder opened for the file.
    static NewFile create_exclusively(const std::filesystem::path& path, std::error_code& error);

    bool is_open() const;
    const std::filesystem::path& path() const { return m_path; }
    // Its name in its folder.
    const std::filesystem::path& name() const { return m_name; }
    // The bytes written so far.
    std::uint64_t size() const { return m_size; }

    // Writes every byte, however the system splits the write.
    std::error_code write(const char* bytes, std::size_t size);
    // Reads up to `size` bytes from `offset` (written bytes, also after close()): the number
    // read, 0 at the end.
    std::error_code read_at(std::uint64_t offset, char* bytes, std::size_t size, std::size_t& read);
    // Takes the permission bits, and the owner and group where the system lets us, of the
    // file it is to replace; the permissions a new file gets under the process's file mode
    // mask when `replaced` is missing. Does nothing on Windows, where the replacement keeps
    // the replaced file's access list (put_in_place_of).
    std::error_code take_access_of(const Entry& replaced);
    // Takes the extended attributes of `replaced` (on Linux its POSIX access lists among
    // them, the system.posix_acl_* attributes, and user.* attributes): a save must not widen
    // or narrow who may read the file, nor drop what other programs keep with it. Nothing to
    // do on Windows (put_in_place_of) nor for a missing file.
    std::error_code take_attributes_of(const std::filesystem::path& replaced);
    // Flushes the file's bytes and its attributes to the disk.
    std::error_code flush_to_disk();
    // Closes the file for writing; a failure here can be the first news of a full disk. The
    // file stays held until it is put in place or removed.
    std::error_code close();

    // Puts the file in place of `name` in its folder in one step, and lets it go: a reader
    // sees the old file or the new one. An existing file keeps its own access list and
    // attributes on Windows (ReplaceFileW).
    std::error_code put_in_place_of(const std::filesystem::path& name);
    // Gives the file the name `name` in its folder instead of its own, replacing nothing
    // (`std::errc::file_exists` when the name is taken), and flushes the folder. It is then
    // no longer one that remove_abandoned_temporaries removes.
    std::error_code rename_to_kept(const std::filesystem::path& name);
    // Removes the file and lets it go.
    std::error_code remove();

  private:
    void let_go();
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    int m_descriptor = -1; // for writing; closed by close()
    int m_hold = -1;       // the same open file, which holds its lock until it is let go
    int m_folder = -1;     // the folder it is named in
    int m_pending = -1;    // its place among the files a stop signal removes
#endif
    std::filesystem::path m_path;
    std::filesystem::path m_name;
    std::uint64_t m_size = 0;
};

// An existing file opened to be rewritten in place, keeping every name it has.
class RewrittenFile {
  public:
    RewrittenFile() = default;
    RewrittenFile(RewrittenFile&& other) noexcept;
    RewrittenFile& operator=(RewrittenFile&& other) noexcept;
    RewrittenFile(const RewrittenFile&) = delete;
    RewrittenFile& operator=(const RewrittenFile&) = delete;
    ~RewrittenFile();

    // Opens `name` in `folder` for writing, never through a link and without waiting;
    // SaveError::target_changed when it is no longer the regular file `expected` describes.
    static RewrittenFile open(const Folder& folder, const std::filesystem::path& name,
                              const Entry& expected, std::error_code& error);

    // Sets aside room on the disk for `size` bytes, so that writing them cannot run out of
    // space halfway. Where the file system cannot set room aside, nothing is done.
    std::error_code reserve(std::uint64_t size);
    std::error_code write_at(std::uint64_t offset, const char* bytes, std::size_t size);
    std::error_code truncate(std::uint64_t size);
    std::error_code flush_to_disk();
    std::error_code close();

  private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    int m_descriptor = -1;
#endif
};

// Holds back, while it lives, the end of the program by a stop signal (SIGTERM, SIGINT,
// SIGHUP) that end_by_stop_signal would bring: a step that must not be left halfway (making
// a temporary file and recording it, putting a file in place, rewriting a file in place)
// ends first, and a signal that came meanwhile ends the program once the object goes.
// Nothing on Windows.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

// For the handler of a stop signal in a program that such a signal is to end (the tool):
// removes the temporary file of every save of this process under way, then ends the
// program by `signal` as the signal's default action does, so that its exit status says
// so. While a save holds the signals back (StopSignalsHeld) it only notes the signal, and
// that save ends the program as soon as its step is done. Safe in a signal handler: it
// only removes names kept in fixed storage, relative to folders kept open. Nothing on
// Windows.
void end_by_stop_signal(int signal) noexcept;

// Creates a new file in `folder` under the first name `next_name` gives that no entry holds
// yet, trying up to 100 names (SaveError::no_temporary_name when each is taken). Any entry in
// the way, a link that leads nowhere included, is left as it is.
NewFile create_temporary_in(const Folder& folder, const std::function<std::string()>& next_name,
                            std::error_code& error);
NewFile create_temporary_in(const std::filesystem::path& folder,
                            const std::function<std::string()>& next_name, std::error_code& error);

// A short name that no other process or save is likely to pick: ".nestwright-", twelve
// random letters and digits, ".tmp". Never ".txt", so that the file list does not show it.
std::string random_temporary_name();
// Whether the file name `name` has that form.
bool is_temporary_name(const std::filesystem::path& name);

// Flushes a folder's entries to the disk (on POSIX; on Windows the replacement is written
// through already). A failure is not reported: the file is in place by then.
void flush_folder_to_disk(const std::filesystem::path& folder);

} // namespace nestwright::native

template <> struct std::is_error_code_enum<nestwright::native::SaveError> : std::true_type {};
