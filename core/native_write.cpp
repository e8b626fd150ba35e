// The system calls behind a safe save; native_write.h says why each one is needed.
#include "core/native_write.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nestwright::native {

namespace {

// A chain of links longer than this is taken to be a loop, as the system does.
constexpr int kMostLinksFollowed = 40;

// Names tried before a temporary file is given up on; each is taken only by a file that
// happens to hold one of 36^12 names.
constexpr int kMostNamesTried = 100;

#ifdef _WIN32
std::error_code last_error() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}
#else
std::error_code errno_error() {
    return {errno ? errno : EIO, std::generic_category()};
}

// The process's file mode mask, which a file created in the usual way is subject to. Read
// once: the program never changes it, and asking the system for it means setting it, for an
// instant, to something else.
mode_t file_mode_mask() {
    static const mode_t mask = [] {
#ifdef __linux__
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Umask:", 0) == 0) {
                return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
            }
        }
#endif
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    return mask;
}
#endif

} // namespace

std::error_code inspect(const std::filesystem::path& path, Entry& entry) {
    entry = {};
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (error) {
        return error;
    }
    using std::filesystem::file_type;
    switch (status.type()) {
    case file_type::regular:
        entry.kind = EntryKind::regular;
        break;
    case file_type::directory:
        entry.kind = EntryKind::folder;
        break;
    case file_type::symlink:
        entry.kind = EntryKind::link;
        break;
    case file_type::character:
    case file_type::block:
        entry.kind = EntryKind::device;
        break;
    case file_type::fifo:
        entry.kind = EntryKind::fifo;
        break;
    case file_type::socket:
        entry.kind = EntryKind::socket;
        break;
    default:
        entry.kind = EntryKind::other;
        break;
    }
    entry.permission_bits = static_cast<std::uint32_t>(status.permissions()) & 0777;
    return {};
#else
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) {
        return errno == ENOENT ? std::error_code() : errno_error();
    }
    if (S_ISREG(facts.st_mode)) {
        entry.kind = EntryKind::regular;
    } else if (S_ISDIR(facts.st_mode)) {
        entry.kind = EntryKind::folder;
    } else if (S_ISLNK(facts.st_mode)) {
        entry.kind = EntryKind::link;
    } else if (S_ISCHR(facts.st_mode) || S_ISBLK(facts.st_mode)) {
        entry.kind = EntryKind::device;
    } else if (S_ISFIFO(facts.st_mode)) {
        entry.kind = EntryKind::fifo;
    } else if (S_ISSOCK(facts.st_mode)) {
        entry.kind = EntryKind::socket;
    } else {
        entry.kind = EntryKind::other;
    }
    entry.permission_bits = static_cast<std::uint32_t>(facts.st_mode & 0777);
    entry.owner = static_cast<std::int64_t>(facts.st_uid);
    entry.group = static_cast<std::int64_t>(facts.st_gid);
    return {};
#endif
}

std::error_code resolve_links(const std::filesystem::path& path, std::filesystem::path& resolved) {
    resolved = path;
    for (int followed = 0;; ++followed) {
        std::error_code ignored; // a name that cannot be looked at is inspect's to report
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, ignored))) {
            return {};
        }
        if (followed == kMostLinksFollowed) {
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(resolved, error);
        if (error) {
            return error;
        }
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
}

NewFile::NewFile(NewFile&& other) noexcept {
    *this = std::move(other);
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close();
#ifdef _WIN32
        m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
#else
        m_descriptor = std::exchange(other.m_descriptor, -1);
#endif
        m_path = std::move(other.m_path);
    }
    return *this;
}

NewFile::~NewFile() {
    close();
}

NewFile NewFile::create_exclusively(const std::filesystem::path& path, std::error_code& error) {
    NewFile file;
    error.clear();
#ifdef _WIN32
    file.m_handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.m_handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
                    ? std::make_error_code(std::errc::file_exists)
                    : std::error_code(static_cast<int>(code), std::system_category());
        return file;
    }
#else
    file.m_descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.m_descriptor < 0) {
        error = errno_error();
        return file;
    }
#endif
    file.m_path = path;
    return file;
}

bool NewFile::is_open() const {
#ifdef _WIN32
    return m_handle != INVALID_HANDLE_VALUE;
#else
    return m_descriptor >= 0;
#endif
}

std::error_code NewFile::write(const char* bytes, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(m_handle, bytes, piece, &written, nullptr)) {
            return last_error();
        }
#else
        const ssize_t written = ::write(m_descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno_error();
        }
#endif
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code NewFile::take_access_of(const Entry& replaced) {
#ifdef _WIN32
    (void)replaced;
    return {};
#else
    if (replaced.kind != EntryKind::regular) {
        return ::fchmod(m_descriptor, 0666 & ~file_mode_mask()) == 0 ? std::error_code()
                                                                     : errno_error();
    }
    struct stat own {};
    if (::fstat(m_descriptor, &own) != 0) {
        return errno_error();
    }
    const auto owner = static_cast<uid_t>(replaced.owner);
    const auto group = static_cast<gid_t>(replaced.group);
    // Only root may give a file away; anyone may pass it to a group of their own. Whatever
    // the system does not let us keep, the new file has as its creator made it.
    if ((own.st_uid != owner || own.st_gid != group) && ::fchown(m_descriptor, owner, group) != 0 &&
        own.st_gid != group) {
        (void)::fchown(m_descriptor, static_cast<uid_t>(-1), group);
    }
    return ::fchmod(m_descriptor, static_cast<mode_t>(replaced.permission_bits & 0777)) == 0
               ? std::error_code()
               : errno_error();
#endif
}

std::error_code NewFile::flush_to_disk() {
#ifdef _WIN32
    return ::FlushFileBuffers(m_handle) ? std::error_code() : last_error();
#else
    while (::fsync(m_descriptor) != 0) {
        if (errno != EINTR) {
            return errno_error();
        }
    }
    return {};
#endif
}

std::error_code NewFile::close() {
    if (!is_open()) {
        return {};
    }
#ifdef _WIN32
    const bool closed = ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return closed ? std::error_code() : last_error();
#else
    // Not retried after EINTR: the descriptor is gone whatever close says.
    const bool closed = ::close(std::exchange(m_descriptor, -1)) == 0;
    return closed || errno == EINTR ? std::error_code() : errno_error();
#endif
}

NewFile create_temporary_in(const std::filesystem::path& folder,
                            const std::function<std::string()>& next_name, std::error_code& error) {
    for (int tried = 0; tried < kMostNamesTried; ++tried) {
        NewFile file = NewFile::create_exclusively(folder / next_name(), error);
        if (error != std::errc::file_exists) {
            return file;
        }
    }
    return {};
}

std::string random_temporary_name() {
    // The system's randomness, mixed with the time and a count, in case a system's
    // random_device should give the same numbers in every process.
    thread_local std::random_device device;
    thread_local std::uint64_t count = 0;
    std::uint64_t bits =
        (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (++count * 0x9E3779B97F4A7C15ull);
    constexpr std::string_view kLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".nestwright-";
    for (int i = 0; i < 12; ++i) {
        bits ^= bits >> 31;
        bits *= 0xBF58476D1CE4E5B9ull;
        name += kLetters[(bits >> 40) % kLetters.size()];
    }
    return name + ".tmp";
}

std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::error_code()
               : last_error();
#else
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : errno_error();
#endif
}

void flush_folder_to_disk(const std::filesystem::path& folder) {
#ifdef _WIN32
    (void)folder;
#else
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)::fsync(descriptor);
        ::close(descriptor);
    }
#endif
}

} // namespace nestwright::native
