#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace nestwright {

namespace {

// Shortest text of at most `digits` significant digits, in the style of the level files:
// no 0 before the point of a value between -1 and 1, and an exponent written "E+20".
std::string general_text(double value, int digits) {
    if (value == 0.0) {
        return "0"; // also for -0
    }
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : "Inf";
    }
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, digits);
    std::string text(buffer.data(), ec == std::errc{} ? end : buffer.data());

    if (auto e = text.find('e'); e != std::string::npos) {
        text[e] = 'E';
    }
    if (text.starts_with("0.")) {
        text.erase(0, 1);
    } else if (text.starts_with("-0.")) {
        text.erase(1, 1);
    }
    return text;
}

std::string with_blank_if_not_negative(std::string text) {
    return text.starts_with('-') ? text : " " + text;
}

bool is_skipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int digit_value(char c, int base) {
    int value = -1;
    if (is_digit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// What a number scan found: its value and how many characters of the text it used.
struct Scan {
    double value = 0.0;
    std::size_t used = 0;
    bool found = false; // at least one digit was read
};

// Whether a nonzero decimal number in from_chars form that does not fit a double is too large
// rather than too small. The exponent's sign alone cannot tell: 0.000...1 has none, and
// 1000...0e-1 is large. The power of ten of the first significant digit decides.
bool beyond_largest(std::string_view canonical) {
    const std::size_t e = std::min(canonical.find('e'), canonical.size());
    std::string_view mantissa = canonical.substr(0, e);
    if (mantissa.starts_with('-')) {
        mantissa.remove_prefix(1);
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = std::min(mantissa.find_first_of("123456789"), mantissa.size());
    const auto signed_size = [](std::size_t n) { return static_cast<long long>(n); };
    long long power =
        first < point ? signed_size(point - first) - 1 : signed_size(point) - signed_size(first);

    long long exponent = 0;
    std::size_t i = e + 1;
    const bool negative = i < canonical.size() && canonical[i] == '-';
    if (i < canonical.size() && (canonical[i] == '-' || canonical[i] == '+')) {
        ++i;
    }
    constexpr long long saturated = 1'000'000'000'000LL; // far beyond any text's digit count
    for (; i < canonical.size() && exponent < saturated; ++i) {
        exponent = exponent * 10 + (canonical[i] - '0');
    }
    power += negative ? -exponent : exponent;
    return power > 0;
}

// Reads a number from the start of `text`, which holds no skipped characters.
Scan scan_number(std::string_view text) {
    Scan scan;
    std::size_t i = 0;
    if (text.size() >= 2 && text[0] == '&') {
        const char kind = text[1];
        const int base = (kind == 'h' || kind == 'H') ? 16 : (kind == 'o' || kind == 'O') ? 8 : 0;
        if (base == 0) {
            return scan;
        }
        i = 2;
        double value = 0.0;
        while (i < text.size() && digit_value(text[i], base) >= 0) {
            value = value * base + digit_value(text[i], base);
            scan.found = true;
            ++i;
        }
        scan.value = value;
        scan.used = scan.found ? i : 0;
        return scan;
    }

    std::string canonical; // what std::from_chars reads: sign, digits, point, 'e', exponent
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            canonical += '-';
        }
        ++i;
    }
    const std::size_t mantissa_start = canonical.size();
    while (i < text.size() && is_digit(text[i])) {
        canonical += text[i++];
    }
    if (i < text.size() && text[i] == '.') {
        canonical += text[i++];
        while (i < text.size() && is_digit(text[i])) {
            canonical += text[i++];
        }
    }
    const bool has_digits =
        canonical.find_first_of("0123456789", mantissa_start) != std::string::npos;
    if (!has_digits) {
        return scan;
    }
    scan.found = true;
    scan.used = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        const std::size_t exponent_digits = j;
        while (j < text.size() && is_digit(text[j])) {
            exponent += text[j++];
        }
        if (j > exponent_digits) {
            canonical += exponent;
            scan.used = j;
        }
    }
    double value = 0.0;
    const char* first = canonical.data();
    const char* last = canonical.data() + canonical.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double.
        const bool negative = canonical.starts_with('-');
        value = beyond_largest(canonical) ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) {
            value = -value;
        }
    }
    scan.value = value;
    return scan;
}

// The common case of leading_value: an optionally signed whole number of at most 15 digits
// (exact in a double, so no rounding question) ended by a character that cannot go on a
// number. Read straight from the text; anything else is left to the general scan.
std::optional<double> short_whole_number(std::string_view text) {
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < text.size() && is_skipped(text[i])) {
            ++i;
        }
    };
    skip();
    if (i < text.size() && text[i] == '&') {
        return std::nullopt;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long whole = 0;
    int digits = 0;
    for (skip(); i < text.size() && is_digit(text[i]); skip()) {
        if (++digits > 15) {
            return std::nullopt;
        }
        whole = whole * 10 + (text[i++] - '0');
    }
    if (i < text.size()) {
        const char next = text[i];
        if (next == '.' || next == 'e' || next == 'E' || next == 'd' || next == 'D') {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    const auto value = static_cast<double>(whole);
    return negative ? -value : value;
}

} // namespace

std::string number_text(float value) {
    return general_text(value, 7);
}
std::string number_text(double value) {
    return general_text(value, 15);
}
std::string number_text(long long value) {
    return std::to_string(value);
}

std::string spaced_number_text(float value) {
    return with_blank_if_not_negative(number_text(value));
}
std::string spaced_number_text(double value) {
    return with_blank_if_not_negative(number_text(value));
}
std::string spaced_number_text(long long value) {
    return with_blank_if_not_negative(number_text(value));
}

double leading_value(std::string_view text) {
    if (const auto whole = short_whole_number(text)) {
        return *whole;
    }
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!is_skipped(c)) {
            compact += c;
        }
    }
    return scan_number(compact).value;
}

std::optional<double> single_number(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view core = text.substr(first, last - first + 1);
    // The usual value, a few plain digits, read directly: the general scan would give the
    // same (a whole number of up to 15 digits is exact in a double).
    if (core.size() <= 15 && std::all_of(core.begin(), core.end(), is_digit)) {
        long long whole = 0;
        for (const char c : core) {
            whole = whole * 10 + (c - '0');
        }
        return static_cast<double>(whole);
    }
    const Scan scan = scan_number(core);
    if (!scan.found || scan.used != core.size()) {
        return std::nullopt;
    }
    return scan.value;
}

std::optional<std::uint8_t> round_to_u8(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 0.0 && rounded <= 255.0)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(rounded);
}

std::optional<std::int16_t> round_to_i16(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

long long whole_part(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double down = std::floor(value);
    constexpr double limit = 9.0e18;
    if (down >= limit) {
        return static_cast<long long>(limit);
    }
    if (down <= -limit) {
        return -static_cast<long long>(limit);
    }
    return static_cast<long long>(down);
}

} // namespace nestwright
