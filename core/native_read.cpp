// Core's reading side of the system; the safe save's calls are in native_write's two halves.
// The standard library's streams cannot open a file without blocking (a named pipe waits for
// a writer inside open), nor say what an open file is, so a check made before the open could
// be outrun by a file replaced in between. Here the file is opened without waiting and then
// asked what it is. Folders are listed here too, where the system's own calls take a third
// less time than the standard library's.
#include "core/native_read.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nestwright {

void NativeReadFile::fail(Failure failure, int code) {
    close();
    m_failure = failure;
    m_code = code;
}

bool NativeReadFile::is_open() const {
    return m_fd >= 0;
}

std::string NativeReadFile::error() const {
    switch (m_failure) {
    case Failure::none:
        return {};
    case Failure::system:
        return std::generic_category().message(m_code);
    case Failure::folder:
        return "it is a folder, not a regular file";
    case Failure::fifo:
        return "it is a named pipe (FIFO), not a regular file";
    case Failure::device:
        return "it is a device, not a regular file";
    case Failure::socket:
        return "it is a socket, not a regular file";
    case Failure::other:
        break;
    }
    return "it is not a regular file";
}

#ifdef _WIN32

// Windows has no named pipes among the files of a folder, but a name such as CON or NUL
// opens a device wherever it stands; the handle's type tells them from disk files.
bool NativeReadFile::open(const std::filesystem::path& path, Pipes pipes) {
    close();
    m_failure = Failure::none;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        fail(Failure::folder);
        return false;
    }
    m_fd = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (m_fd < 0) {
        fail(Failure::system, errno);
        return false;
    }
    return take_opened(pipes);
}

bool NativeReadFile::take_opened(Pipes pipes) {
    const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(m_fd)));
    if (type == FILE_TYPE_PIPE && pipes == Pipes::read) {
        return true;
    }
    if (type == FILE_TYPE_PIPE) {
        fail(Failure::fifo);
        return false;
    }
    if (type != FILE_TYPE_DISK) {
        fail(Failure::device);
        return false;
    }
    return true;
}

// A copy of descriptor 0, read as bytes: the C runtime would turn CR LF into LF.
bool NativeReadFile::open_standard_input() {
    close();
    m_failure = Failure::none;
    m_fd = _dup(0);
    if (m_fd < 0) {
        fail(Failure::system, errno);
        return false;
    }
    _setmode(m_fd, _O_BINARY);
    return take_opened(Pipes::read);
}

void NativeReadFile::close() {
    if (m_fd >= 0) {
        _close(m_fd);
        m_fd = -1;
    }
}

std::ptrdiff_t NativeReadFile::read(char* buffer, std::size_t size) {
    // The C runtime reads at most INT_MAX bytes at a time.
    const unsigned int chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    const int got = _read(m_fd, buffer, chunk);
    if (got < 0) {
        m_failure = Failure::system;
        m_code = errno;
        return -1;
    }
    return got;
}

std::vector<std::filesystem::path>
regular_files_in(const std::filesystem::path& folder,
                 const std::function<bool(const std::filesystem::path::string_type&)>& wanted) {
    std::vector<std::filesystem::path> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::filesystem::path name = entry->path().filename();
        std::error_code ignored;
        if (wanted(name.native()) && entry->is_regular_file(ignored)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

#else

bool NativeReadFile::open(const std::filesystem::path& path, Pipes pipes) {
    close();
    m_failure = Failure::none;
    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer, and it is
    // refused below before anything is read from it. O_NOCTTY: a terminal named here does
    // not become the program's controlling terminal.
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        fail(Failure::system, errno);
        return false;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        fail(Failure::system, errno);
        return false;
    }
    if (S_ISREG(status.st_mode)) {
        return true; // for a regular file O_NONBLOCK changes nothing
    }
    if (S_ISFIFO(status.st_mode) && pipes == Pipes::read) {
        return wait_for_writer();
    }
    refuse(status);
    return false;
}

// A pipe opened without waiting reads as ended until its first writer comes. poll() waits
// for that writer's bytes, or for it to have come and gone (a hang-up); from then on the
// pipe is read waiting, as any reader of a pipe reads it. Opening it again to wait in open()
// would lose what a writer that came and went at once had written.
bool NativeReadFile::wait_for_writer() {
    pollfd wanted{m_fd, POLLIN, 0};
    while (::poll(&wanted, 1, -1) < 0) {
        if (errno != EINTR) {
            fail(Failure::system, errno);
            return false;
        }
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        fail(Failure::system, errno);
        return false;
    }
    return true;
}

bool NativeReadFile::open_standard_input() {
    close();
    m_failure = Failure::none;
    m_fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    struct stat status {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0) {
        fail(Failure::system, errno);
        return false;
    }
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        return true;
    }
    refuse(status);
    return false;
}

void NativeReadFile::refuse(const struct stat& status) {
    fail(S_ISDIR(status.st_mode)                              ? Failure::folder
         : S_ISFIFO(status.st_mode)                           ? Failure::fifo
         : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? Failure::device
         : S_ISSOCK(status.st_mode)                           ? Failure::socket
                                                              : Failure::other);
}

void NativeReadFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::ptrdiff_t NativeReadFile::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0) {
            return got;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A standard input left non-blocking by whoever started the program.
            pollfd wanted{m_fd, POLLIN, 0};
            ::poll(&wanted, 1, -1);
            continue;
        }
        if (errno != EINTR) {
            m_failure = Failure::system;
            m_code = errno;
            return -1;
        }
    }
}

// The type readdir gives is the entry's own: a link is looked through with fstatat, relative
// to the open folder, as is an entry whose file system gives no type.
std::vector<std::filesystem::path>
regular_files_in(const std::filesystem::path& folder,
                 const std::function<bool(const std::filesystem::path::string_type&)>& wanted) {
    std::vector<std::filesystem::path> names;
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        if (!wanted(name)) {
            continue;
        }
        struct stat status {};
        if (entry->d_type == DT_REG ||
            (::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0 &&
             S_ISREG(status.st_mode))) {
            names.emplace_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

#endif

} // namespace nestwright
