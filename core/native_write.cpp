// The parts of the safe save's seam that every system shares: following links, the names of
// temporary files and the reasons of the seam's own. The system calls are in
// native_write_posix.cpp and native_write_windows.cpp, one of which the build takes.
#include "core/native_write.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>

namespace nestwright::native {

namespace {

// A chain of links longer than this is taken to be a loop, as the system does.
constexpr int kMostLinksFollowed = 40;

// Names tried before a temporary file is given up on; each is taken only by a file that
// happens to hold one of 36^12 names.
constexpr int kMostNamesTried = 100;

constexpr std::string_view kTemporaryPrefix = ".nestwright-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryRandomLetters = 12;

class SaveErrorCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "nestwright save"; }
    std::string message(int code) const override {
        switch (static_cast<SaveError>(code)) {
        case SaveError::no_temporary_name:
            return "No free name for a temporary file was found after " +
                   std::to_string(kMostNamesTried) + " tries";
        case SaveError::target_changed:
            return "The file was replaced by another while it was being saved";
        }
        return "Unknown save error";
    }
};

} // namespace

std::error_code make_error_code(SaveError error) {
    static const SaveErrorCategory category;
    return {static_cast<int>(error), category};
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

NewFile create_temporary_in(const Folder& folder, const std::function<std::string()>& next_name,
                            std::error_code& error) {
    for (int tried = 0; tried < kMostNamesTried; ++tried) {
        NewFile file = NewFile::create_exclusively(folder, next_name(), error);
        if (error != std::errc::file_exists) {
            return file;
        }
    }
    error = SaveError::no_temporary_name;
    return {};
}

NewFile create_temporary_in(const std::filesystem::path& folder,
                            const std::function<std::string()>& next_name, std::error_code& error) {
    const Folder opened = Folder::open(folder, error);
    return error ? NewFile() : create_temporary_in(opened, next_name, error);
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
    std::string name(kTemporaryPrefix);
    for (std::size_t i = 0; i < kTemporaryRandomLetters; ++i) {
        bits ^= bits >> 31;
        bits *= 0xBF58476D1CE4E5B9ull;
        name += kLetters[(bits >> 40) % kLetters.size()];
    }
    return name + std::string(kTemporarySuffix);
}

bool is_temporary_name(const std::filesystem::path& name) {
    // Compared as the system's characters, which hold these ASCII letters as they are.
    const std::filesystem::path::string_type& text = name.native();
    const auto holds_at = [&text](std::size_t at, std::string_view part) {
        return std::equal(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char expected, auto got) { return got == expected; });
    };
    const std::size_t letters_end = kTemporaryPrefix.size() + kTemporaryRandomLetters;
    if (text.size() != letters_end + kTemporarySuffix.size() || !holds_at(0, kTemporaryPrefix) ||
        !holds_at(letters_end, kTemporarySuffix)) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()),
                       text.begin() + static_cast<std::ptrdiff_t>(letters_end),
                       [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

} // namespace nestwright::native
