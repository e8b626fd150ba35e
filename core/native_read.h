// Opening a file for reading only when it is a regular file, without ever waiting.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
struct stat;
#endif

namespace nestwright {

// A file opened for reading by NativeReadFile: a regular file, or a link to one. Anything
// else (a folder, a named pipe, a device, a socket) is refused at the open, which never
// blocks: opening a named pipe for reading would otherwise wait for a writer for ever, and
// a device such as /dev/zero never ends. Pipes are read only when the caller asks for them.
class NativeReadFile {
  public:
    // What open() takes besides regular files. The window opens regular files alone, since a
    // named pipe among the files of a folder would keep it waiting; a command-line tool reads
    // what its user names, a named pipe (or the pipe of a shell's <(...)) included.
    enum class Pipes { refused, read };

    NativeReadFile() = default;
    ~NativeReadFile() { close(); }
    NativeReadFile(const NativeReadFile&) = delete;
    NativeReadFile& operator=(const NativeReadFile&) = delete;

    // Opens `path`; closes the file opened before. False, with error() saying why, when it
    // cannot be opened or is no regular file (nor, with Pipes::read, a pipe). A named pipe
    // that is read waits in open() for its first writer, as any reader of a pipe does.
    bool open(const std::filesystem::path& path, Pipes pipes = Pipes::refused);
    // Reads the program's standard input: a regular file, a pipe or a socket. A terminal or
    // another device is refused, so that a stray "-" never waits for typing.
    bool open_standard_input();
    void close();
    bool is_open() const;

    // Reads up to `size` bytes into `buffer`: the number read, 0 at the end of the file,
    // -1 on a read error (error() then says why).
    std::ptrdiff_t read(char* buffer, std::size_t size);

    // Why the last open or read failed, as a reason to show: "No such file or directory",
    // "it is a folder, not a regular file", "it is a named pipe (FIFO), not a regular file".
    std::string error() const;

  private:
#ifdef _WIN32
    bool take_opened(Pipes pipes);
#else
    bool wait_for_writer();
    void refuse(const struct stat& status);
#endif
    enum class Failure { none, system, folder, fifo, device, socket, other };
    void fail(Failure failure, int code = 0);

    Failure m_failure = Failure::none;
    int m_code = 0; // the system's error number, for Failure::system
    int m_fd = -1;  // the system's descriptor; on Windows the C runtime's
};

// The names of the entries of `folder` that `wanted` takes and that are regular files or links
// to regular files, hidden or not, in the order the system lists them; none when the folder
// cannot be read. Most entries come with their type, so only a link (or an entry of a file
// system that does not say) costs a look at what it names, and only when `wanted` takes its
// name. The standard library's listing makes a path of folder and name for every entry, a
// third of the time of listing a large folder.
std::vector<std::filesystem::path>
regular_files_in(const std::filesystem::path& folder,
                 const std::function<bool(const std::filesystem::path::string_type&)>& wanted);

} // namespace nestwright
