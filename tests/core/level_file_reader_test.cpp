/*
 * Feeds level files to the reader, as byte strings or from a temporary folder, and checks what
 * comes back: the set, or the line and reason of a rejection, and the exact run of questions and
 * messages. ScriptedPrompts takes the place of the window, answering from a script and recording
 * each call. Tables of cases drive the tests of rejected and of tolerated files; their expected
 * sets start from fresh_read_set() and change just what the file says. The reader has faster ways
 * for text laid out as the writer makes it, so other tests damage such text and demand the same
 * result as from the general path. The last tests save sets and read them back.
 */
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"
#include "core/tiles.h"
#include "core/written_block.h"
#include "tests/core/test_support.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

// Asked when no CR turns up near the start of the file, an empty file included. A yes lets the
// reading go on, a no rejects the file.
const char* const kQuestionText =
    "This file contains no carriage returns. It is a level file, isn't it?";
// The same text for every rejection; what was wrong with the file goes into the detail of the
// message.
const char* const kRejectionText =
    "Invalid Input File!\r\nThe file has not been loaded.\r\n"
    "Note: the editor doesn't support levels with Chicken start direction yet.";
// Shown for a count outside 1 to 1000. It does not decide the outcome: 1001 levels still load
// after it, while 0 and -1 are rejected after it.
const char* const kCountNotice = "Invalid 'numberpresent' variable!";

// One call of the reader to the window.
struct PromptEvent {
    enum class Kind { question, message };
    Kind kind;
    std::string text;
    std::string title;
    // Empty for questions and notices; a rejection carries its reason here.
    std::string detail;
    // Compares every field, so a comparison of two event lists also checks titles, details and
    // order.
    friend bool operator==(const PromptEvent&, const PromptEvent&) = default;
};

// GoogleTest finds this by its name and the type of its argument, and uses it to show events in a
// failed comparison.
void PrintTo(const PromptEvent& event, std::ostream* out) {
    *out << (event.kind == PromptEvent::Kind::question ? "question" : "message") << " {\""
         << event.text << "\", title \"" << event.title << "\", detail \"" << event.detail << "\"}";
}

PromptEvent question() {
    return {PromptEvent::Kind::question, kQuestionText, "Funny input file!", ""};
}
PromptEvent notice(const std::string& text) {
    return {PromptEvent::Kind::message, text, "", ""};
}
// Tests pass in the reason of the outcome they got, so the comparison proves that the window and
// the caller were told the same words.
PromptEvent rejection(const std::string& reason) {
    return {PromptEvent::Kind::message, kRejectionText, "Critical error!", reason};
}

// Records every call and answers the questions from a script, in order.
class ScriptedPrompts : public ReaderPrompts {
  public:
    // Without a script, any question at all fails the test.
    explicit ScriptedPrompts(std::vector<bool> answers = {}) : m_answers(std::move(answers)) {}

    bool ask_yes_no(const std::string& text, const std::string& title) override {
        // Recorded before the script is looked at, so that a question without an answer still
        // shows in events().
        m_events.push_back({PromptEvent::Kind::question, text, title, ""});
        // The script has run out: the test fails here and the answer is no, instead of reading
        // past the end of the vector. Answers left over are not noticed here; tests that care
        // compare the number of questions in events().
        if (m_next == m_answers.size()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return false;
        }
        return m_answers[m_next++];
    }

    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override {
        m_events.push_back({PromptEvent::Kind::message, text, title, detail});
    }

    const std::vector<PromptEvent>& events() const { return m_events; }

  private:
    std::vector<bool> m_answers;
    // Index of the next answer to give; it stops at the size of m_answers.
    std::size_t m_next = 0;
    std::vector<PromptEvent> m_events;
};

std::string repeated_lines(int count, std::string_view line) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The start of a file of one level, up to its "[1]" line (line 3).
const std::string kOneLevelHead = crlf_lines({"[levels]", "NumberPresent=1", "[1]"});

// A fresh set as the reader starts it: version 100 until the file says otherwise.
LevelSet fresh_read_set(int count) {
    LevelSet set;
    set.version_x100 = 100.0f;
    // The new levels hold their default values, so a test has to set just what its file changes.
    set.levels.resize(static_cast<std::size_t>(count));
    return set;
}

std::string sample_file_text(unsigned seed, int count) {
    std::mt19937 rng(seed);
    return level_file_text(random_set(rng, count));
}

// --- Rejections -----------------------------------------------------------------------------

struct RejectionCase {
    std::string name;
    std::string bytes;
    // Lines count from 1, empty and comment lines included.
    int line; // 0: the file as a whole
    // A piece of the reason, which the test looks for anywhere in it.
    std::string fragment;
    // One answer for each question expected: the test demands exactly this many questions, before
    // any notice.
    std::vector<bool> answers = {};
    // Texts of the notices expected before the rejection, in order.
    std::vector<std::string> notices = {};
};

// Shows a case by its name in test output, in place of a dump of its fields.
void PrintTo(const RejectionCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<RejectionCase> rejection_cases() {
    const std::string head = kOneLevelHead;
    // Two whole levels. Once the count is raised to 3 below, level 2 is not the last any more, so
    // the "[End]" after it does not end the file but is taken for a row; as the 28th of that level
    // it is refused.
    const std::string written_two = sample_file_text(3, 2);
    // Counts fail in two ways: 0 and -1 fit in 16 bits and bring the notice before the rejection,
    // while 32768 and -32769 do not fit and are rejected with no notice. A version of 1E39 is
    // beyond the largest float, about 3.4E38. Without a NumberPresent line, every line before the
    // end that is not empty, a comment or a version brings a notice, with its text in small
    // letters.
    std::vector<RejectionCase> cases = {
        {"lf_file_answered_no", "[levels]\nNumberPresent=1\n[1]\n", 0, "carriage return", {false}},
        {"empty_file_answered_yes", "", 0, "empty", {true}},
        {"empty_file_answered_no", "", 0, "carriage return", {false}},
        {"empty_first_line", "\r\n" + head, 1, "[levels]"},
        {"comment_first_line", "% levels\r\n" + head, 1, "[levels]"},
        {"other_first_line", crlf_lines({"[level]", "NumberPresent=1", "[1]"}), 1, "[levels]"},
        {"ends_before_numberpresent", crlf_lines({"[levels]", "Version=102", ""}), 3,
         "numberpresent"},
        {"no_numberpresent_line",
         crlf_lines({"[levels]", "Version=102", "", "% c", "[1]", "00000000000000000000",
                     "Version=101", "[End]"}),
         8,
         "numberpresent",
         {},
         {"Invalid line: [1]", "Invalid line: 00000000000000000000", "Invalid line: [end]"}},
        {"version_after_numberpresent",
         crlf_lines({"[levels]", "NumberPresent=1", "Version=102", "[1]"}), 3, "[1]"},
        {"other_line_before_first_level",
         crlf_lines({"[levels]", "NumberPresent=1", "", "% c", "[01]", "[1]"}), 5, "[1]"},
        {"ends_before_first_level", crlf_lines({"[levels]", "NumberPresent=1", "", "% c"}), 4,
         "[1]"},
        {"lf_inside_a_crlf_file_joins_lines", head.substr(0, head.size() - 2) + "\n1\r\n", 3,
         "[1]"},
        {"grid_row_begins_with_7", head + crlf_lines({"70000000000000000000"}), 4,
         "grid row begins with 7"},
        {"grid_row_begins_with_8", head + crlf_lines({"", "8"}), 5, "grid row begins with 8"},
        {"grid_row_begins_with_9", head + crlf_lines({"98765432100000000000"}), 4,
         "grid row begins with 9"},
        {"twenty_eighth_grid_row", head + repeated_lines(28, "1"), 31, "27"},
        {"twenty_eighth_full_grid_row", head + repeated_lines(28, "01234560123456012345"), 31,
         "27"},
        {"value_after_27_full_grid_rows",
         head + repeated_lines(27, "65432106543210654321") + "Elevator=256\r\n", 31, "elevator"},
        {"end_after_27_rows_of_a_level_that_is_not_the_last",
         replace_all(written_two, "NumberPresent=2", "NumberPresent=3"), 89, "27"},
        {"numberpresent_zero", level_file_text(LevelSet{}), 3, "count", {}, {kCountNotice}},
        {"numberpresent_negative",
         crlf_lines({"[levels]", "NumberPresent=-1", "[1]"}),
         2,
         "count",
         {},
         {kCountNotice}},
        {"numberpresent_above_16_bits", crlf_lines({"[levels]", "NumberPresent=32768", "[1]"}), 2,
         "count"},
        {"numberpresent_below_16_bits", crlf_lines({"[levels]", "NumberPresent=-32769", "[1]"}), 2,
         "count"},
        {"version_above_single_precision",
         crlf_lines({"[levels]", "Version=1E39", "NumberPresent=1", "[1]"}), 2, "version"},
        {"version_below_single_precision",
         crlf_lines({"[levels]", "Version=-1E39", "NumberPresent=1", "[1]"}), 2, "version"},
    };
    struct ValueLine {
        std::string name;
        std::string line;
        std::string fragment;
    };
    // Values are rounded before their range is checked: 255.5 becomes 256 and no longer fits the
    // elevator, -0.6 becomes -1, and 32767.5 becomes 32768. A chicken's row is the last two
    // characters of its value, so "05,-5" gives the row -5. StartY must be a number as a whole:
    // "12abc" is refused here, though StartX takes 12 from the same text in load_cases().
    const ValueLine value_lines[] = {
        {"elevator_256", "Elevator=256", "elevator"},
        {"elevator_rounding_to_256", "Elevator=255.5", "elevator"},
        {"elevator_negative", "Elevator=-1", "elevator"},
        {"elevator_rounding_to_minus_1", "Elevator=-0.6", "elevator"},
        {"chicken_x_300", "Swan1=300,05", "chicken"},
        {"chicken_x_negative", "Swan2=-5,07", "chicken"},
        {"chicken_y_negative", "Swan8=05,-5", "chicken"},
        {"startx_32768", "StartX=32768", "startx"},
        {"startx_rounding_to_32768", "StartX=32767.5", "startx"},
        {"startx_minus_32769", "StartX=-32769", "startx"},
        {"starty_32768", "StartY=32768", "starty"},
        {"starty_minus_32769", "StartY=-32769", "starty"},
        {"starty_empty", "StartY=", "starty"},
        {"starty_blank_and_letter", "StartY=   x", "starty"},
        {"starty_trailing_letters", "StartY=12abc", "starty"},
        {"starty_two_numbers", "StartY=1 2", "starty"},
        {"starty_letters", "StartY=abc", "starty"},
    };
    for (const ValueLine& v : value_lines) {
        // The bad line is line 5, after a grid row.
        cases.push_back({v.name, head + crlf_lines({"1", v.line, "[End]"}), 5, v.fragment});
    }
    return cases;
}

class Rejection : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(Rejection, ShowsTheMessageWithLineAndReason) {
    const RejectionCase& c = GetParam();
    ScriptedPrompts prompts(c.answers);
    const ReadOutcome outcome = read_level_bytes(c.bytes, prompts);

    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_NE(outcome.reason.find(c.fragment), std::string::npos) << outcome.reason;
    if (c.line > 0) {
        // A reason tied to a line opens with "line N: ", and one about the whole file must not
        // open with "line".
        EXPECT_TRUE(outcome.reason.starts_with("line " + std::to_string(c.line) + ": "))
            << outcome.reason;
    } else {
        EXPECT_FALSE(outcome.reason.starts_with("line")) << outcome.reason;
    }

    std::vector<PromptEvent> expected;
    // The order is fixed: the questions, then the notices, then one rejection and nothing after
    // it.
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        expected.push_back(question());
    }
    for (const std::string& text : c.notices) {
        expected.push_back(notice(text));
    }
    expected.push_back(rejection(outcome.reason));
    EXPECT_EQ(prompts.events(), expected);
}

// The name of each case becomes part of a test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BadFiles, Rejection, ::testing::ValuesIn(rejection_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(RejectionReason, NamesTheLineAndWhatWasWrong) {
    std::mt19937 rng(9);
    LevelSet set = random_set(rng, 2);
    // The set can hold a 9 in column 1 and the writer puts it out, but the reader refuses a row
    // that begins with it.
    set.level(2).grid[8][0] = 9; // row 9 of level 2 is line 57
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(level_file_text(set), prompts);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.line, 57);
    // The whole wording is checked here; the table above looks just for a fragment.
    EXPECT_EQ(outcome.reason, "line 57: grid row begins with 9");
    EXPECT_EQ(prompts.events(), std::vector<PromptEvent>{rejection(outcome.reason)});
}

// --- Notices --------------------------------------------------------------------------------

TEST(Notices, ComeInFileOrderAndReadingGoesOn) {
    // "Speed=5" is no known key. "NumberPresent = 5" is not one either, because of the blank
    // before the equals sign, so it brings a notice and the count comes from the later line.
    // Notices show the line trimmed and in small letters. The comment and the empty line pass in
    // silence.
    const std::string bytes =
        crlf_lines({"[levels]", "  Speed=5  ", "Version=101", "NumberPresent = 5", "% comment", "",
                    "Version=102.5", "NumberPresent=1500", "[1]", "Elevator=3"});
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(bytes, prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    const std::vector<PromptEvent> expected = {notice("Invalid line: speed=5"),
                                               notice("Invalid line: numberpresent = 5"),
                                               notice(kCountNotice)};
    EXPECT_EQ(prompts.events(), expected);

    // The file has a block for level 1 alone; the other 1499 levels stay fresh.
    LevelSet expected_set = fresh_read_set(1500);
    expected_set.version_x100 = 102.5f; // the later version line wins
    expected_set.level(1).elevator = 3;
    EXPECT_EQ(first_difference(expected_set, outcome.set), "");
}

TEST(Notices, CountOutsideOneToAThousand) {
    struct Case {
        const char* count_line;
        int count;
        bool notice;
    };
    // The last two show how a count is read: 2.5 rounds to the even 2, and &H10 is hexadecimal for
    // 16.
    const Case cases[] = {{"NumberPresent=1", 1, false},      {"NumberPresent=1000", 1000, false},
                          {"NumberPresent=1001", 1001, true}, {"NumberPresent=32767", 32767, true},
                          {"NumberPresent=2.5", 2, false},    {"numberpresent=&H10", 16, false}};
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        const ReadOutcome outcome =
            read_level_bytes(crlf_lines({"[levels]", c.count_line, "[1]"}), prompts);
        ASSERT_TRUE(outcome.loaded) << c.count_line << ": " << outcome.reason;
        EXPECT_EQ(outcome.set.level_count(), c.count) << c.count_line;
        EXPECT_EQ(prompts.events().size(), c.notice ? 1u : 0u) << c.count_line;
        // A failed EXPECT does not end the test, so the list may be empty here, and front() of an
        // empty vector is undefined.
        if (c.notice && !prompts.events().empty()) {
            EXPECT_EQ(prompts.events().front(), notice(kCountNotice));
        }
    }
}

// --- What the reader tolerates --------------------------------------------------------------

struct LoadCase {
    std::string name;
    std::string bytes;
    // How many levels the set must have, which is the count the file announces and not the number
    // of blocks in it.
    int count;
    std::function<void(LevelSet&)> expect; // changes a fresh set into the expected one
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<LoadCase> load_cases() {
    // With a count of 1, the header "[2]" lies beyond the set and ends the reading. What follows
    // it is not looked at, which is why a row beginning with 9 and "StartX=x" do no harm in the
    // case below that has them.
    const std::string head = kOneLevelHead;
    // Heads that announce more levels than one, for cases where level 1 must not be the last.
    const std::string head2 = crlf_lines({"[levels]", "NumberPresent=2", "[1]"});
    const std::string head3 = crlf_lines({"[levels]", "NumberPresent=3", "[1]"});
    return {
        {"capitals_and_blanks",
         crlf_lines({"  [LEVELS]  ", "VERSION=101", "NUMBERPRESENT=1", "  [1]  ", "SWAN1=3,4",
                     "ELEVATOR=2", "[END]"}),
         1,
         [](LevelSet& s) {
             // Headers and keys are matched whatever their capitals, and blanks around a line do
             // not count.
             s.version_x100 = 101.0f;
             s.level(1).chickens[0] = {3, 4};
             s.level(1).elevator = 2;
         }},
        {"mixed_case_first_line", crlf_lines({"[Levels]", "NumberPresent=1", "[1]"}), 1,
         [](LevelSet&) {}},
        {"no_version_line_gives_100", head + crlf_lines({"[End]"}), 1, [](LevelSet&) {}},
        {"versions", crlf_lines({"[levels]", "Version=1.015", "NumberPresent=1", "[1]"}), 1,
         [](LevelSet& s) { s.version_x100 = 1.015f; }},
        {"elevator_with_blanks_around", head + crlf_lines({"   Elevator=5   "}), 1,
         [](LevelSet& s) { s.level(1).elevator = 5; }},
        // Trimmed off before the value is read: a chicken's row is its last two characters.
        {"blanks_after_values",
         head + crlf_lines({"Swan1=05,27 ", "Swan2=05,27  ", "Swan3=5,7 ", "Elevator=9 ",
                            "StartX=12 ", "StartY=3 "}),
         1,
         [](LevelSet& s) {
             // Untrimmed, the last two characters of "05,27 " would be "7 " and not 27.
             s.level(1).chickens[0] = {5, 27};
             s.level(1).chickens[1] = {5, 27};
             s.level(1).chickens[2] = {5, 7};
             s.level(1).elevator = 9;
             s.level(1).start_x = 12;
             s.level(1).start_y = 3;
         }},
        {"last_line_without_line_end", head + "Elevator=3", 1,
         [](LevelSet& s) { s.level(1).elevator = 3; }},
        {"values_round_halves_to_even",
         head2 + crlf_lines({"Elevator=3.5", "StartX=2.5", "StartY=-3.5", "Swan1=2.5,07", "[2]",
                             "Elevator=2.5", "StartX=12abc", "StartY= 12 "}),
         2,
         [](LevelSet& s) {
             // A half goes to the even neighbour: 3.5 to 4, 2.5 to 2 and -3.5 to -4. Rounding
             // halves up would give 3 for StartX and -3 for StartY.
             s.level(1).elevator = 4;
             s.level(1).start_x = 2;
             s.level(1).start_y = -4;
             s.level(1).chickens[0] = {2, 7};
             s.level(2).elevator = 2;
             // StartX reads the number at the start of "12abc" and ignores the letters after it;
             // StartY accepts blanks around its number but no letters.
             s.level(2).start_x = 12;
             s.level(2).start_y = 12;
         }},
        {"values_at_the_field_limits",
         head + crlf_lines({"Elevator=255", "Swan1=255,99", "StartX=-32768", "StartY=32767",
                            "Swan2=01,00", "Elevator=255.4"}),
         1,
         [](LevelSet& s) {
             // The last line of the file, Elevator=255.4, replaces the first one and rounds down
             // to 255, which still fits.
             s.level(1).elevator = 255;
             // A chicken may stand at 255,99: the reader checks what the field can hold, not
             // whether the place lies inside the grid of 20 by 27.
             s.level(1).chickens[0] = {255, 99};
             s.level(1).chickens[1] = {1, 0};
             s.level(1).start_x = -32768;
             s.level(1).start_y = 32767;
         }},
        {"hexadecimal_and_exponent_values",
         head + crlf_lines({"Elevator=&H0A", "StartX=&O17", "StartY=1E2", "Swan1=&H10,05"}), 1,
         [](LevelSet& s) {
             // &H0A is 10, &O17 is octal for 8 + 7 = 15, 1E2 is 100, and &H10 is 16.
             s.level(1).elevator = 10;
             s.level(1).start_x = 15;
             s.level(1).start_y = 100;
             s.level(1).chickens[0] = {16, 5};
         }},
        {"chickens",
         head + crlf_lines({"Swan1=5,7", "Swan2=5,5", "Swan2=0", "Swan3=", "Swan4=7", "Swan8=12,3",
                            "Swan3=9,9", "Swan3="}),
         1,
         [](LevelSet& s) {
             // Swan2 and Swan3 are missing from the expected values: each is first given a place,
             // and a later "0" or empty value clears it again.
             s.level(1).chickens[0] = {5, 7};
             // Without a comma the same text serves twice: 7 is the column, and it is also what
             // the last two characters give for the row.
             s.level(1).chickens[3] = {7, 7};
             s.level(1).chickens[7] = {12, 3};
         }},
        {"keys_in_any_order_and_later_values_win",
         head +
             crlf_lines({"StartY=9", "1", "Elevator=1", "StartX=4", "2", "Elevator=6", "StartX=5"}),
         1,
         [](LevelSet& s) {
             // Grid rows are counted apart from the keys between them, so "1" and "2" fill rows 1
             // and 2 though keys stand before and between them.
             s.level(1).grid[0][0] = 1;
             s.level(1).grid[1][0] = 2;
             s.level(1).elevator = 6;
             s.level(1).start_x = 5;
             s.level(1).start_y = 9;
         }},
        {"file_ends_before_the_last_blocks", head3 + crlf_lines({"1", "[2]", "Elevator=2"}), 3,
         [](LevelSet& s) {
             // Level 3 has no block in the file and stays fresh.
             s.level(1).grid[0][0] = 1;
             s.level(2).elevator = 2;
         }},
        {"end_in_a_level_that_is_not_the_last_is_a_row",
         head2 + crlf_lines({"1", "[End]", "3", "[2]", "Elevator=2"}), 2,
         [](LevelSet& s) {
             // "[End]" ends just the last level. Here it uses up row 2 of level 1, which stays
             // empty as there is no digit in it, and the "3" after it lands in row 3.
             s.level(1).grid[0][0] = 1;
             s.level(1).grid[2][0] = 3;
             s.level(2).elevator = 2;
         }},
        {"reading_stops_at_the_block_beyond_the_count",
         head + crlf_lines({"Elevator=1", "[2]", "99999999999999999999", "StartX=x"}), 1,
         [](LevelSet& s) { s.level(1).elevator = 1; }},
        {"short_long_and_lettered_rows",
         head + crlf_lines({"12", "1234567890123456789012345", "0a1-2 3.4[5]", "09876543210"}), 1,
         [](LevelSet& s) {
             Grid& g = s.level(1).grid;
             g[0][0] = 1;
             g[0][1] = 2;
             for (int c = 0; c < 20; ++c) {
                 // The row has 25 digits, of which the first 20 count: 1 to 9, then 0, twice over.
                 g[1][c] = static_cast<TileCode>((c + 1) % 10);
             }
             // A character that is no digit still takes its column: in "0a1-2 3.4[5]" the digits 0
             // to 5 stand at the even indexes 0 to 10, with zeros between them.
             g[2] = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5};
             // The digits 7 to 9 are refused in column 1 alone; further on they are kept as they
             // stand.
             g[3] = {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
         }},
        {"empty_and_comment_lines_use_no_row",
         head + crlf_lines({"1", "", "% 9 comment", "   ", "2", "%"}), 1,
         [](LevelSet& s) {
             // The "2" is the fifth line after "1" was read past an empty line, a comment and a
             // blank line, yet it is row 2.
             s.level(1).grid[0][0] = 1;
             s.level(1).grid[1][0] = 2;
         }},
        {"lines_that_are_no_key_are_rows",
         head +
             crlf_lines({"swan9=1,1", "Swan1Dir=2", "StartX = 5", "Swan0=4", "[3]", "Elevator 6"}),
         1,
         [](LevelSet& s) {
             // Each line just misses being a key or a header, so it becomes a row with its digits
             // in place. In "swan9=1,1" the 9 is at index 4 and the ones at 6 and 8. "[3]" is a
             // row because the header after level 1 would have to be "[2]".
             Grid& g = s.level(1).grid;
             g[0] = {0, 0, 0, 0, 9, 0, 1, 0, 1};
             g[1] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
             g[2] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
             g[3] = {0, 0, 0, 0, 0, 0, 4};
             g[4] = {0, 3};
             g[5] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
         }},
        {"twenty_seven_rows_fill_the_grid", head + repeated_lines(27, "6") + crlf_lines({"[End]"}),
         1,
         [](LevelSet& s) {
             // After 27 rows the grid is full; "[End]" in the last level is no 28th row, so the
             // file still loads.
             for (auto& row : s.level(1).grid) {
                 row[0] = 6;
             }
         }},
        {"comments_and_blanks_before_the_first_level",
         crlf_lines({"[levels]", "% a", "NumberPresent=1", "", "% b", "   ", "[1]", "Elevator=1"}),
         1, [](LevelSet& s) { s.level(1).elevator = 1; }},
    };
}

class Tolerance : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Tolerance, LoadsWithoutAPrompt) {
    const LoadCase& c = GetParam();
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(c.bytes, prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    // Every count in the table lies within 1 to 1000, and every file has a CR near its start, so
    // neither the notice nor the question is due.
    EXPECT_TRUE(prompts.events().empty());
    LevelSet expected = fresh_read_set(c.count);
    c.expect(expected);
    EXPECT_EQ(first_difference(expected, outcome.set), "");
}

INSTANTIATE_TEST_SUITE_P(HandEditedFiles, Tolerance, ::testing::ValuesIn(load_cases()),
                         [](const auto& info) { return info.param.name; });

// --- Grid rows ------------------------------------------------------------------------------

// What a grid row holds, by the rule of the format: trimmed of blanks, its first 20
// characters, a digit for its value and anything else for an empty cell, cells beyond a
// short row empty.
std::array<TileCode, kColumns> cells_of_row(std::string_view row) {
    // Blanks at the front are not handled, as each row tested here starts with a digit.
    while (!row.empty() && row.back() == ' ') {
        row.remove_suffix(1);
    }
    // Starts as zeros, which leaves the cells beyond a short row empty.
    std::array<TileCode, kColumns> cells{};
    for (std::size_t c = 0; c < cells.size() && c < row.size(); ++c) {
        // A byte above 127 falls outside '0' to '9' whether char is signed or not, and so gives an
        // empty cell.
        cells[c] = row[c] >= '0' && row[c] <= '9' ? static_cast<TileCode>(row[c] - '0') : 0;
    }
    return cells;
}

// Rows as the writer makes them are read faster than others. Every byte but CR, in every
// column but the first (a first character that is no digit would make a key, a header or a
// comment), and rows a little shorter or longer or with blanks at the end, read as the rule
// says, whole lines, CR LF and CR alone.
TEST(GridRows, EveryByteInEveryColumnReadsAsTheRuleSays) {
    std::vector<std::string> rows;
    for (int byte = 0; byte < 256; ++byte) {
        // A CR would end the line. LF stays in the test: away from a CR it is a character like any
        // other, and since column 1 is left alone it cannot follow the CR of the row before.
        if (byte == '\r') {
            continue;
        }
        for (int column = 1; column < kColumns; ++column) {
            std::string row = "01234560123456012345";
            row[static_cast<std::size_t>(column)] = static_cast<char>(byte);
            rows.push_back(row);
        }
    }
    for (const char* row : {"6543210654321065432", "012345601234560123456", "0", "0123456 ",
                            "0123456012345601234 ", "01234560123456012345  9"}) {
        rows.emplace_back(row);
    }
    // Rounded up, so that a last level with fewer rows is counted: 255 bytes in 19 columns and 6
    // more make 4851 rows, which is 179 full levels and one of 18 rows.
    const int count = static_cast<int>((rows.size() + kRows - 1) / kRows);
    std::string text = "[levels]\r\nNumberPresent=" + std::to_string(count) + "\r\n";
    LevelSet expected = fresh_read_set(count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows 0 to 26 go to level 1, and row 27 opens level 2 with its header.
        const int level = static_cast<int>(i) / kRows + 1;
        if (i % kRows == 0) {
            text += "[" + std::to_string(level) + "]\r\n";
        }
        text += rows[i] + "\r\n";
        expected.level(level).grid[i % kRows] = cells_of_row(rows[i]);
    }
    text += "[End]\r\n";
    // The second text, with CR alone, goes through the general path, so the rule is checked on
    // both ways of reading.
    for (const std::string& bytes : {text, replace_all(text, "\r\n", "\r")}) {
        ScriptedPrompts prompts;
        const ReadOutcome outcome = read_level_bytes(bytes, prompts);
        ASSERT_TRUE(outcome.loaded) << outcome.reason;
        EXPECT_EQ(first_difference(expected, outcome.set), "");
        EXPECT_EQ(prompts.events(), std::vector<PromptEvent>{});
    }
}

// The other lines of a block as the writer makes them are read faster too. A file whose
// lines end with CR alone is read by the general path throughout, so each line near the
// forms taken faster, in a level that is not the last and in the last, must read the same
// with CR LF as with CR: the same set, or the same rejection.
TEST(WrittenLines, ReadAsTheGeneralPathReadsThem) {
    const char* const lines[] = {
        "",
        " ",
        "[2]",
        "[02]",
        "[End]",
        "[end]",
        "[3]",
        "%c",
        "Elevator=255",
        "Elevator=256",
        "Elevator=007",
        "Elevator=",
        "Elevator=-1",
        "elevator=3",
        "Elevator=3 ",
        "StartX=32767",
        "StartX=32768",
        "StartX=00005",
        "StartX=123456",
        "StartX=-5",
        "StartY=0",
        "StartY=32768",
        "StartY=1 2",
        "Swan1=05,07",
        "Swan8=00,07",
        "Swan9=05,07",
        "Swan0=1",
        "Swan1=300,05",
        "Swan1=0",
        "Swan1=",
        "Swan1=5",
        "SWAN2=05,07",
        "Swan2=05,07,",
        "Elevator=3456789012345678901234",
    };
    // Two levels, so that each line is tried in one that is not the last and in the last. "[End]"
    // shows why: it may end the second but not the first.
    const std::string written = sample_file_text(8, 2);
    // Each line goes in just before "Elevator=", after the 27 grid rows. One that is taken for a
    // row is therefore the 28th, and both readings must reject it at the same line.
    const std::size_t in_level[] = {written.find("Elevator="),
                                    written.find("Elevator=", written.find("[2]"))};
    for (const char* line : lines) {
        for (const std::size_t at : in_level) {
            std::string bytes = written;
            bytes.insert(at, std::string(line) + "\r\n");
            ScriptedPrompts fast_prompts;
            const ReadOutcome fast = read_level_bytes(bytes, fast_prompts);
            ScriptedPrompts general_prompts;
            // The first CR stays within the first 30 bytes, so no question comes up although the
            // script is empty.
            const ReadOutcome general =
                read_level_bytes(replace_all(bytes, "\r\n", "\r"), general_prompts);
            const std::string where =
                std::string("\"") + line + "\" in level " + (at == in_level[0] ? "1" : "2");
            // The outcome is compared in full, so a line that is refused must be refused with the
            // same number and the same words.
            EXPECT_EQ(fast.loaded, general.loaded) << where;
            EXPECT_EQ(fast.line, general.line) << where;
            EXPECT_EQ(fast.reason, general.reason) << where;
            EXPECT_EQ(first_difference(general.set, fast.set), "") << where;
        }
    }
}

// Three levels whose blocks as written take each way of reading a whole block: eight
// chickens of two digits each, chickens of which some are "0", and chickens and start
// values the whole-block reading leaves to the lines one by one (three digits, a sign).
LevelSet blocks_of_every_form() {
    std::mt19937 rng(17);
    LevelSet set;
    set.levels.resize(3);
    for (Level& level : set.levels) {
        level = random_level(rng);
        for (ChickenPos& chicken : level.chickens) {
            // Both numbers start from 1, so no chicken of this loop has a zero place. The braces
            // fix the order of the two draws, column before row.
            chicken = {static_cast<std::uint8_t>(1 + rng() % 20),
                       static_cast<std::uint8_t>(1 + rng() % 27)};
        }
        // These ranges keep the values short and without a sign; the lines after the loop bring in
        // the exceptions.
        level.elevator = static_cast<std::uint8_t>(rng() % 20);
        level.start_x = static_cast<std::int16_t>(rng() % 160);
        level.start_y = static_cast<std::int16_t>(rng() % 200);
    }
    // Level 2 gets two empty chickens, the first and the sixth, and an elevator of 0.
    set.levels[1].chickens[0] = {};
    set.levels[1].chickens[5] = {};
    set.levels[1].elevator = 0;
    // Level 3 gets a column of three digits and a negative start.
    set.levels[2].chickens[3] = {120, 5};
    set.levels[2].start_x = -4;
    return set;
}

// What the two ways of reading make of a file: empty when they agree on the outcome (the
// set, or the rejection and its line) and on every question and notice; else how they differ.
std::string how_the_paths_differ(const std::string& bytes) {
    // One yes is at hand for each reading, in case the changed bytes leave no CR where the reader
    // looks for one. A second question would fail the test.
    ScriptedPrompts usual_prompts({true});
    const ReadOutcome usual = read_level_bytes(bytes, usual_prompts, ReadPath::usual);
    ScriptedPrompts general_prompts({true});
    const ReadOutcome general = read_level_bytes(bytes, general_prompts, ReadPath::line_by_line);
    // Loading, line and reason come first, then the calls to the window, and last the sets, so the
    // text returned names the coarsest difference.
    if (usual.loaded != general.loaded || usual.line != general.line ||
        usual.reason != general.reason) {
        return "usual: " + (usual.loaded ? std::string("loaded") : usual.reason) +
               "; line by line: " + (general.loaded ? std::string("loaded") : general.reason);
    }
    if (usual_prompts.events() != general_prompts.events()) {
        return "the questions and notices differ";
    }
    return first_difference(general.set, usual.set);
}

// The line of `bytes` around `at`, as a failure shows it.
std::string line_around(const std::string& bytes, std::size_t at) {
    // With `at` 0 there is nothing before it, and at - 1 would wrap round to a search of the whole
    // text.
    const std::size_t before = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
    const std::size_t begin = before == std::string::npos ? 0 : before + 1;
    // The search starts behind `at`, so a byte that is itself a CR does not cut the line short.
    // When no CR follows, find() gives the greatest size and min() turns that into the end of the
    // text.
    const std::size_t end = std::min(bytes.find('\r', at + 1), bytes.size());
    // Prints control characters as escapes, so that a tab or an LF put in can be seen.
    return ::testing::PrintToString(bytes.substr(begin, end - begin));
}

// Blocks as the writer makes them are read whole, at once, and their lines one at a time
// without the general matching when the block is not quite as written. Whatever a byte is
// changed to, a byte left out, and a blank, a tab, a digit, a letter, a CR or an LF put in
// before any byte must read exactly as the general path reads it: the same set or the same
// rejection at the same line, and the same question and notices. Of each block's grid rows
// the first, one in the middle and the last are changed; the others are read as those are.
TEST(WrittenBlocks, EveryByteChangedLeftOutOrPutInReadsAsTheGeneralPath) {
    const std::string written = level_file_text(blocks_of_every_form());
    const auto in_middle_row = [&written](std::size_t at) {
        // The nearest header at or before the byte gives its block. Bytes before "[1]" belong to
        // the head of the file and are always changed.
        const std::size_t block = written.rfind("\r\n[", at);
        if (block == std::string::npos || at < written.find("[1]")) {
            return false;
        }
        const std::size_t first_row = written.find('\n', block + 2) + 1;
        // A row takes 22 bytes, 20 cells and CR LF. For a byte inside the header line the
        // subtraction wraps round, which is why the result counts only together with the test at
        // >= first_row.
        const std::size_t row = (at - first_row) / (kColumns + 2);
        // Rows 1 to 25 are passed over except row 13, counted from 0. Numbers of 27 and more are
        // the lines after the grid, which are changed too.
        return at >= first_row && row > 0 && row < kRows - 1 && row != kRows / 2;
    };
    const std::string put_in = " \t7e\r\n";
    std::size_t checked = 0;
    // False, after saying what was changed, when the two paths differ.
    const auto check = [&checked](const std::string& bytes, const auto& change) {
        ++checked;
        const std::string difference = how_the_paths_differ(bytes);
        if (!difference.empty()) {
            ADD_FAILURE() << change() << ": " << difference;
        }
        return difference.empty();
    };
    // Goes one past the last byte, so that something is also put in at the very end of the file.
    for (std::size_t at = 0; at <= written.size(); ++at) {
        if (at < written.size() && in_middle_row(at)) {
            continue;
        }
        std::string bytes = written;
        for (const char byte : put_in) {
            bytes.insert(at, 1, byte);
            if (!check(bytes, [&] {
                    return ::testing::PrintToString(std::string(1, byte)) + " put in at " +
                           std::to_string(at) + ": " + line_around(bytes, at);
                })) {
                // The first difference ends the test; going on could report the same fault
                // thousands of times.
                return;
            }
            // Takes the byte out again, so that each change is made to the text as written and
            // never on top of another.
            bytes.erase(at, 1);
        }
        // Behind the last byte there is nothing to change or leave out.
        if (at == written.size()) {
            break;
        }
        for (int value = 0; value < 256; ++value) {
            bytes[at] = static_cast<char>(value);
            // The value already there is passed over, which leaves 255 changes for each byte.
            if (bytes[at] != written[at] && !check(bytes, [&] {
                    return "byte " + std::to_string(at) + " set to " + std::to_string(value) +
                           ": " + line_around(bytes, at);
                })) {
                return;
            }
        }
        // The loop above left the value 255 here. Erasing it gives the written text short of this
        // one byte.
        bytes.erase(at, 1);
        if (!check(bytes, [&] {
                return "byte " + std::to_string(at) + " left out: " + line_around(written, at);
            })) {
            return;
        }
    }
    // Changes of more than a byte: headers that end a block, or do not, and lines that are
    // missing or stand where another should.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"[2]", "[End]"},
             {"[3]", "[End]"},
             {"[End]", "[4]"},
             {"[2]", "[02]"},
             {"\r\n\r\n[2]", "\r\n[2]"},
             {"\r\n\r\nElevator", "\r\nElevator"},
             {"Swan1=", "Swan2="},
             {"\r\n[End]", "\r\n[end]"}}) {
        // Changes every place where the text occurs: "Swan1=" made "Swan2=" leaves each block with
        // two Swan2 lines and no Swan1.
        if (!check(replace_all(written, from, to),
                   [&] { return std::string(from) + " made " + to; })) {
            return;
        }
    }
    // Each place brings 6 + 255 + 1 = 262 checks, so this asks for at least 382 places. It fails
    // if in_middle_row() ever passes over far too much, which would otherwise go unseen.
    EXPECT_GT(checked, 100000u);
    ScriptedPrompts prompts;
    // Two paths that agree could still both be wrong, so the untouched text is also compared with
    // the set it was made from. blocks_of_every_form() seeds its own generator and gives the same
    // set at each call.
    const ReadOutcome unchanged = read_level_bytes(written, prompts);
    EXPECT_EQ(first_difference(as_read_back(blocks_of_every_form()), unchanged.set), "");
}

// The grid rows of a block are read with vector instructions where the build has them, and
// in plain C++ elsewhere: both must accept the same rows and read the same cells, for every
// byte value in every place of a row.
TEST(WrittenBlocks, BothWaysOfReadingTheGridAgree) {
    std::mt19937 rng(5);
    std::string rows;
    for (int row = 0; row < kRows; ++row) {
        // Column 1 takes a smaller range of digits than the others, because a row that begins with
        // a larger one is refused.
        rows += static_cast<char>('0' + rng() % (kLargestCodeInColumn1 + 1));
        for (int column = 1; column < kColumns; ++column) {
            rows += static_cast<char>('0' + rng() % 10);
        }
        rows += "\r\n";
    }
    const auto agree = [](const std::string& text) {
        Grid vector_grid{};
        Grid portable_grid{};
        const bool by_vector = read_written_grid(text.data(), vector_grid);
        const bool portable = read_written_grid_portable(text.data(), portable_grid);
        // Both must accept or both refuse. The cells are compared after an accepted text alone, so
        // nothing is asked of a grid that was refused.
        return by_vector == portable && (!portable || vector_grid == portable_grid);
    };
    // The grid readers get a bare pointer and no length, so the size is settled before they are
    // called: 27 rows of 22 bytes, 594 in all.
    ASSERT_EQ(rows.size(), kWrittenGridBytes);
    Grid grid{};
    ASSERT_TRUE(read_written_grid(rows.data(), grid));
    // Ties the result to the text itself and not just to the other way of reading: row 4, column 8
    // is at byte 3 * 22 + 7 = 73.
    EXPECT_EQ(grid[3][7], rows[3 * 22 + 7] - '0');
    EXPECT_TRUE(agree(rows));
    for (const std::size_t row : {std::size_t{0}, std::size_t{13}, std::size_t{kRows - 1}}) {
        // Goes two places beyond the cells, so that the CR and the LF of the row are changed as
        // well.
        for (std::size_t column = 0; column < kColumns + 2; ++column) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = rows;
                text[row * (kColumns + 2) + column] = static_cast<char>(byte);
                ASSERT_TRUE(agree(text))
                    << "row " << row << " column " << column << " byte " << byte;
            }
        }
    }
}

// The grid is written with vector instructions where the build has them, and in plain C++
// elsewhere: both must write every cell value, in every column, as its last digit, and read
// back as written when the cells are digits.
TEST(WrittenBlocks, BothWaysOfWritingTheGridAgree) {
    std::mt19937 rng(9);
    Grid digits{};
    for (auto& row : digits) {
        for (TileCode& cell : row) {
            // Kept to the codes that may begin a row, so that the grid can be read back at the end
            // of the test.
            cell = static_cast<TileCode>(rng() % (kLargestCodeInColumn1 + 1));
        }
    }
    const auto written = [](const Grid& grid, char* (*put)(char*, const Grid&)) {
        // The buffer is longer than a grid needs. The text is then cut where the returned pointer
        // stands, so a wrong end shows as a wrong length in the comparison.
        std::string text(kWrittenGridBytes + 32, '?');
        text.resize(static_cast<std::size_t>(put(text.data(), grid) - text.data()));
        return text;
    };
    const auto expected = [](const Grid& grid) {
        std::string text;
        for (const auto& row : grid) {
            for (const TileCode cell : row) {
                // A cell of 137 is written as 7: the text has one character for a cell, whatever
                // its value.
                text += static_cast<char>('0' + cell % 10);
            }
            text += "\r\n";
        }
        return text;
    };
    for (int value = 0; value < 256; ++value) {
        for (const int column : {0, 7, 15, 16, kColumns - 1}) {
            Grid grid = digits;
            // The row changes with the value, 30 going to row 3 for example, so that the 256
            // values are spread over the whole grid.
            grid[static_cast<std::size_t>(value % kRows)][static_cast<std::size_t>(column)] =
                static_cast<TileCode>(value);
            // Each way is held against text built one character at a time, so a mistake shared by
            // both cannot hide.
            ASSERT_EQ(written(grid, put_written_grid), expected(grid))
                << "value " << value << " column " << column;
            ASSERT_EQ(written(grid, put_written_grid_portable), expected(grid))
                << "value " << value << " column " << column;
        }
    }
    const std::string text = written(digits, put_written_grid);
    Grid read{};
    ASSERT_TRUE(read_written_grid(text.data(), read));
    EXPECT_EQ(read, digits);
}

// --- Levels handed on one at a time --------------------------------------------------------

// Records what a sink is handed, in order.
class RecordingSink final : public LevelSink {
  public:
    void begin(float version_x100, std::int16_t count) override {
        // The count is kept in this record alone; the set grows by what take() is handed and not
        // by what was announced.
        calls.push_back("begin " + number_text(version_x100) + " " + std::to_string(count));
        set.version_x100 = version_x100;
    }
    void take(int number, const Level& level) override {
        calls.push_back("take " + std::to_string(number));
        // Appended as it comes, so a level handed on out of turn also ends up in the wrong place
        // of the set.
        set.levels.push_back(level);
    }
    std::vector<std::string> calls;
    LevelSet set;
};

// A sink is handed the header, then every level once and in order, exactly the levels of
// the set read whole: a file that ends inside a block hands on what it read of that level
// and fresh levels after it.
TEST(LevelSinks, AreHandedEveryLevelOfTheSetInOrder) {
    const std::string written = sample_file_text(4, 5);
    // "[3]" and its line end take 5 bytes and the first row 22, so the file breaks off after 13
    // cells of the second row.
    const std::size_t in_level_3 = written.find("[3]") + 40;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"whole", written},
                          {"ends_inside_level_3", written.substr(0, in_level_3)},
                          {"ends_before_level_2", written.substr(0, written.find("[2]"))}};
    for (const Case& c : cases) {
        ScriptedPrompts whole_prompts;
        const ReadOutcome whole = read_level_bytes(c.bytes, whole_prompts);
        ASSERT_TRUE(whole.loaded) << c.name << ": " << whole.reason;
        RecordingSink sink;
        ScriptedPrompts prompts;
        const ReadOutcome handed = read_level_bytes(c.bytes, prompts, sink);
        ASSERT_TRUE(handed.loaded) << c.name << ": " << handed.reason;
        // Every case expects 5 levels, the shortened files too: the count comes from the header,
        // and take() must be called for levels the file never reaches.
        const std::vector<std::string> expected = {"begin " + number_text(whole.set.version_x100) +
                                                       " 5",
                                                   "take 1",
                                                   "take 2",
                                                   "take 3",
                                                   "take 4",
                                                   "take 5"};
        EXPECT_EQ(sink.calls, expected) << c.name;
        EXPECT_EQ(first_difference(whole.set, sink.set), "") << c.name;
        // With a sink the outcome still carries the version, but its levels stay empty, as they
        // went to the sink.
        EXPECT_EQ(handed.set.version_x100, whole.set.version_x100) << c.name;
        EXPECT_TRUE(handed.set.levels.empty()) << c.name;
    }
}

// --- Line ends ------------------------------------------------------------------------------

TEST(LineEnds, EveryFormReadsLikeTheWrittenFile) {
    std::mt19937 rng(21);
    const LevelSet set = random_set(rng, 3);
    const std::string written = level_file_text(set);
    // Only the first 30 bytes are searched for a CR.
    const auto first_line_of = [&](std::size_t length) {
        // Pads the 8 characters of "[levels]" with blanks, which are trimmed on reading. At a
        // length of 29 the CR is the 30th byte and is found; at 30 it is the 31st, and the
        // question comes although the file has CR LF throughout.
        return replace_all(written, "[levels]\r\n",
                           "[levels]" + std::string(length - 8, ' ') + "\r\n");
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<bool> answers;
        bool loads;
    };
    const Case cases[] = {
        {"cr_lf", written, {}, true},
        {"cr_only", replace_all(written, "\r\n", "\r"), {}, true},
        {"lf_only_answered_yes", replace_all(written, "\r\n", "\n"), {true}, true},
        {"lf_only_answered_no", replace_all(written, "\r\n", "\n"), {false}, false},
        {"cr_lf_first_line_of_29_characters", first_line_of(29), {}, true},
        {"cr_lf_first_line_of_30_characters_answered_yes", first_line_of(30), {true}, true},
        {"cr_lf_first_line_of_30_characters_answered_no", first_line_of(30), {false}, false},
        {"cr_lf_first_line_of_45_characters_answered_yes", first_line_of(45), {true}, true},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts(c.answers);
        const ReadOutcome outcome = read_level_bytes(c.bytes, prompts);
        EXPECT_EQ(outcome.loaded, c.loads) << c.name << ": " << outcome.reason;
        std::vector<PromptEvent> expected;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            expected.push_back(question());
        }
        if (c.loads) {
            EXPECT_EQ(first_difference(as_read_back(set), outcome.set), "") << c.name;
        } else {
            expected.push_back(rejection(outcome.reason));
        }
        EXPECT_EQ(prompts.events(), expected) << c.name;
    }
}

// --- Files in the working folder ------------------------------------------------------------

class ReadingFiles : public InTempFolder {};

TEST_F(ReadingFiles, MissingFileAndFolderAreRejected) {
    // A folder with the name of a text file: on Linux it can be opened for reading like a file and
    // fails just when it is read, yet the reason must speak of opening here too.
    fs::create_directory("folder.txt");
    for (const char* name : {"missing.txt", "folder.txt", "missing/levels.txt"}) {
        ScriptedPrompts prompts;
        const ReadOutcome outcome = read_level_file(name, prompts);
        EXPECT_FALSE(outcome.loaded) << name;
        EXPECT_EQ(outcome.line, 0) << name;
        EXPECT_NE(outcome.reason.find("open"), std::string::npos) << outcome.reason;
        EXPECT_EQ(prompts.events(), std::vector<PromptEvent>{rejection(outcome.reason)}) << name;
    }
    // Nothing was created by the failed readings, neither a file nor the folder "missing".
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"folder.txt"}));
}

// An LF file, answered yes or no, with or without a file "temp.tmp" of the user's beside it:
// the reader creates, changes and deletes nothing.
struct LfFileCase {
    bool answer;
    bool user_temp_tmp;
};

class LfFileInFolder : public InTempFolder, public ::testing::WithParamInterface<LfFileCase> {};

TEST_P(LfFileInFolder, LeavesTheFolderAsItWas) {
    const LfFileCase c = GetParam();
    std::mt19937 rng(4);
    const LevelSet set = random_set(rng, 2);
    const std::string bytes = replace_all(level_file_text(set), "\r\n", "\n");
    write_file_bytes("unix.txt", bytes);
    const std::string own = "the user's own temp.tmp\r\n";
    if (c.user_temp_tmp) {
        write_file_bytes("temp.tmp", own);
    }
    // Taken after both files are in place, so that any difference later is the reader's doing.
    const std::set<std::string> before = folder_listing();

    ScriptedPrompts prompts({c.answer});
    const ReadOutcome outcome = read_level_file("unix.txt", prompts);
    EXPECT_EQ(outcome.loaded, c.answer) << outcome.reason;
    if (c.answer) {
        EXPECT_EQ(first_difference(as_read_back(set), outcome.set), "");
    }
    std::vector<PromptEvent> expected = {question()};
    if (!c.answer) {
        expected.push_back(rejection(outcome.reason));
    }
    EXPECT_EQ(prompts.events(), expected);

    EXPECT_EQ(folder_listing(), before);
    // An equal listing shows that the names are the same; the contents have to be compared on
    // their own.
    EXPECT_EQ(read_file_bytes("unix.txt"), bytes);
    if (c.user_temp_tmp) {
        EXPECT_EQ(read_file_bytes("temp.tmp"), own);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LfFileInFolder,
                         ::testing::Values(LfFileCase{true, false}, LfFileCase{false, false},
                                           LfFileCase{true, true}, LfFileCase{false, true}),
                         [](const auto& info) {
                             return std::string(info.param.answer ? "yes" : "no") +
                                    (info.param.user_temp_tmp ? "_with_temp_tmp" : "");
                         });

// --- Round trips ----------------------------------------------------------------------------

// Names reach the system as UTF-8 on Linux and as UTF-16 on Windows, where only the wide calls
// keep letters beyond the local code page; a second save replaces the first file.
TEST_F(ReadingFiles, NamesBeyondAsciiAreWrittenReplacedAndReadBack) {
    const std::string name = "niveaux \xc3\xa9 \xce\xa9 \xe9\xb8\xa1.txt"; // é, Ω and 鸡
    std::mt19937 rng(5);
    // The first save is the longer one, three levels against two, so a file written over without
    // being cut would keep a tail of the old text.
    ASSERT_TRUE(write_level_file(name, random_set(rng, 3)).ok);
    const LevelSet set = random_set(rng, 2);
    const WriteResult again = write_level_file(name, set);
    ASSERT_TRUE(again.ok) << again.error;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::u8string utf8 = entry.path().filename().u8string();
        // u8string() gives char8_t, which does not convert to std::string by itself, so the bytes
        // are copied over.
        names.emplace_back(utf8.begin(), utf8.end());
    }
    // One entry under exactly this name: the second save made no other file, and no letter was
    // lost.
    EXPECT_EQ(names, std::vector<std::string>{name});
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_file(name, prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    EXPECT_EQ(first_difference(as_read_back(set), outcome.set), "");
}

class RoundTripOfSize : public InTempFolder, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTripOfSize, WrittenSetsReadBackEqual) {
    const int count = GetParam();
    // A seed that depends on the count gives each size its own set, the same one at every run.
    std::mt19937 rng(static_cast<unsigned>(count) * 7919u);
    const LevelSet set = random_set(rng, count);
    ASSERT_TRUE(write_level_file("round.txt", set).ok);

    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_file("round.txt", prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    EXPECT_EQ(first_difference(as_read_back(set), outcome.set), "");
    // 1001 is the one size beyond 1000: the set still loads whole, with a single notice.
    if (count > 1000) {
        EXPECT_EQ(prompts.events(), std::vector<PromptEvent>{notice(kCountNotice)});
    } else {
        EXPECT_TRUE(prompts.events().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripOfSize, ::testing::Values(1, 2, 10, 1000, 1001),
                         [](const auto& info) { return std::to_string(info.param) + "_levels"; });

TEST(RoundTrip, RandomSetsReadBackEqual) {
    std::mt19937 rng(20240601u);
    // Stays far below 1000 levels, so no notice may appear.
    std::uniform_int_distribution<int> size(1, 40);
    for (int i = 0; i < 40; ++i) {
        const LevelSet set = random_set(rng, size(rng));
        ScriptedPrompts prompts;
        const ReadOutcome outcome = read_level_bytes(level_file_text(set), prompts);
        ASSERT_TRUE(outcome.loaded) << "set " << i << ": " << outcome.reason;
        ASSERT_EQ(first_difference(as_read_back(set), outcome.set), "") << "set " << i;
        EXPECT_TRUE(prompts.events().empty());
    }
}

// Every tile the editor paints, in every column of every row, the first column included, saved
// and read back by each way of reading: a file of one level per tile.
TEST_F(ReadingFiles, EveryTileInEveryColumnReadsBack) {
    LevelSet set;
    for (const TileKind& kind : kTiles) {
        Level& level = set.levels.emplace_back();
        for (auto& row : level.grid) {
            // Column 1 is filled as well. A tile whose code may not begin a row would get the file
            // rejected, so this also guards the list of tiles.
            row.fill(kind.code);
        }
    }
    ASSERT_TRUE(write_level_file("tiles.txt", set).ok);
    ScriptedPrompts prompts;
    const ReadOutcome saved = read_level_file("tiles.txt", prompts);
    ASSERT_TRUE(saved.loaded) << saved.reason;
    // Compared with the set itself and not with as_read_back(): nothing may change on the way.
    EXPECT_EQ(first_difference(set, saved.set), "");

    const std::string bytes = level_file_text(set);
    for (const ReadPath path : {ReadPath::usual, ReadPath::line_by_line}) {
        const ReadOutcome outcome = read_level_bytes(bytes, prompts, path);
        ASSERT_TRUE(outcome.loaded) << outcome.reason;
        EXPECT_EQ(first_difference(set, outcome.set), "");
    }
    // The third way: the grid is written by put_written_grid() and read by the plain C++ reader,
    // with no file around it.
    for (const Level& level : set.levels) {
        std::string grid(kWrittenGridBytes + 32, '?');
        put_written_grid(grid.data(), level.grid);
        Grid read{};
        EXPECT_TRUE(read_written_grid_portable(grid.data(), read));
        EXPECT_EQ(read, level.grid);
    }
    // The same prompts served all the readings above, so one check at the end covers them.
    EXPECT_EQ(prompts.events(), std::vector<PromptEvent>{});
}

TEST(RoundTrip, FreshLevelAndLongVersion) {
    LevelSet set;
    set.levels.resize(1);
    set.version_x100 = 123.456789f; // more digits than the file keeps
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_bytes(level_file_text(set), prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    LevelSet expected = set;
    // Seven significant digits remain of 123.456789, the last one rounded up.
    expected.version_x100 = 123.4568f;
    EXPECT_EQ(first_difference(expected, outcome.set), "");
}

TEST_F(ReadingFiles, TestFileReadsBackAsItsLevel) {
    std::mt19937 rng(8);
    const LevelSet set = random_set(rng, 8);
    ASSERT_TRUE(write_test_file(set, 5).ok);
    ScriptedPrompts prompts;
    const ReadOutcome outcome = read_level_file(kTestFileName, prompts);
    ASSERT_TRUE(outcome.loaded) << outcome.reason;
    // The test file has a single block, so level 5 of the set comes back as level 1, with the
    // version of the whole set.
    LevelSet expected;
    expected.version_x100 = set.version_x100;
    expected.levels = {set.level(5)};
    EXPECT_EQ(first_difference(as_read_back(expected), outcome.set), "");
    EXPECT_TRUE(prompts.events().empty());
}

} // namespace
