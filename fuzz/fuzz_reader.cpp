// Feeds arbitrary bytes to the level file reader.
//
// Input: the first byte answers the carriage-return question (odd: yes, even: no, so a seed
// that starts with 'Y' answers yes and one with 'N' answers no); the rest is the file.
//
// Besides the sanitizers' own checks, every run checks what the reader promises:
// - it asks at most one question, and only for a file without CR in its first 30 bytes;
// - it shows at most one notice per line plus the count notice, at most ten "Invalid line: "
//   notices and then one that sums up the rest, and a rejection ends with exactly one
//   "Critical error!" message that carries a reason;
// - a loaded set has 1..32767 levels, cells 0..9, chicken y 0..99 and no y without an x;
// - a loaded set, written out again, reads back to the same set without notices;
// - answering yes for an LF file reads it as its CR LF conversion reads.
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace nestwright;

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_reader: broken promise: %s\n", what);
        std::abort();
    }
}

// Answers the question from the input's first byte and records every call.
class CountingPrompts : public ReaderPrompts {
  public:
    explicit CountingPrompts(bool answer) : m_answer(answer) {}

    bool ask_yes_no(const std::string& text, const std::string& title) override {
        require(text == kCarriageReturnQuestion && title == kCarriageReturnTitle,
                "the question has its text and title");
        ++m_questions;
        return m_answer;
    }

    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override {
        require(m_rejections == 0, "nothing is shown after the rejection message");
        if (title == kRejectionTitle) {
            require(text == rejection_message(), "the rejection message has its text");
            require(!detail.empty(), "a rejection carries its reason");
            ++m_rejections;
            return;
        }
        require(title.empty() && detail.empty(), "a notice has no title and no detail");
        const bool invalid_line = text.starts_with(kInvalidLinePrefix);
        const bool summary = text.starts_with(kInvalidLinesSummaryPrefix);
        require(text == kInvalidCountNotice || invalid_line || summary,
                "a notice is one of the three notices");
        require(!invalid_line || (m_invalid_lines++ < kInvalidLineNoticesShown && !m_summed_up),
                "at most ten invalid lines are shown one by one, none after their summary");
        require(!summary || (m_invalid_lines == kInvalidLineNoticesShown && !m_summed_up),
                "the rest are summed up once, after the ten");
        m_summed_up = m_summed_up || summary;
        m_notices.push_back(text);
    }

    int questions() const { return m_questions; }
    int rejections() const { return m_rejections; }
    const std::vector<std::string>& notices() const { return m_notices; }

  private:
    bool m_answer;
    int m_questions = 0;
    int m_rejections = 0;
    int m_invalid_lines = 0; // "Invalid line: " notices shown
    bool m_summed_up = false;
    std::vector<std::string> m_notices;
};

bool has_cr_in_first_30(std::string_view bytes) {
    return bytes.substr(0, 30).find('\r') != std::string_view::npos;
}

std::size_t line_count_bound(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r') +
                                    std::count(bytes.begin(), bytes.end(), '\n')) +
           1;
}

void check_set(const LevelSet& set) {
    const std::size_t count = set.levels.size();
    require(count >= 1 && count <= static_cast<std::size_t>(kMaxLevelCount),
            "a loaded set has 1..32767 levels");
    require(std::isfinite(set.version_x100), "the version is finite");
    for (const Level& level : set.levels) {
        for (const auto& row : level.grid) {
            require(row[0] <= kLargestCodeInColumn1,
                    "a grid row never begins with a digit the format refuses there");
            for (TileCode code : row) {
                require(code <= kLargestCodeInFile, "every cell is one decimal digit");
            }
        }
        for (const ChickenPos& chicken : level.chickens) {
            require(chicken.y <= 99, "a chicken's y is 0..99");
            require(chicken.x != 0 || chicken.y == 0, "a chicken without x has no y");
        }
    }
}

// The reader promises nothing about the line numbers of reasons here: the converted reading
// and the direct one count lines differently when CR LF meets the conversion.
struct Result {
    bool loaded;
    LevelSet set;
    std::vector<std::string> notices;
    int questions;
};

Result read(std::string_view bytes, bool answer) {
    CountingPrompts prompts(answer);
    ReadOutcome outcome = read_level_bytes(bytes, prompts);
    require(prompts.questions() <= 1, "at most one question");
    require(prompts.questions() == (has_cr_in_first_30(bytes) ? 0 : 1),
            "the question is asked exactly for a file without CR in its first 30 bytes");
    require(prompts.notices().size() <= line_count_bound(bytes) + 1,
            "at most one notice per line, and the count notice");
    require(prompts.rejections() == (outcome.loaded ? 0 : 1),
            "a rejection is shown exactly when the file is not loaded");
    require(outcome.loaded || !outcome.reason.empty(), "a rejected outcome has its reason");
    require(answer || prompts.questions() == 0 || !outcome.loaded,
            "answering no to the question rejects the file");
    if (outcome.loaded) {
        check_set(outcome.set);
    }
    return {outcome.loaded, std::move(outcome.set), prompts.notices(), prompts.questions()};
}

std::string lf_to_crlf(std::string_view bytes) {
    std::string converted;
    converted.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

bool same_version_after_writing(float original, float reread) {
    // The writer keeps 7 significant digits, which a float does not always survive exactly.
    const float tolerance = std::max(std::abs(original) * 1e-6f, 1e-37f);
    return std::abs(original - reread) <= tolerance;
}

// Writing a loaded set and reading it back gives the same set. Sets beyond a few hundred levels are
// left out to keep the runs fast.
void check_round_trip(const LevelSet& set) {
    if (set.levels.size() > 300) {
        return;
    }
    const std::string written = level_file_text(set);
    const Result again = read(written, true);
    require(again.loaded, "a written set loads");
    LevelSet expected = set;
    require(same_version_after_writing(set.version_x100, again.set.version_x100),
            "the version survives writing");
    expected.version_x100 = again.set.version_x100;
    require(again.set == expected, "a written set reads back equal");
    const bool large = set.levels.size() > 1000;
    require(again.notices.size() == (large ? 1u : 0u), "a written set reads without notices");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool answer = size == 0 || (data[0] & 1) != 0;
    const std::string_view bytes =
        size == 0 ? std::string_view()
                  : std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Result result = read(bytes, answer);
    if (result.loaded) {
        check_round_trip(result.set);
    }

    // An LF file that the user agrees to convert reads as its converted bytes would.
    if (result.questions == 1 && answer) {
        const Result converted = read(lf_to_crlf(bytes), true);
        require(converted.loaded == result.loaded, "conversion keeps the outcome");
        require(!result.loaded || converted.set == result.set, "conversion keeps the set");
        require(converted.notices == result.notices, "conversion keeps the notices");
    }
    return 0;
}
