// The safe save's system calls on Windows, through the wide API; native_write.h says why each
// one is needed.
#include "core/native_write.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace nestwright::native {

namespace {

std::error_code last_error() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

std::error_code last_error_unless(bool done) {
    return done ? std::error_code() : last_error();
}

void close_quietly(void*& handle) {
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
    }
}

// Opened for its facts alone: no access to its bytes, sharing everything, never through a
// link, a folder too.
HANDLE open_for_facts(const std::filesystem::path& path) {
    return ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::uint64_t file_number(const BY_HANDLE_FILE_INFORMATION& facts) {
    return (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow;
}

// Reads or writes at `offset` of a handle opened for synchronous use.
OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

constexpr DWORD kMostBytesAtOnce = 1u << 30;

} // namespace

std::error_code inspect(const std::filesystem::path& path, Entry& entry) {
    entry = {};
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
    entry.links = 1;
    if (entry.kind == EntryKind::regular) {
        HANDLE handle = open_for_facts(path);
        BY_HANDLE_FILE_INFORMATION facts{};
        if (handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &facts)) {
            entry.links = std::max<std::uint64_t>(facts.nNumberOfLinks, 1);
            entry.device = facts.dwVolumeSerialNumber;
            entry.file_number = file_number(facts);
        }
        close_quietly(handle);
    }
    return {};
}

std::error_code may_write(const std::filesystem::path& path) {
    // Opened for writing, as an in-place write would open it, and closed again untouched: the
    // file's access list decides. A file another program holds is no refusal of ours.
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_ACCESS_DENIED
                   ? std::make_error_code(std::errc::permission_denied)
                   : std::error_code();
    }
    close_quietly(handle);
    return {};
}

std::error_code may_make_files_in(const std::filesystem::path& folder) {
    // Windows says so only when a file is made: creating the temporary file tells.
    (void)folder;
    return {};
}

// --- Folder ---------------------------------------------------------------------------------

Folder::Folder(Folder&& other) noexcept {
    *this = std::move(other);
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        m_open = std::exchange(other.m_open, false);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Folder::~Folder() = default;

Folder Folder::open(const std::filesystem::path& folder, std::error_code& error) {
    // Windows names every file by its whole path: the folder is its name.
    Folder opened;
    error.clear();
    opened.m_path = folder;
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
    // Each replacement is written through already.
}

void Folder::remove_abandoned_temporaries() const {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW((*this / L".nestwright-*.tmp").c_str(), FindExInfoBasic,
                                       &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::filesystem::path> candidates; // removed after the search
    do {
        const DWORD kinds_left_alone = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & kinds_left_alone) == 0 &&
            (found.nFileSizeHigh | found.nFileSizeLow) != 0 && is_temporary_name(found.cFileName)) {
            candidates.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::filesystem::path& name : candidates) {
        // A save keeps its file open, sharing no deletion, until the file is in place: a file
        // that can be opened for deletion by one handle alone is held by no save. Removed as
        // that handle closes.
        HANDLE handle =
            ::CreateFileW((*this / name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        close_quietly(handle);
    }
}

void flush_folder_to_disk(const std::filesystem::path& folder) {
    (void)folder;
}

// --- NewFile --------------------------------------------------------------------------------

NewFile::NewFile(NewFile&& other) noexcept {
    *this = std::move(other);
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        let_go();
        m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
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
    close_quietly(m_handle);
}

NewFile NewFile::create_exclusively(const Folder& folder, const std::filesystem::path& name,
                                    std::error_code& error) {
    NewFile file;
    error.clear();
    const std::filesystem::path path = folder / name;
    // Shared for reading alone: while it is open no other save can remove it or open it for
    // deletion, which is how remove_abandoned_temporaries tells it is held.
    file.m_handle =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.m_handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
                    ? std::make_error_code(std::errc::file_exists)
                    : std::error_code(static_cast<int>(code), std::system_category());
        return file;
    }
    file.m_path = path;
    file.m_name = name;
    return file;
}

NewFile NewFile::create_exclusively(const std::filesystem::path& path, std::error_code& error) {
    const Folder folder = Folder::open(path.parent_path(), error);
    return error ? NewFile() : create_exclusively(folder, path.filename(), error);
}

bool NewFile::is_open() const {
    return m_handle != INVALID_HANDLE_VALUE;
}

std::error_code NewFile::write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kMostBytesAtOnce));
        DWORD written = 0;
        if (!::WriteFile(m_handle, bytes, piece, &written, nullptr)) {
            return last_error();
        }
        bytes += written;
        size -= written;
        m_size += written;
    }
    return {};
}

std::error_code NewFile::read_at(std::uint64_t offset, char* bytes, std::size_t size,
                                 std::size_t& read) {
    OVERLAPPED where = at_offset(offset);
    DWORD got = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kMostBytesAtOnce));
    if (!::ReadFile(m_handle, bytes, piece, &got, &where) && ::GetLastError() != ERROR_HANDLE_EOF) {
        return last_error();
    }
    read = got;
    return {};
}

std::error_code NewFile::take_access_of(const Entry& replaced) {
    // A replaced file keeps its own access list (put_in_place_of); a new one gets its
    // folder's.
    (void)replaced;
    return {};
}

std::error_code NewFile::take_attributes_of(const std::filesystem::path& replaced) {
    // ReplaceFileW keeps the replaced file's attributes on Windows itself; given to the new
    // file beforehand too, they stay where it does not (wine). Read-only is refused before.
    const DWORD attributes = ::GetFileAttributesW(replaced.c_str());
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKept) == 0) {
        return {};
    }
    FILE_BASIC_INFO facts{}; // times of 0 are left as they are
    facts.FileAttributes = attributes & kKept;
    return last_error_unless(
        ::SetFileInformationByHandle(m_handle, FileBasicInfo, &facts, sizeof facts));
}

std::error_code NewFile::flush_to_disk() {
    return last_error_unless(::FlushFileBuffers(m_handle));
}

std::error_code NewFile::close() {
    if (m_handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    const bool closed = ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return last_error_unless(closed);
}

std::error_code NewFile::put_in_place_of(const std::filesystem::path& name) {
    // The file must be closed to be moved: it shares no deletion.
    if (const std::error_code error = close()) {
        return error;
    }
    const std::filesystem::path target = m_path.parent_path() / name;
    // ReplaceFileW gives the new file the replaced one's access list, attributes (hidden,
    // system, archive), creation time and streams, as a rename would not. It cannot write
    // through; the new file's bytes are on the disk already, and its entry follows. Given
    // whole paths (wine refuses relative ones with "The directory name is invalid").
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // A file another program holds without sharing its deletion cannot be replaced; said
        // before ReplaceFileW tries, which may leave a file of its own behind then (wine).
        HANDLE probe = ::CreateFileW(target.c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
            return last_error();
        }
        close_quietly(probe);
        std::error_code ignored;
        const std::filesystem::path whole_target = std::filesystem::absolute(target, ignored);
        const std::filesystem::path whole_file = std::filesystem::absolute(m_path, ignored);
        if (::ReplaceFileW(whole_target.c_str(), whole_file.c_str(), nullptr, 0, nullptr,
                           nullptr)) {
            return {};
        }
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
            return last_error();
        }
        // Gone meanwhile: put in place as a new file.
    }
    return last_error_unless(::MoveFileExW(m_path.c_str(), target.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

std::error_code NewFile::rename_to_kept(const std::filesystem::path& name) {
    // Renamed through its own handle, which stays open: no other save can take it meanwhile.
    const std::wstring target = std::filesystem::absolute(m_path.parent_path() / name).wstring();
    const std::size_t name_bytes = (target.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> storage(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.c_str(), name_bytes);
    if (!::SetFileInformationByHandle(m_handle, FileRenameInfo, rename,
                                      static_cast<DWORD>(storage.size()))) {
        const DWORD code = ::GetLastError();
        return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                   ? std::make_error_code(std::errc::file_exists)
                   : std::error_code(static_cast<int>(code), std::system_category());
    }
    m_path = m_path.parent_path() / name;
    m_name = name;
    return {};
}

std::error_code NewFile::remove() {
    if (m_handle != INVALID_HANDLE_VALUE) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        const bool marked = ::SetFileInformationByHandle(m_handle, FileDispositionInfo,
                                                         &disposition, sizeof disposition);
        const std::error_code error = last_error_unless(marked);
        let_go();
        return error;
    }
    return last_error_unless(::DeleteFileW(m_path.c_str()));
}

// --- RewrittenFile --------------------------------------------------------------------------

RewrittenFile::RewrittenFile(RewrittenFile&& other) noexcept {
    *this = std::move(other);
}

RewrittenFile& RewrittenFile::operator=(RewrittenFile&& other) noexcept {
    if (this != &other) {
        close_quietly(m_handle);
        m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
    }
    return *this;
}

RewrittenFile::~RewrittenFile() {
    close_quietly(m_handle);
}

RewrittenFile RewrittenFile::open(const Folder& folder, const std::filesystem::path& name,
                                  const Entry& expected, std::error_code& error) {
    RewrittenFile file;
    error.clear();
    file.m_handle = ::CreateFileW((folder / name).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file.m_handle == INVALID_HANDLE_VALUE) {
        error = last_error();
        return file;
    }
    BY_HANDLE_FILE_INFORMATION facts{};
    const DWORD no_file = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!::GetFileInformationByHandle(file.m_handle, &facts)) {
        error = last_error();
    } else if ((facts.dwFileAttributes & no_file) != 0 ||
               facts.dwVolumeSerialNumber != expected.device ||
               file_number(facts) != expected.file_number) {
        error = SaveError::target_changed;
    }
    if (error) {
        close_quietly(file.m_handle);
    }
    return file;
}

std::error_code RewrittenFile::reserve(std::uint64_t size) {
    LARGE_INTEGER current{};
    if (!::GetFileSizeEx(m_handle, &current) ||
        static_cast<std::uint64_t>(current.QuadPart) >= size) {
        return {}; // a smaller allocation would cut the file short
    }
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(m_handle, FileAllocationInfo, &room, sizeof room)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) {
            return {static_cast<int>(code), std::system_category()};
        }
    }
    return {};
}

std::error_code RewrittenFile::write_at(std::uint64_t offset, const char* bytes, std::size_t size) {
    while (size > 0) {
        OVERLAPPED where = at_offset(offset);
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kMostBytesAtOnce));
        DWORD written = 0;
        if (!::WriteFile(m_handle, bytes, piece, &written, &where)) {
            return last_error();
        }
        bytes += written;
        size -= written;
        offset += written;
    }
    return {};
}

std::error_code RewrittenFile::truncate(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return last_error_unless(
        ::SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof end));
}

std::error_code RewrittenFile::flush_to_disk() {
    return last_error_unless(::FlushFileBuffers(m_handle));
}

std::error_code RewrittenFile::close() {
    if (m_handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    const bool closed = ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return last_error_unless(closed);
}

// --- Stop signals ---------------------------------------------------------------------------

// Windows has no such signals: a console's Ctrl+C ends the program as it would, and the next
// save in the folder removes what it left (Folder::remove_abandoned_temporaries).
StopSignalsHeld::StopSignalsHeld() = default;
StopSignalsHeld::~StopSignalsHeld() = default;

void end_by_stop_signal(int signal) noexcept {
    (void)signal;
}

} // namespace nestwright::native
