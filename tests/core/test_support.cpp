/*
 * Builds inputs for the core tests and compares results. Random levels and sets are drawn from a
 * generator the caller passes in, so equal generator states give equal data. A set that has been
 * through a file is compared by passing the original through as_read_back first and then both to
 * first_difference, whose empty string means equal. The fixture at the end holds a scratch folder
 * from SetUp to TearDown.
 */
#include "tests/core/test_support.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace nestwright::test_support {

// Drops each CR before adding its own, so text that already has CR LF ends does not get a doubled
// CR: "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
std::string with_crlf(std::string_view text) {
    std::string lf_only;
    for (char c : text) {
        if (c != '\r') {
            lf_only += c;
        }
    }
    return replace_all(lf_only, "\n", "\r\n");
}

// Builds the result in one pass: replacing in place would move the rest of the text at every
// match, which made a file's worth of line ends quadratic.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position and would never move `done` forward, so the loop
    // below would not end.
    if (from.empty()) {
        return text;
    }
    std::string result;
    result.reserve(text.size());
    std::size_t done = 0;
    // Searches the original text, never the result, so a replacement that contains the pattern, as
    // "\r\n" contains "\n", is not matched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        result.append(text, done, at - done);
        result.append(to);
        done = at + from.size();
    }
    // The rest after the last match, or the whole text when nothing matched.
    result.append(text, done, std::string::npos);
    return result;
}

Level random_level(std::mt19937& rng) {
    std::uniform_int_distribution<int> first_cell(0, kLargestCodeInColumn1);
    std::uniform_int_distribution<int> cell(0, kLargestCodeInFile);
    std::uniform_int_distribution<int> byte(0, 255);
    // 64 of the 320 equally likely draws, -63 to 0, end as 0: one chicken in five.
    std::uniform_int_distribution<int> chicken_x(-63, 255); // negative: no chicken
    std::uniform_int_distribution<int> chicken_y(0, 99);
    std::uniform_int_distribution<int> int16(-32768, 32767);

    Level level;
    for (auto& row : level.grid) {
        row[0] = static_cast<TileCode>(first_cell(rng));
        for (int c = 1; c < kColumns; ++c) {
            row[c] = static_cast<TileCode>(cell(rng));
        }
    }
    for (ChickenPos& chicken : level.chickens) {
        // Raised to 0 before the cast, which would otherwise wrap -1 to 255.
        chicken.x = static_cast<std::uint8_t>(std::max(chicken_x(rng), 0));
        chicken.y = static_cast<std::uint8_t>(chicken_y(rng));
    }
    level.start_x = static_cast<std::int16_t>(int16(rng));
    level.start_y = static_cast<std::int16_t>(int16(rng));
    level.elevator = static_cast<std::uint8_t>(byte(rng));
    return level;
}

LevelSet random_set(std::mt19937& rng, int count) {
    // Hundredths with at most six significant digits survive the file's seven exactly.
    std::uniform_int_distribution<int> hundredths(-99999, 999999);
    LevelSet set;
    set.version_x100 = static_cast<float>(hundredths(rng)) / 100.0f;
    for (int i = 0; i < count; ++i) {
        set.levels.push_back(random_level(rng));
    }
    return set;
}

LevelSet as_read_back(LevelSet set) {
    for (Level& level : set.levels) {
        for (ChickenPos& chicken : level.chickens) {
            // random_level gives a y to these chickens too, so without this step a correct round
            // trip would compare as different.
            if (chicken.x == 0) {
                chicken.y = 0;
            }
        }
    }
    return set;
}

namespace {
// The unary plus promotes byte-sized values to int, which would otherwise print as characters.
// Nine significant digits tell any two different floats apart.
template <typename T> std::string mismatch(const std::string& what, T expected, T actual) {
    std::ostringstream out;
    out << std::setprecision(9) << what << ": expected " << +expected << ", got " << +actual;
    return out.str();
}
} // namespace

std::string first_difference(const Level& expected, const Level& actual) {
    // Rows and columns count from 1 here, while the chickens below are indexed from 0 and named
    // from 1.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (expected.cell(r, c) != actual.cell(r, c)) {
                return mismatch("cell (row " + std::to_string(r) + ", column " + std::to_string(c) +
                                    ")",
                                expected.cell(r, c), actual.cell(r, c));
            }
        }
    }
    for (int k = 0; k < kChickens; ++k) {
        const std::string name = "chicken " + std::to_string(k + 1);
        if (expected.chickens[k].x != actual.chickens[k].x) {
            return mismatch(name + " x", expected.chickens[k].x, actual.chickens[k].x);
        }
        if (expected.chickens[k].y != actual.chickens[k].y) {
            return mismatch(name + " y", expected.chickens[k].y, actual.chickens[k].y);
        }
    }
    if (expected.start_x != actual.start_x) {
        return mismatch("start_x", expected.start_x, actual.start_x);
    }
    if (expected.start_y != actual.start_y) {
        return mismatch("start_y", expected.start_y, actual.start_y);
    }
    if (expected.elevator != actual.elevator) {
        return mismatch("elevator", expected.elevator, actual.elevator);
    }
    return {};
}

std::string first_difference(const LevelSet& expected, const LevelSet& actual) {
    if (expected.version_x100 != actual.version_x100) {
        return mismatch("version_x100", expected.version_x100, actual.version_x100);
    }
    // Compared before the loop, which asks both sets for the same level numbers.
    if (expected.level_count() != actual.level_count()) {
        return mismatch("level_count", expected.level_count(), actual.level_count());
    }
    for (int k = 1; k <= expected.level_count(); ++k) {
        if (std::string diff = first_difference(expected.level(k), actual.level(k));
            !diff.empty()) {
            return "level " + std::to_string(k) + ": " + diff;
        }
    }
    return {};
}

void InTempFolder::SetUp() {
    // The folder is named after the test, so that one left behind says whose it was.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        // Test names can hold a slash, as parameterized ones do, which would split the folder's
        // path. The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    m_scratch.emplace("core-" + name);
}

void InTempFolder::TearDown() {
    m_scratch.reset();
}

} // namespace nestwright::test_support
