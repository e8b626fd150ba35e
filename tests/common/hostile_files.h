// Files a hostile user points the editor at: named pipes that nobody writes to, and sparse
// files far larger than memory. The calls of each system are kept here, behind one guard.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <string>
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nestwright::hostile {

inline constexpr std::uintmax_t k64GiB = std::uintmax_t{64} << 30;

#ifdef _WIN32

// Why a named pipe cannot stand among the files of a folder on Windows.
inline constexpr const char* kNoFifoInFolders =
    "Windows keeps named pipes apart from the files of folders, under \\\\.\\pipe\\";
// Why no link to /dev/zero can be made on Windows.
inline constexpr const char* kNoDevZero =
    "Windows has no /dev/zero, and making a link needs a privilege there";

// Windows makes no named pipe at a file's name: this one is never made, so that the tests
// that use one on POSIX systems build here and skip, with kNoFifoInFolders.
class UnwrittenFifo {
  public:
    explicit UnwrittenFifo(const std::filesystem::path&) {}
    bool made() const { return false; }
    void release() {}
    bool rescued() { return false; }
};

// A named pipe of Windows that no one writes to, under \\.\pipe\. A reader that opens it
// by its name is connected at once; one that read from it would wait for ever.
class UnwrittenPipe {
  public:
    UnwrittenPipe()
        : m_name(L"\\\\.\\pipe\\nestwright-test-" + std::to_wstring(::GetCurrentProcessId()) +
                 L"-" + std::to_wstring(::GetTickCount64())),
          m_server(::CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0,
                                      0, nullptr)) {}
    ~UnwrittenPipe() {
        if (made()) {
            ::CloseHandle(m_server);
        }
    }
    UnwrittenPipe(const UnwrittenPipe&) = delete;
    UnwrittenPipe& operator=(const UnwrittenPipe&) = delete;

    bool made() const { return m_server != INVALID_HANDLE_VALUE; }
    // The pipe's name as UTF-8, as the core takes names.
    std::string name() const {
        const std::u8string utf8 = std::filesystem::path(m_name).u8string();
        return {utf8.begin(), utf8.end()};
    }

  private:
    std::wstring m_name;
    HANDLE m_server;
};

// Makes `path` a file of `size` bytes that begins with `head`, the rest zeros, marked sparse
// so that the zeros take no room on the disk. False where the file system cannot hold such a
// file (FAT, for one).
inline bool make_sparse_file(const std::filesystem::path& path, std::string_view head,
                             std::uintmax_t size) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD returned = 0;
    DWORD written = 0;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool made =
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
        ::WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr) &&
        written == head.size() && ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
        ::SetEndOfFile(file);
    ::CloseHandle(file);
    // A file the system marked sparse holds no room for what was never written. (Its room on
    // the disk cannot be checked under wine, which gives the size for it.)
    if (!made) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return made;
}

#else

// A named pipe that no one writes to: opened for reading the usual way, it waits for ever.
// So that a test of code that waits nonetheless ends (and fails) instead of hanging, a
// watchdog opens the pipe for writing once `patience` has passed without release(), and
// goes on doing so until then; rescued() tells whether it had to.
class UnwrittenFifo {
  public:
    explicit UnwrittenFifo(std::filesystem::path path,
                           std::chrono::seconds patience = std::chrono::seconds(20))
        : m_path(std::move(path)), m_made(::mkfifo(m_path.c_str(), 0600) == 0),
          m_watchdog([this, patience] { watch(patience); }) {}
    ~UnwrittenFifo() {
        release();
        m_watchdog.join();
    }
    UnwrittenFifo(const UnwrittenFifo&) = delete;
    UnwrittenFifo& operator=(const UnwrittenFifo&) = delete;

    bool made() const { return m_made; }
    // Ends the watch: the code under test is done with the pipe.
    void release() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    bool rescued() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_rescued;
    }

  private:
    void watch(std::chrono::seconds patience) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, patience, [this] { return m_released; })) {
            return;
        }
        // A reader waiting in open() is let go by a writer that opens and closes at once;
        // without a reader the open fails, and it is tried again a little later.
        while (!m_released) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_rescued = true;
                ::close(fd);
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_released; });
        }
    }

    std::filesystem::path m_path;
    bool m_made;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_rescued = false;
    std::thread m_watchdog; // last: starts once everything it uses exists
};

// Makes `path` a file of `size` bytes that begins with `head`, the rest zeros, taking no
// room on the disk for them. False where the file system cannot hold such a file.
inline bool make_sparse_file(const std::filesystem::path& path, std::string_view head,
                             std::uintmax_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
        ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    struct stat status {};
    const bool sparse =
        written && ::fstat(fd, &status) == 0 &&
        static_cast<std::uintmax_t>(status.st_blocks) * 512 < (std::uintmax_t{1} << 30);
    ::close(fd);
    if (!sparse) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return sparse;
}

#endif

} // namespace nestwright::hostile
