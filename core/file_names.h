// File names: the one place that turns a name as the program holds it into the system's
// name and back. Everything else takes one of these two forms and converts through here.
//
// The program holds a file name as a std::string. Where the system's names are bytes
// (Linux and other POSIX systems) it holds those very bytes, which are usually UTF-8 but
// need not be: a name that is no UTF-8 reaches the system as it came, so that a file is
// always found by the name it was listed or typed under. Where they are UTF-16 (Windows) it
// holds their UTF-8 form. The system's name is a std::filesystem::path, whose native form
// is the system's own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nestwright {

// The system's name for the program's `name`.
inline std::filesystem::path path_from_name(std::string_view name) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
    return std::filesystem::path(std::string(name));
#endif
}

// The program's name for the system's `path`; path_from_name gives `path` back.
inline std::string name_from_path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.native();
#endif
}

} // namespace nestwright
