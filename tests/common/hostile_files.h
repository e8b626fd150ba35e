// Files a hostile user points the editor at: named pipes that nobody writes to, and sparse
// files far larger than memory. For the tests on POSIX systems.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nestwright::hostile {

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

inline constexpr std::uintmax_t k64GiB = std::uintmax_t{64} << 30;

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

} // namespace nestwright::hostile
