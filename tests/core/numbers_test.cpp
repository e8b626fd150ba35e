/*
 * Checks how numbers become text, how text becomes numbers, and how doubles are rounded into
 * narrow integers. The readers differ in strictness: leading_value takes what number it finds at
 * the start and gives 0 if there is none, while single_number gives an empty optional unless the
 * whole text is one number. The roundings also report a value that does not fit by an empty
 * optional, whereas whole_part clamps it. Most tests walk a table and name the input in the
 * failure message.
 */
#include "core/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace nestwright;

namespace {

// T decides the precision under test: one third prints as .3333333 from a float and as
// .333333333333333 from a double.
template <typename T> struct TextCase {
    T value;
    const char* text;
};

TEST(NumberText, SinglePrecisionPrintsAtMostSevenDigits) {
    // The limit counts significant digits, so 123.456789 is cut to 123.4568. No zero stands before
    // the point, negative zero loses its sign, and a value with more than seven whole digits, such
    // as 123456789, turns to exponent form.
    const std::vector<TextCase<float>> cases = {
        {102.0f, "102"},
        {1.02f, "1.02"},
        {101.5f, "101.5"},
        {0.5f, ".5"},
        {-0.5f, "-.5"},
        {-5.0f, "-5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f / 3.0f, ".3333333"},
        {1.015f, "1.015"},
        {123.456789f, "123.4568"},
        {123456789.0f, "1.234568E+08"},
        {1e20f, "1E+20"},
        {-2.25f, "-2.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, DoublePrecisionPrintsAtMostFifteenDigits) {
    // The sum 0.1 + 0.2 is stored slightly above 0.3, but the excess lies beyond the fifteenth
    // digit and rounds away. 1e15 would need sixteen digits, hence its exponent.
    const std::vector<TextCase<double>> cases = {
        {1.0 / 3.0, ".333333333333333"},
        {0.1 + 0.2, ".3"},
        {-0.25, "-.25"},
        {1.015, "1.015"},
        {123456.0, "123456"},
        {1e15, "1E+15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, WholeNumbers) {
    EXPECT_EQ(number_text(0), "0");
    EXPECT_EQ(number_text(8), "8");
    EXPECT_EQ(number_text(-5), "-5");
    EXPECT_EQ(number_text(32767), "32767");
    EXPECT_EQ(number_text(-32768LL), "-32768");
}

TEST(SpacedNumberText, BlankBeforeZeroAndPositiveValuesOnly) {
    // The blank stands where a minus sign would, so 3 and -3 take the same width.
    EXPECT_EQ(spaced_number_text(3), " 3");
    EXPECT_EQ(spaced_number_text(0), " 0");
    EXPECT_EQ(spaced_number_text(-3), "-3");
    EXPECT_EQ(spaced_number_text(0.5f), " .5");
    EXPECT_EQ(spaced_number_text(-0.5f), "-.5");
    EXPECT_EQ(spaced_number_text(1.015), " 1.015");
    EXPECT_EQ(spaced_number_text(-1.015), "-1.015");
    EXPECT_EQ(spaced_number_text(-7LL), "-7");
}

struct ValueCase {
    const char* text;
    double value;
};

TEST(LeadingValue, ReadsTheNumberAtTheStart) {
    // Blanks, tabs and line breaks are skipped even inside a number, so "1 2 3" is 123. D works
    // like E, and an exponent without digits is ignored: "1E+" is 1. After &H or &O, reading stops
    // at the first digit outside the base: "&H10G" is 16 and "&O8" is 0.
    const std::vector<ValueCase> cases = {
        {"102", 102},
        {"05,07", 5},
        {"", 0},
        {"abc", 0},
        {"x5", 0},
        {"12abc", 12},
        {"1.5", 1.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"+3", 3},
        {"--5", 0},
        {"1.2.3", 1.2},
        {"-5,07", -5},
        {"1E3", 1000},
        {"1e3", 1000},
        {"2.5E+1", 25},
        {"1E-2", 0.01},
        {"1D2", 100},
        {"1d-2", 0.01},
        {"1E", 1},
        {"1E+", 1},
        {"E5", 0},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&o17", 15},
        {"&O8", 0},
        {"&HG", 0},
        {"&H10G", 16},
        {"&", 0},
        {"&X1", 0},
        {"1 2 3", 123},
        {"- 5", -5},
        {"\t7", 7},
        {"1\n2", 12},
        {" 1 . 5 E 1", 15},
        {"& H 1 F", 31},
        {"  -12.5abc", -12.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leading_value(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(LeadingValue, ExponentsBeyondDoubleRange) {
    // A number too large for a double is no error here but an infinity with the number's sign, so
    // callers that need a finite value must check for it.
    EXPECT_EQ(leading_value("1E400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leading_value("-1E400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leading_value("1E-400"), 0.0);
}

TEST(SingleNumber, AcceptsOneNumberWithBlanksAround) {
    const std::vector<ValueCase> accepted = {
        {"12", 12},   {"  12  ", 12}, {" -3.5", -3.5}, {"+4 ", 4},
        {"1E2", 100}, {".5", 0.5},    {"&H10", 16},    {"0", 0},
    };
    for (const auto& c : accepted) {
        const auto value = single_number(c.text);
        // The assertion leaves the test on an empty result, as the next line may not dereference
        // one.
        ASSERT_TRUE(value.has_value()) << "text \"" << c.text << "\"";
        EXPECT_DOUBLE_EQ(*value, c.value) << "text \"" << c.text << "\"";
    }
}

TEST(SingleNumber, RejectsAnythingElse) {
    // Several of these still have a value for leading_value, which reads "12abc" as 12 and "05,07"
    // as 5. A tab does not count as a blank around the number here.
    for (const char* text :
         {"", "   ", "12abc", "abc", "1 2", "\t12", "12\t", "12,", ".", "-", "&H", "05,07"}) {
        EXPECT_FALSE(single_number(text).has_value()) << "text \"" << text << "\"";
    }
}

struct RoundCase {
    double value;
    // Empty means the value must be refused. An int holds the results of both roundings, so their
    // tests share this type.
    std::optional<int> stored;
};

TEST(RoundToU8, HalvesToEvenAndChecksTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The range applies after rounding, with halves going to the even neighbour: 255.4 becomes 255
    // and fits, 255.5 becomes 256 and does not; -0.5 becomes 0 and fits, -0.6 becomes -1 and does
    // not. NaN needs care, since comparing it with either limit is false.
    const std::vector<RoundCase> cases = {
        {0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {3.4, 3},
        {3.6, 4},
        {254.5, 254},
        {255, 255},
        {255.4, 255},
        {255.5, std::nullopt},
        {256, std::nullopt},
        {-0.4, 0},
        {-0.5, 0},
        {-0.6, std::nullopt},
        {-1, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto stored = round_to_u8(c.value);
        ASSERT_EQ(stored.has_value(), c.stored.has_value()) << "value " << c.value;
        if (stored) {
            EXPECT_EQ(*stored, *c.stored) << "value " << c.value;
        }
    }
}

TEST(RoundToI16, HalvesToEvenAndChecksTheRange) {
    // Rounding to even makes the two ends differ: -32768.5 goes to -32768 and fits, while 32767.5
    // goes to 32768 and is refused.
    const std::vector<RoundCase> cases = {
        {2.5, 2},
        {-2.5, -2},
        {-3.5, -4},
        {12.5, 12},
        {32767, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {32768, std::nullopt},
        {-32768, -32768},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {-40000, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto stored = round_to_i16(c.value);
        ASSERT_EQ(stored.has_value(), c.stored.has_value()) << "value " << c.value;
        if (stored) {
            EXPECT_EQ(*stored, *c.stored) << "value " << c.value;
        }
    }
}

TEST(WholePart, RoundsDownAndClampsHugeValues) {
    EXPECT_EQ(whole_part(2.9), 2);
    EXPECT_EQ(whole_part(2.0), 2);
    EXPECT_EQ(whole_part(0.0), 0);
    // Negative values tell rounding down from dropping the fraction, which would give 0 here and
    // -2 for the next value.
    EXPECT_EQ(whole_part(-0.5), -1);
    EXPECT_EQ(whole_part(-2.1), -3);
    EXPECT_EQ(whole_part(100.999), 100);
    // Far beyond every field's range, but still ordered like the value.
    EXPECT_GT(whole_part(1e300), 1'000'000'000'000'000LL);
    // C++ leaves converting an infinity to an integer undefined, so the clamp has to come before
    // the conversion.
    EXPECT_GT(whole_part(std::numeric_limits<double>::infinity()), 1'000'000'000'000'000LL);
    EXPECT_LT(whole_part(-1e300), -1'000'000'000'000'000LL);
}

} // namespace
