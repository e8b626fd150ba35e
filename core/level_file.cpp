#include "level_file.h"

#include "numbers.h"
#include "paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace nestwright {

namespace {

constexpr std::string_view kEol = "\r\n";

std::string two_digit_text(std::uint8_t value) {
    std::string text = number_text(static_cast<int>(value));
    return text.size() == 1 ? "0" + text : text;
}

void append_line(std::string& out, std::string_view line) {
    out += line;
    out += kEol;
}

void append_header(std::string& out, const LevelSet& set, std::int16_t count, bool temporary) {
    append_line(out, "[levels]");
    append_line(out, "Version=" + number_text(set.version_x100));
    append_line(out, "NumberPresent=" + number_text(static_cast<int>(count)));
    append_line(out, "");
    if (temporary) {
        append_line(out, "% Temporary level file");
    }
    append_line(out, "% Created with Varno's level editor");
}

void append_block(std::string& out, const Level& level, int number) {
    append_line(out, "");
    append_line(out, "[" + number_text(number) + "]");
    for (const auto& row : level.grid) {
        for (TileCode code : row) {
            out += static_cast<char>('0' + code % 10);
        }
        out += kEol;
    }
    append_line(out, "");
    append_line(out, "Elevator=" + number_text(static_cast<int>(level.elevator)));
    for (int k = 0; k < kChickens; ++k) {
        append_line(out, "Swan" + std::to_string(k + 1) + "=" +
                             convertit(level.chickens[k].x, level.chickens[k].y));
    }
    append_line(out, "StartX=" + number_text(static_cast<int>(level.start_x)));
    append_line(out, "StartY=" + number_text(static_cast<int>(level.start_y)));
}

void append_end(std::string& out) {
    append_line(out, "");
    append_line(out, "[End]");
}

std::string system_reason(const std::error_code& code) {
    return code ? code.message() : std::string("unknown error");
}

std::string errno_reason() {
    return std::generic_category().message(errno ? errno : EIO);
}

// A name beside `target` that no file has yet, so that no file of the user's is replaced.
std::filesystem::path unused_temporary_beside(const std::filesystem::path& target) {
    std::error_code ignored;
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += ".saving" + (attempt ? std::to_string(attempt) : std::string()) + "~";
        if (!std::filesystem::exists(candidate, ignored)) {
            return candidate;
        }
    }
}

} // namespace

std::string convertit(std::uint8_t x, std::uint8_t y) {
    if (x == 0) {
        return "0";
    }
    return two_digit_text(x) + "," + two_digit_text(y);
}

DeconvertResult deconvert(std::string_view text) {
    const auto x = round_to_u8(leading_value(text));
    if (!x) {
        return {{}, false};
    }
    if (*x == 0) {
        return {};
    }
    const std::string_view last_two = text.size() >= 2 ? text.substr(text.size() - 2) : text;
    auto y = round_to_i16(leading_value(last_two));
    if (y && *y == 0 && !text.empty()) {
        y = round_to_i16(leading_value(text.substr(text.size() - 1)));
    }
    if (!y || *y < 0) {
        return {{}, false};
    }
    return {{*x, static_cast<std::uint8_t>(*y)}, true};
}

std::string level_file_text(const LevelSet& set) {
    std::string out;
    out.reserve(128 + set.levels.size() * 860);
    append_header(out, set, set.level_count(), false);
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        append_block(out, set.levels[i], static_cast<int>(i + 1));
    }
    append_end(out);
    return out;
}

std::string test_file_text(const LevelSet& set, std::int16_t level) {
    std::string out;
    out.reserve(1024);
    append_header(out, set, 1, true);
    append_block(out, set.level(level), 1);
    append_end(out);
    return out;
}

WriteResult write_file_replacing(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = utf8_path(path);
    const std::filesystem::path temporary = unused_temporary_beside(target);
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return {false, errno_reason()};
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        const bool written = static_cast<bool>(out);
        const std::string reason = written ? std::string() : errno_reason();
        out.close();
        if (!written || !out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {false, written ? errno_reason() : reason};
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, target, code);
    if (code) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return {false, system_reason(code)};
    }
    return {};
}

WriteResult write_level_file(const std::string& name, const LevelSet& set) {
    return write_file_replacing(name, level_file_text(set));
}

WriteResult write_test_file(const LevelSet& set, std::int16_t level) {
    return write_file_replacing(kTestFileName, test_file_text(set, level));
}

} // namespace nestwright
