// Feeds arbitrary texts to deconvert, the reader of a chicken's position text.
//
// Checked on every text:
// - x is leading_value of the whole text, stored to 8 bits; a text whose x does not fit, or
//   whose y comes out negative, is unusable and gives (0, 0);
// - a usable text with x 0 gives (0, 0); otherwise y is 0..99 and is the value of the last
//   two characters, or of the last one when those give 0;
// - the first two bytes, taken as an x and a y below 100, make a text with convertit that
//   deconvert reads back to the same position.
#include "core/level_file.h"
#include "core/numbers.h"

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
        std::fprintf(stderr, "fuzz_deconvert: broken promise: %s for \"%.*s\"\n", what,
                     static_cast<int>(text.size()), text.data());
        std::abort();
    }
}

std::string_view last_chars(std::string_view text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

void check_parse(std::string_view text) {
    const DeconvertResult result = deconvert(text);
    const auto x = round_to_u8(leading_value(text));
    if (!x) {
        require(!result.fits, "an x outside 0..255 makes the text unusable", text);
    }
    if (!result.fits) {
        require(result.pos == ChickenPos{}, "an unusable text gives (0, 0)", text);
        return;
    }
    require(x && result.pos.x == *x, "x is the leading value of the text", text);
    if (result.pos.x == 0) {
        require(result.pos.y == 0, "no chicken has no y", text);
        return;
    }
    require(result.pos.y <= 99, "y is 0..99", text);
    const auto from_two = round_to_i16(leading_value(last_chars(text, 2)));
    const auto from_one = round_to_i16(leading_value(last_chars(text, 1)));
    const bool by_two = from_two && *from_two == result.pos.y && *from_two != 0;
    const bool by_one = from_two && *from_two == 0 && from_one && *from_one == result.pos.y;
    require(by_two || by_one, "y comes from the last two characters, or the last one", text);
}

void check_round_trip(std::uint8_t x, std::uint8_t y) {
    const std::string text = convertit(x, y);
    const DeconvertResult result = deconvert(text);
    const ChickenPos expected = x == 0 ? ChickenPos{} : ChickenPos{x, y};
    require(result.fits && result.pos == expected, "convertit then deconvert gives it back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_parse(text);
    if (size >= 2) {
        check_round_trip(data[0], static_cast<std::uint8_t>(data[1] % 100));
    }
    return 0;
}
