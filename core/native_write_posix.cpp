// The safe save's system calls on POSIX systems; native_write.h says why each one is needed.
#include "core/native_write.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace nestwright::native {

namespace {

std::error_code errno_error() {
    return {errno ? errno : EIO, std::generic_category()};
}

// Flushes what was written through `descriptor` to the disk, again when a signal stops it.
std::error_code flush_descriptor(int descriptor) {
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR) {
            return errno_error();
        }
    }
    return {};
}

// Closes `descriptor` once and marks it closed. Not retried after EINTR: the descriptor is
// gone whatever close says.
std::error_code close_descriptor(int& descriptor) {
    if (descriptor < 0) {
        return {};
    }
    const bool closed = ::close(std::exchange(descriptor, -1)) == 0;
    return closed || errno == EINTR ? std::error_code() : errno_error();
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

// A folder's descriptor that the *at calls take: on Linux one that needs no permission to
// read the folder (a folder may let files be made in it and not be listed).
int open_folder(const char* name) {
#ifdef O_PATH
    return ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    return ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

int duplicate(int descriptor) {
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

void close_quietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(std::exchange(descriptor, -1));
    }
}

// The temporary files a stop signal removes: kept in fixed storage, since the signal handler
// may neither allocate nor take a lock. A slot is in use while its folder is not -1; its name
// is written before its folder and the folder cleared before the slot is given up.
struct PendingTemporary {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1};
    char name[64] = {};
};
constexpr int kMostSavesUnderWay = 8;
PendingTemporary g_pending[kMostSavesUnderWay];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

// The slot now holding `name` in `folder`, or -1 when every slot is taken (the file is then
// left to remove_abandoned_temporaries).
int record_pending(int folder, const std::filesystem::path& name) {
    if (name.native().size() >= sizeof PendingTemporary::name) {
        return -1;
    }
    for (int slot = 0; slot < kMostSavesUnderWay; ++slot) {
        bool free = false;
        if (g_pending[slot].claimed.compare_exchange_strong(free, true)) {
            std::memcpy(g_pending[slot].name, name.c_str(), name.native().size() + 1);
            g_pending[slot].folder.store(folder);
            return slot;
        }
    }
    return -1;
}

void forget_pending(int& slot) {
    if (slot >= 0) {
        g_pending[slot].folder.store(-1);
        g_pending[slot].claimed.store(false);
        slot = -1;
    }
}

// Waits for the lock on a file this process has just created; only a save that looks at it
// for an instant (remove_abandoned_temporaries) can hold it meanwhile. A file system that
// has no locks leaves the file unlocked, and no other save then takes its lock either.
void lock(int descriptor) {
    while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Removes the temporary file `name` in `folder` when the save that made it no longer runs.
// The save locks its file before it writes a byte and keeps it locked to its end, so a file
// whose lock can be taken and that holds bytes is one whose save has ended; a file that holds
// none may be one whose save is about to lock it, and is left.
void remove_if_abandoned(int folder, const char* name) {
    int descriptor =
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat held {};
    struct stat named {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 &&
        S_ISREG(held.st_mode) && held.st_size > 0 &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
        (void)::unlinkat(folder, name, 0);
    }
    close_quietly(descriptor);
}

#ifdef __linux__
// The names of a file's extended attributes, as `list(buffer, size)` (llistxattr or
// flistxattr) gives them; none where the file system keeps none.
template <typename List>
std::error_code attribute_names(List list, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buffer;
    for (int attempt = 0; attempt < 8; ++attempt) { // the list may grow between the calls
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::error_code() : errno_error();
        }
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got >= 0) {
            for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
                names.emplace_back(buffer.data() + at);
                at += names.back().size() + 1;
            }
            return {};
        }
        if (errno != ERANGE) {
            return errno_error();
        }
    }
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// The value of one attribute, as `get(buffer, size)` gives it.
template <typename Get> std::error_code attribute_value(Get get, std::string& value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) {
            return errno_error();
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE) {
            return errno_error();
        }
    }
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

std::error_code own_attribute(int descriptor, const std::string& name, std::string& value) {
    return attribute_value(
        [&](char* into, std::size_t size) {
            return ::fgetxattr(descriptor, name.c_str(), into, size);
        },
        value);
}

// Gives the open file `descriptor` the attribute `name` with `value`. An attribute the
// system will not let this user set (a security label) is no failure when the file has it
// already with that value.
std::error_code set_attribute(int descriptor, const std::string& name, const std::string& value) {
    if (::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) == 0) {
        return {};
    }
    const std::error_code error = errno_error();
    std::string own;
    return !own_attribute(descriptor, name, own) && own == value ? std::error_code() : error;
}
#endif

} // namespace

std::error_code inspect(const std::filesystem::path& path, Entry& entry) {
    entry = {};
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
    entry.links = static_cast<std::uint64_t>(facts.st_nlink);
    entry.device = static_cast<std::uint64_t>(facts.st_dev);
    entry.file_number = static_cast<std::uint64_t>(facts.st_ino);
    return {};
}

std::error_code may_write(const std::filesystem::path& path) {
    // For the user the process acts as (AT_EACCESS), with the file's access list: the test
    // that opening the file for writing makes, without opening it.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return {};
    }
    return errno == EACCES || errno == EPERM ? std::make_error_code(std::errc::permission_denied)
                                             : errno_error();
}

std::error_code may_make_files_in(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    if (::faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        return {};
    }
    return errno == EACCES || errno == EPERM ? std::make_error_code(std::errc::permission_denied)
                                             : errno_error();
}

// --- Folder ---------------------------------------------------------------------------------

Folder::Folder(Folder&& other) noexcept {
    *this = std::move(other);
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        close_quietly(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_open = std::exchange(other.m_open, false);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Folder::~Folder() {
    close_quietly(m_descriptor);
}

Folder Folder::open(const std::filesystem::path& folder, std::error_code& error) {
    Folder opened;
    error.clear();
    opened.m_path = folder;
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    opened.m_descriptor = open_folder(name.c_str());
    if (opened.m_descriptor < 0) {
        error = errno_error();
        return opened;
    }
    opened.m_open = true;
    return opened;
}

bool Folder::is_open() const {
    return m_open;
}

std::filesystem::path Folder::operator/(const std::filesystem::path& name) const {
    return m_path.empty() ? name : m_path / name;
}

void Folder::flush_to_disk() const {
    int descriptor = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)::fsync(descriptor);
        close_quietly(descriptor);
    }
}

void Folder::remove_abandoned_temporaries() const {
    const int listed = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return; // a folder that cannot be listed keeps what it holds
    }
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return;
    }
    std::vector<std::string> candidates; // removed after the listing, which they would upset
    while (const dirent* entry = ::readdir(entries)) {
        if (is_temporary_name(entry->d_name)) {
            candidates.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : candidates) {
        remove_if_abandoned(m_descriptor, name.c_str());
    }
}

void flush_folder_to_disk(const std::filesystem::path& folder) {
    std::error_code ignored;
    Folder::open(folder, ignored).flush_to_disk();
}

// --- NewFile --------------------------------------------------------------------------------

NewFile::NewFile(NewFile&& other) noexcept {
    *this = std::move(other);
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        let_go();
        // The slot names the folder's descriptor, which moves with it unchanged.
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_hold = std::exchange(other.m_hold, -1);
        m_folder = std::exchange(other.m_folder, -1);
        m_pending = std::exchange(other.m_pending, -1);
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

NewFile::~NewFile() {
    let_go();
}

void NewFile::let_go() {
    forget_pending(m_pending);
    close_quietly(m_descriptor);
    close_quietly(m_hold);
    close_quietly(m_folder);
}

NewFile NewFile::create_exclusively(const Folder& folder, const std::filesystem::path& name,
                                    std::error_code& error) {
    NewFile file;
    error.clear();
    // Made and recorded for a stop signal in one step: a signal in between would leave it.
    const StopSignalsHeld held;
    file.m_descriptor = ::openat(folder.m_descriptor, name.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (file.m_descriptor < 0) {
        error = errno_error();
        return file;
    }
    file.m_name = name;
    file.m_path = folder / name;
    lock(file.m_descriptor);
    file.m_hold = duplicate(file.m_descriptor);
    file.m_folder = duplicate(folder.m_descriptor);
    if (file.m_hold < 0 || file.m_folder < 0) {
        error = errno_error();
        (void)::unlinkat(folder.m_descriptor, name.c_str(), 0);
        file.let_go();
        return file;
    }
    file.m_pending = record_pending(file.m_folder, name);
    return file;
}

NewFile NewFile::create_exclusively(const std::filesystem::path& path, std::error_code& error) {
    const Folder folder = Folder::open(path.parent_path(), error);
    return error ? NewFile() : create_exclusively(folder, path.filename(), error);
}

bool NewFile::is_open() const {
    return m_descriptor >= 0;
}

std::error_code NewFile::write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno_error();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        m_size += static_cast<std::uint64_t>(written);
    }
    return {};
}

std::error_code NewFile::read_at(std::uint64_t offset, char* bytes, std::size_t size,
                                 std::size_t& read) {
    for (;;) {
        const ssize_t got = ::pread(m_hold, bytes, size, static_cast<off_t>(offset));
        if (got >= 0) {
            read = static_cast<std::size_t>(got);
            return {};
        }
        if (errno != EINTR) {
            return errno_error();
        }
    }
}

std::error_code NewFile::take_access_of(const Entry& replaced) {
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
}

std::error_code NewFile::take_attributes_of(const std::filesystem::path& replaced) {
#ifdef __linux__
    std::vector<std::string> names;
    const auto list_replaced = [&replaced](char* into, std::size_t size) {
        return ::llistxattr(replaced.c_str(), into, size);
    };
    if (const std::error_code error = attribute_names(list_replaced, names)) {
        return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
    }
    for (const std::string& name : names) {
        std::string value;
        if (std::error_code error = attribute_value(
                [&](char* into, std::size_t size) {
                    return ::lgetxattr(replaced.c_str(), name.c_str(), into, size);
                },
                value)) {
            if (error == std::errc::no_message_available) {
                continue; // removed meanwhile
            }
            return error;
        }
        if (const std::error_code error = set_attribute(m_descriptor, name, value)) {
            return error;
        }
    }
    // What the new file got by itself and the old one did not have (an access list handed
    // down by the folder) goes: the file is to be what it was.
    std::vector<std::string> own;
    const auto list_own = [this](char* into, std::size_t size) {
        return ::flistxattr(m_descriptor, into, size);
    };
    if (const std::error_code error = attribute_names(list_own, own)) {
        return error;
    }
    const std::set<std::string> kept(names.begin(), names.end());
    for (const std::string& name : own) {
        if (!kept.contains(name) && ::fremovexattr(m_descriptor, name.c_str()) != 0 &&
            errno != ENODATA) {
            return errno_error();
        }
    }
    return {};
#else
    (void)replaced;
    return {};
#endif
}

std::error_code NewFile::flush_to_disk() {
    return flush_descriptor(m_descriptor);
}

// The file stays locked through m_hold.
std::error_code NewFile::close() {
    return close_descriptor(m_descriptor);
}

std::error_code NewFile::put_in_place_of(const std::filesystem::path& name) {
    // Put in place and no longer recorded in one step, so that a stop signal in between
    // removes nothing under the old name.
    const StopSignalsHeld held;
    if (::renameat(m_folder, m_name.c_str(), m_folder, name.c_str()) != 0) {
        return errno_error();
    }
    let_go();
    return {};
}

std::error_code NewFile::rename_to_kept(const std::filesystem::path& name) {
    const StopSignalsHeld held;
    // A second name, then the first one removed: a rename would replace what holds `name`.
    if (::linkat(m_folder, m_name.c_str(), m_folder, name.c_str(), 0) != 0) {
        return errno_error();
    }
    (void)::unlinkat(m_folder, m_name.c_str(), 0);
    forget_pending(m_pending);
    m_path = m_path.parent_path() / name;
    m_name = name;
    int descriptor = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)::fsync(descriptor);
        close_quietly(descriptor);
    }
    return {};
}

std::error_code NewFile::remove() {
    const StopSignalsHeld held;
    forget_pending(m_pending);
    const bool removed = ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
    const std::error_code error = removed ? std::error_code() : errno_error();
    let_go();
    return error;
}

// --- RewrittenFile --------------------------------------------------------------------------

RewrittenFile::RewrittenFile(RewrittenFile&& other) noexcept {
    *this = std::move(other);
}

RewrittenFile& RewrittenFile::operator=(RewrittenFile&& other) noexcept {
    if (this != &other) {
        close_quietly(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

RewrittenFile::~RewrittenFile() {
    close_quietly(m_descriptor);
}

RewrittenFile RewrittenFile::open(const Folder& folder, const std::filesystem::path& name,
                                  const Entry& expected, std::error_code& error) {
    RewrittenFile file;
    error.clear();
    file.m_descriptor = ::openat(folder.m_descriptor, name.c_str(),
                                 O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.m_descriptor < 0) {
        error = errno_error();
        return file;
    }
    struct stat facts {};
    if (::fstat(file.m_descriptor, &facts) != 0) {
        error = errno_error();
    } else if (!S_ISREG(facts.st_mode) ||
               static_cast<std::uint64_t>(facts.st_dev) != expected.device ||
               static_cast<std::uint64_t>(facts.st_ino) != expected.file_number) {
        error = SaveError::target_changed;
    }
    if (error) {
        close_quietly(file.m_descriptor);
    }
    return file;
}

std::error_code RewrittenFile::reserve(std::uint64_t size) {
#ifdef __linux__
    // Beyond the file's end too, without changing its length.
    if (size > 0 &&
        ::fallocate(m_descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno_error();
    }
#else
    (void)size;
#endif
    return {};
}

std::error_code RewrittenFile::write_at(std::uint64_t offset, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::pwrite(m_descriptor, bytes, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno_error();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return {};
}

std::error_code RewrittenFile::truncate(std::uint64_t size) {
    return ::ftruncate(m_descriptor, static_cast<off_t>(size)) == 0 ? std::error_code()
                                                                    : errno_error();
}

std::error_code RewrittenFile::flush_to_disk() {
    return flush_descriptor(m_descriptor);
}

std::error_code RewrittenFile::close() {
    return close_descriptor(m_descriptor);
}

// --- Stop signals ---------------------------------------------------------------------------

namespace {
// How many steps hold the stop signals back now, and the signal that came meanwhile. Counted
// rather than blocked in the signal mask: a program of several threads has the signal
// handled by whichever thread does not block it.
std::atomic<int> g_steps_holding{0};
std::atomic<int> g_noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler uses them");
} // namespace

StopSignalsHeld::StopSignalsHeld() {
    g_steps_holding.fetch_add(1);
}

StopSignalsHeld::~StopSignalsHeld() {
    if (g_steps_holding.fetch_sub(1) == 1) {
        if (const int signal = g_noted_signal.exchange(0)) {
            end_by_stop_signal(signal);
        }
    }
}

void end_by_stop_signal(int signal) noexcept {
    if (g_steps_holding.load() > 0) {
        g_noted_signal.store(signal);
        return;
    }
    for (PendingTemporary& pending : g_pending) {
        const int folder = pending.folder.load();
        if (folder >= 0) {
            (void)::unlinkat(folder, pending.name, 0);
        }
    }
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal, &by_default, nullptr);
    // In the handler the signal waits until the handler returns; elsewhere it comes at once.
    raise(signal);
}

} // namespace nestwright::native
