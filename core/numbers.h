// Number texts as the level files and the editor's fields write and read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nestwright {

// Decimal text with no leading blank: "102", "1.02", "-5", ".5". Single precision prints at
// most 7 significant digits, double precision at most 15.
std::string number_text(float value);
std::string number_text(double value);
std::string number_text(long long value);
inline std::string number_text(int value) {
    return number_text(static_cast<long long>(value));
}

// number_text with one blank in front of a value that is zero or positive.
std::string spaced_number_text(float value);
std::string spaced_number_text(double value);
std::string spaced_number_text(long long value);
inline std::string spaced_number_text(int value) {
    return spaced_number_text(static_cast<long long>(value));
}

// The value of the number at the start of a text. Blanks, tabs and line feeds anywhere are
// skipped; then a sign, digits, a fraction and an exponent (E or D) are read, or a whole
// number after &H (hexadecimal) or &O (octal). A text with no number gives 0.
double leading_value(std::string_view text);

// The value of a text that is exactly one number in the form leading_value reads, with
// nothing but blanks (spaces) before and after it; nothing when it is anything else.
std::optional<double> single_number(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour, and checks that the
// result fits the field; nothing when it does not.
std::optional<std::uint8_t> round_to_u8(double value);
std::optional<std::int16_t> round_to_i16(double value);

// The whole part of a value, rounded down, clamped to the range of a 64-bit integer so that
// callers can compare it with their own limits.
long long whole_part(double value);

} // namespace nestwright
