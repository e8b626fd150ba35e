// Inputs that once broke the number readers or the level file reader, kept so that they stay
// fixed. Each case says what went wrong.
#include "core/level_file_reader.h"
#include "core/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace nestwright;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// A decimal text with `zeros` zeros between its point and its one significant digit.
std::string tiny_without_exponent(int zeros) {
    return "0." + std::string(static_cast<std::size_t>(zeros), '0') + "1";
}

// A decimal text with a huge mantissa brought down a little by a negative exponent.
std::string huge_with_negative_exponent(int zeros, int exponent) {
    return "1" + std::string(static_cast<std::size_t>(zeros), '0') + "e-" +
           std::to_string(exponent);
}

struct NumberCase {
    const char* why;
    std::string text;
    double expected;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.why;
}

class OutOfRangeNumbers : public ::testing::TestWithParam<NumberCase> {};

// A number that does not fit a double is judged by its magnitude, not by the sign of its
// exponent: a tiny number written without an exponent is not infinite, nor is a huge one
// with a negative exponent 0.
TEST_P(OutOfRangeNumbers, AreJudgedByTheirMagnitude) {
    const NumberCase& c = GetParam();
    const double value = leading_value(c.text);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Regression, OutOfRangeNumbers,
    ::testing::Values(
        NumberCase{"tiny without exponent", tiny_without_exponent(400), 0.0},
        NumberCase{"negative tiny without exponent", "-" + tiny_without_exponent(400), -0.0},
        NumberCase{"huge with negative exponent", huge_with_negative_exponent(400, 1), kInf},
        NumberCase{"negative huge with negative exponent",
                   "-" + huge_with_negative_exponent(400, 2), -kInf},
        NumberCase{"tiny mantissa lifted by its exponent", tiny_without_exponent(400) + "e800",
                   kInf},
        NumberCase{"huge mantissa brought below the range", huge_with_negative_exponent(400, 800),
                   0.0},
        NumberCase{"exponent of more digits than any counter holds", "1e-" + std::string(40, '9'),
                   0.0}));

// Records the notices and the rejection's reason; answers the question with yes.
class RecordingPrompts : public ReaderPrompts {
  public:
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override {
        if (title == kRejectionTitle) {
            m_rejection_reason = detail;
        } else {
            m_notices.push_back(text);
        }
    }

    std::vector<std::string> m_notices;
    std::string m_rejection_reason;
};

std::string file_with_header_line(const std::string& line) {
    return "[levels]\r\n" + line + "\r\n[1]\r\n";
}

TEST(ReaderRegression, AVersionOfManyDigitsWithANegativeExponentDoesNotFitSinglePrecision) {
    RecordingPrompts prompts;
    const ReadOutcome outcome =
        read_level_bytes(file_with_header_line("version=" + huge_with_negative_exponent(400, 1) +
                                               "\r\nnumberpresent=1"),
                         prompts);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(prompts.m_rejection_reason, "line 2: the version does not fit single precision");
}

TEST(ReaderRegression, ATinyVersionWithoutExponentLoadsAsZero) {
    RecordingPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(
        file_with_header_line("version=" + tiny_without_exponent(400) + "\r\nnumberpresent=1"),
        prompts);
    ASSERT_TRUE(outcome.loaded) << prompts.m_rejection_reason;
    EXPECT_EQ(outcome.set.version_x100, 0.0f);
}

TEST(ReaderRegression, ATinyCountWithoutExponentIsACountOfZero) {
    RecordingPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(
        file_with_header_line("numberpresent=" + tiny_without_exponent(400)), prompts);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(prompts.m_notices, std::vector<std::string>{kInvalidCountNotice});
    EXPECT_EQ(prompts.m_rejection_reason, "line 2: the level count is below 1");
}

} // namespace
