// File names travel through the program as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nestwright {

inline std::filesystem::path utf8_path(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

} // namespace nestwright
