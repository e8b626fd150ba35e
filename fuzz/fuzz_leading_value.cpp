// Feeds arbitrary texts to the number readers of the level files: leading_value,
// single_number and the rounding helpers that store their results.
//
// Checked on every text:
// - leading_value never gives NaN, and skipped characters (blanks, tabs, line feeds) change
//   nothing wherever they stand;
// - a comma ends the number: what follows it never changes the value;
// - a decimal number gives the correctly rounded double that the C library's strtod gives
//   (after D is read as E), or 0 where strtod gives a value below the smallest normal double;
// - a short &H or &O number gives its exact value;
// - single_number, when it finds a number, gives what leading_value gives;
// - the rounding helpers give a whole number within 0.5 that fits the field, or nothing
//   exactly when the rounded value does not fit.
#include "core/numbers.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace nestwright;

namespace {

void require(bool condition, const char* what, std::string_view text) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_leading_value: broken promise: %s for \"%.*s\"\n", what,
                     static_cast<int>(text.size()), text.data());
        std::abort();
    }
}

bool is_skipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::string without_skipped(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (!is_skipped(c)) {
            compact += c;
        }
    }
    return compact;
}

bool same_value(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// strtod's reading of the longest prefix made of the characters a decimal number may hold.
// Cutting at any other character keeps strtod from reading "inf", "nan" or hexadecimal.
double reference_decimal(const std::string& compact) {
    std::string prefix;
    for (char c : compact) {
        if (std::string_view("0123456789+-.eEdD").find(c) == std::string_view::npos) {
            break;
        }
        prefix += (c == 'd' || c == 'D') ? 'e' : c;
    }
    return std::strtod(prefix.c_str(), nullptr);
}

void check_decimal(std::string_view text, const std::string& compact, double value) {
    const double expected = reference_decimal(compact);
    if (std::abs(expected) < DBL_MIN) {
        require(value == expected || value == 0.0, "a tiny number reads as itself or 0", text);
    } else {
        require(value == expected, "a decimal number reads as strtod reads it", text);
    }
}

void check_based(std::string_view text, const std::string& compact, double value) {
    const int base = (compact[1] == 'h' || compact[1] == 'H') ? 16 : 8;
    std::string digits;
    for (std::size_t i = 2; i < compact.size(); ++i) {
        const char c = compact[i];
        const bool digit =
            base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '7');
        if (!digit) {
            break;
        }
        digits += c;
    }
    // Up to 13 hexadecimal or 17 octal digits the value is exact in a double.
    if (digits.size() <= (base == 16 ? 13u : 17u)) {
        const double expected =
            digits.empty() ? 0.0 : static_cast<double>(std::stoull(digits, nullptr, base));
        require(value == expected, "a short &H or &O number reads exactly", text);
    }
}

void check_rounding(std::string_view text, double value) {
    const double rounded = std::nearbyint(value);
    const auto u8 = round_to_u8(value);
    require(u8.has_value() == (rounded >= 0.0 && rounded <= 255.0), "u8 fits exactly", text);
    require(!u8 || std::abs(*u8 - value) <= 0.5, "u8 rounds to the nearest", text);
    const auto i16 = round_to_i16(value);
    require(i16.has_value() == (rounded >= -32768.0 && rounded <= 32767.0), "i16 fits exactly",
            text);
    require(!i16 || std::abs(*i16 - value) <= 0.5, "i16 rounds to the nearest", text);
    const long long whole = whole_part(value);
    if (std::abs(value) < 0x1p52) { // beyond, adding 1 is lost to rounding
        require(static_cast<double>(whole) <= value && value < static_cast<double>(whole) + 1.0,
                "the whole part rounds down", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = leading_value(text);
    require(!std::isnan(value), "never NaN", text);

    const std::string compact = without_skipped(text);
    require(same_value(leading_value(compact), value), "skipped characters change nothing", text);
    const std::string spread = " \t" + std::string(text) + "\n";
    require(same_value(leading_value(spread), value), "blanks around change nothing", text);
    require(same_value(leading_value(std::string(text) + ",12" + std::string(text)), value),
            "a comma ends the number", text);

    if (compact.size() >= 2 && compact[0] == '&' &&
        std::string_view("hHoO").find(compact[1]) != std::string_view::npos) {
        check_based(text, compact, value);
    } else if (compact.empty() || compact[0] != '&') {
        check_decimal(text, compact, value);
    } else {
        require(value == 0.0, "& without H or O is no number", text);
    }

    if (const auto single = single_number(text)) {
        require(same_value(*single, value), "single_number agrees with leading_value", text);
    }
    check_rounding(text, value);
    return 0;
}
