// The plain line diff that diff falls back on, for git, when a file is not a level file.
#include "cli/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using nestwright::cli::print_line_diff;

namespace {

// Checks print_line_diff both by its exact text and by its effect. The listed cases compare the
// output with hunks written out by hand. For random and very long texts, apply_diff instead
// rebuilds the new text from the old lines and the printed diff, checking the hunk headers on the
// way, and longest_common_subsequence tells how few changed lines would do. line_diff fixes the
// two file names, which the expected headers rely on, while joined and split go between lists of
// lines and text.
std::string line_diff(std::string_view old_text, std::string_view new_text) {
    std::ostringstream out;
    print_line_diff(old_text, new_text, "a/f.txt", "b/f.txt", out);
    return out.str();
}

// One text pair and the hunks expected for it. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct LineDiffCase {
    const char* name;
    std::string old_text;
    std::string new_text;
    std::string hunks; // after "--- a/f.txt\n+++ b/f.txt\n"
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// LineDiffCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const LineDiffCase& c, std::ostream* os) {
    *os << c.name;
}

std::string numbered_lines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        text += std::to_string(i) + "\r\n";
    }
    return text;
}

class LineDiffOutput : public ::testing::TestWithParam<LineDiffCase> {};

TEST_P(LineDiffOutput, IsTheUnifiedForm) {
    const LineDiffCase& c = GetParam();
    EXPECT_EQ(line_diff(c.old_text, c.new_text), "--- a/f.txt\n+++ b/f.txt\n" + c.hunks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineDiffOutput,
    ::testing::Values(
        LineDiffCase{"IntoAnEmptyText", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        LineDiffCase{"AllRemoved", "a\n", "", "@@ -1 +0,0 @@\n-a\n"},
        // Three unchanged lines on either side; CR LF lines keep their CR.
        LineDiffCase{"OneLineChangedAmidTen", numbered_lines(1, 10),
                     numbered_lines(1, 4) + "X\r\n" + numbered_lines(6, 10),
                     "@@ -2,7 +2,7 @@\n 2\r\n 3\r\n 4\r\n-5\r\n+X\r\n 6\r\n 7\r\n 8\r\n"},
        // Six unchanged lines between two changes are the context of both: one hunk.
        LineDiffCase{"ChangesSixApartShareAHunk", numbered_lines(1, 9),
                     "X\r\n" + numbered_lines(2, 7) + "Y\r\n" + numbered_lines(9, 9),
                     "@@ -1,9 +1,9 @@\n-1\r\n+X\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n-8\r\n+Y\r\n"
                     " 9\r\n"},
        LineDiffCase{"ChangesSevenApartAreTwoHunks", numbered_lines(1, 10),
                     "X\r\n" + numbered_lines(2, 8) + "Y\r\n" + numbered_lines(10, 10),
                     "@@ -1,4 +1,4 @@\n-1\r\n+X\r\n 2\r\n 3\r\n 4\r\n"
                     "@@ -6,5 +6,5 @@\n 6\r\n 7\r\n 8\r\n-9\r\n+Y\r\n 10\r\n"},
        LineDiffCase{"ALastLineWithoutAFeed", "a\nb", "a\nc",
                     "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
                     "\\ No newline at end of file\n"},
        LineDiffCase{"AFeedAddedAtTheEnd", "a", "a\n",
                     "@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+a\n"},
        LineDiffCase{"ALineInsertedIsTheOnlyChange", "a\nb\nc\n", "a\nb\nX\nc\n",
                     "@@ -1,3 +1,4 @@\n a\n b\n+X\n c\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineDiff, EqualTextsPrintNothingAndBinaryTextsOneLine) {
    EXPECT_EQ(line_diff("a\r\nb\r\n", "a\r\nb\r\n"), "");
    EXPECT_EQ(line_diff("", ""), "");
    // The length 4 keeps the zero byte and what follows it; built from the literal alone, the
    // string would end after "a".
    EXPECT_EQ(line_diff(std::string("a\0b\n", 4), "a\n"),
              "Binary files a/f.txt and b/f.txt differ\n");
    // Equality counts before the binary notice: two equal texts print nothing even with a zero
    // byte in them.
    EXPECT_EQ(line_diff(std::string("a\0b\n", 4), std::string("a\0b\n", 4)), "");
}

using Lines = std::vector<std::string>;

// std::getline drops the feed and gives no empty line after the last one, so "a\nb\n" becomes two
// lines. An empty text gives none.
Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The "L,N" (or "L" for one line) after `sign` in a hunk header "@@ -L,N +L,N @@".
std::pair<int, int> hunk_range(const std::string& header, char sign) {
    EXPECT_TRUE(header.starts_with("@@ -") && header.ends_with(" @@")) << header;
    // Adding 2 steps over the space and the sign. In "@@ -2,7 +2,7 @@" the space before the plus
    // is at 7, so the number starts at 9 and the range read is "2,7".
    const std::size_t at = header.find(std::string(" ") + sign) + 2;
    const std::size_t end = header.find(' ', at);
    const std::string range = header.substr(at, end - at);
    const std::size_t comma = range.find(',');
    if (comma == std::string::npos) {
        return {std::stoi(range), 1};
    }
    return {std::stoi(range.substr(0, comma)), std::stoi(range.substr(comma + 1))};
}

// Applies the printed diff to the old text's lines, checking every header and every context
// and removed line against the old text; counts the lines removed and added.
struct Applied {
    Lines result;
    // Removed and added lines both count, so a replaced line adds two.
    std::size_t changed = 0;
};
// Keeps a place in the old lines and builds the new text as it goes, so each hunk can be checked
// against both. The diff must have its two file lines; an empty one must not be passed in.
Applied apply_diff(const Lines& old_lines, const std::string& diff) {
    Applied applied;
    const Lines lines = split(diff);
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "--- a/f.txt");
    EXPECT_EQ(lines[1], "+++ b/f.txt");
    std::size_t old_at = 0; // the next old line not yet copied
    std::size_t i = 2;
    while (i < lines.size()) {
        const std::string& header = lines[i++];
        const auto [old_start, old_count] = hunk_range(header, '-');
        const auto [new_start, new_count] = hunk_range(header, '+');
        // Line numbers in a header start at 1, so -2,7 begins at index 1. When the count is 0, the
        // number names the line before the gap and is already the index: -0,0 gives 0.
        const std::size_t first =
            static_cast<std::size_t>(old_count == 0 ? old_start : old_start - 1);
        // Hunks must come in order and must not overlap, or old lines would be used twice.
        EXPECT_GE(first, old_at) << header;
        // Lines between hunks are not printed, so they are copied from the old text unchanged.
        while (old_at < first && old_at < old_lines.size()) {
            applied.result.push_back(old_lines[old_at++]);
        }
        // The new lines made so far must be just those that the header's plus side says come
        // before the hunk.
        EXPECT_EQ(static_cast<int>(applied.result.size()),
                  new_count == 0 ? new_start : new_start - 1)
            << header;
        int old_seen = 0;
        int new_seen = 0;
        // Lines of text carry a marker in front, so only a header can begin with "@@".
        while (i < lines.size() && !lines[i].starts_with("@@")) {
            const std::string& line = lines[i++];
            const std::string text = line.substr(1);
            if (line[0] == ' ' || line[0] == '-') {
                EXPECT_LT(old_at, old_lines.size()) << header;
                // EXPECT does not end the function, so the index needs its own guard.
                if (old_at < old_lines.size()) {
                    EXPECT_EQ(old_lines[old_at], text) << header;
                }
                ++old_at;
                ++old_seen;
            }
            if (line[0] == ' ' || line[0] == '+') {
                applied.result.push_back(text);
                ++new_seen;
            }
            // The note about a missing feed would count here too; joined ends each line with a
            // feed, so it does not arise.
            applied.changed += line[0] != ' ' ? 1 : 0;
        }
        EXPECT_EQ(old_seen, old_count) << header;
        EXPECT_EQ(new_seen, new_count) << header;
    }
    // What follows the last hunk is unchanged.
    while (old_at < old_lines.size()) {
        applied.result.push_back(old_lines[old_at++]);
    }
    return applied;
}

// length[i][j] is the answer for the first i lines of a and the first j of b; row 0 and column 0
// stay 0 for the empty beginnings. Lines a, b, c against a, c give 2. Time and memory grow with
// the product of the sizes, which suits the short random texts only.
std::size_t longest_common_subsequence(const Lines& a, const Lines& b) {
    std::vector<std::vector<std::size_t>> length(a.size() + 1,
                                                 std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            length[i][j] = a[i - 1] == b[j - 1] ? length[i - 1][j - 1] + 1
                                                : std::max(length[i - 1][j], length[i][j - 1]);
        }
    }
    return length[a.size()][b.size()];
}

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Random texts of a few kinds of line: the diff turns the old text into the new one, and it
// removes and adds no more lines than the shortest edit needs.
TEST(LineDiff, TurnsTheOldTextIntoTheNewWithTheShortestEdit) {
    std::mt19937 rng(22);
    for (int round = 0; round < 3000; ++round) {
        const auto random_lines = [&] {
            Lines lines(std::uniform_int_distribution<std::size_t>(0, 14)(rng));
            for (std::string& line : lines) {
                // Just three different lines make repeats frequent, so there are often many ways
                // to match the texts up.
                line = std::string(1, static_cast<char>('a' + rng() % 3));
            }
            return lines;
        };
        const Lines old_lines = random_lines();
        const Lines new_lines = random_lines();
        const std::string diff = line_diff(joined(old_lines), joined(new_lines));
        // Equal texts print no file lines, which apply_diff needs, so they end here.
        if (old_lines == new_lines) {
            EXPECT_EQ(diff, "");
            continue;
        }
        const Applied applied = apply_diff(old_lines, diff);
        ASSERT_EQ(applied.result, new_lines) << diff;
        // The shortest edit removes the old lines outside the common subsequence and adds the new
        // ones outside it. With 3 old lines, 4 new ones and 3 in common, that is 3 + 4 - 6 = 1.
        ASSERT_EQ(applied.changed, old_lines.size() + new_lines.size() -
                                       2 * longest_common_subsequence(old_lines, new_lines))
            << diff;
    }
}

// Texts that differ in more lines than the search follows are still turned into each
// other: the middle removed and added whole, between their common beginning and end.
TEST(LineDiff, TextsBeyondTheSearchAreStillARightDiff) {
    Lines old_lines = {"head", "same"};
    Lines new_lines = old_lines;
    for (int i = 0; i < 3000; ++i) {
        old_lines.push_back("old " + std::to_string(i));
        new_lines.push_back("new " + std::to_string(i));
        // These 30 lines are in both texts, so a shortest edit would keep them and break the
        // change into several hunks.
        if (i % 100 == 0) {
            old_lines.push_back("shared " + std::to_string(i));
            new_lines.push_back("shared " + std::to_string(i));
        }
    }
    old_lines.push_back("tail");
    new_lines.push_back("tail");
    const std::string diff = line_diff(joined(old_lines), joined(new_lines));
    const Applied applied = apply_diff(old_lines, diff);
    EXPECT_EQ(applied.result, new_lines);
    // Each text has 2 + 3000 + 30 + 1 = 3033 lines, and the first hunk must span them whole, with
    // the shared lines removed and added like the rest.
    EXPECT_EQ(split(diff)[2], "@@ -1," + std::to_string(old_lines.size()) + " +1," +
                                  std::to_string(new_lines.size()) + " @@");
}

} // namespace
