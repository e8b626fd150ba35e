#include "cli/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace nestwright::cli {

namespace {

// The unchanged lines shown before and after each change.
constexpr int kContextLines = 3;

// The search for the shortest edit looks for at most this many changed lines, and gives up
// sooner on long texts, once it would compare about kMostSearchSteps pairs of lines; its
// memory grows with the square of the first, its time with the product of the two.
constexpr int kMostSearchedEdits = 2048;
constexpr std::int64_t kMostSearchSteps = std::int64_t{1} << 26;

// A text split into lines, each with its line feed, so that a last line without one differs
// from the same line with one. Only the starts are kept: four bytes a line.
class Lines {
  public:
    explicit Lines(std::string_view text) : m_text(text) {
        for (std::size_t start = 0; start < text.size();) {
            m_starts.push_back(static_cast<std::uint32_t>(start));
            const std::size_t feed = text.find('\n', start);
            start = feed == std::string_view::npos ? text.size() : feed + 1;
        }
        m_starts.push_back(static_cast<std::uint32_t>(text.size()));
    }

    int count() const { return static_cast<int>(m_starts.size()) - 1; }
    std::string_view line(int index) const {
        const auto i = static_cast<std::size_t>(index);
        return m_text.substr(m_starts[i], m_starts[i + 1] - m_starts[i]);
    }

  private:
    std::string_view m_text;
    std::vector<std::uint32_t> m_starts;
};

// One step of an edit: a line of both texts, a line of the old one only, or of the new one.
enum class Step : std::uint8_t { keep, remove, add };
using Edit = std::vector<Step>;

// The lines of two texts between their common beginning and their common end.
struct Middle {
    const Lines& old_lines;
    const Lines& new_lines;
    int old_first;
    int new_first;
    int old_count;
    int new_count;

    bool same(int old_index, int new_index) const {
        return old_lines.line(old_first + old_index) == new_lines.line(new_first + new_index);
    }
};

// The edit found by following, back from the end, the furthest reaches recorded round by
// round: round d holds, for the diagonals k = -d, -d+2, ..., d (k = old line - new line),
// how far along the old text a path of d changes reaches.
Edit trace_back(const Middle& middle, const std::vector<int>& reaches, int rounds) {
    const auto reach = [&](int round, int diagonal) {
        const auto start =
            static_cast<std::size_t>(round) * static_cast<std::size_t>(round + 1) / 2;
        return reaches[start + static_cast<std::size_t>((diagonal + round) / 2)];
    };
    Edit backwards;
    int x = middle.old_count;
    int y = middle.new_count;
    for (int round = rounds; round > 0; --round) {
        const int k = x - y;
        const int before = round - 1;
        const bool down =
            k == -round || (k != round && reach(before, k - 1) < reach(before, k + 1));
        const int from_k = down ? k + 1 : k - 1;
        const int from_x = reach(before, from_k);
        const int after_step_x = down ? from_x : from_x + 1;
        for (; x > after_step_x; --x, --y) {
            backwards.push_back(Step::keep);
        }
        backwards.push_back(down ? Step::add : Step::remove);
        x = from_x;
        y = from_x - from_k;
    }
    for (; x > 0; --x) {
        backwards.push_back(Step::keep);
    }
    return {backwards.rbegin(), backwards.rend()};
}

// Myers' greedy search for the shortest edit of the middle: round d extends, on every
// diagonal it can reach, the furthest path of d changes by one change and then along equal
// lines. Gives up after `most_rounds` rounds.
std::optional<Edit> shortest_edit(const Middle& middle, int most_rounds) {
    const int n = middle.old_count;
    const int m = middle.new_count;
    std::vector<int> reaches;
    std::vector<int> previous;
    std::vector<int> current;
    for (int round = 0; round <= most_rounds; ++round) {
        current.assign(static_cast<std::size_t>(round) + 1, 0);
        for (int i = 0; i <= round; ++i) {
            const int k = -round + 2 * i;
            int x = 0;
            if (round > 0) {
                // previous[i - 1] is diagonal k - 1 of the round before, previous[i] is k + 1.
                const bool down = k == -round || (k != round && previous[i - 1] < previous[i]);
                x = down ? previous[i] : previous[i - 1] + 1;
            }
            int y = x - k;
            while (x < n && y < m && middle.same(x, y)) {
                ++x;
                ++y;
            }
            current[static_cast<std::size_t>(i)] = x;
            if (x >= n && y >= m) {
                reaches.insert(reaches.end(), current.begin(), current.begin() + i + 1);
                return trace_back(middle, reaches, round);
            }
        }
        reaches.insert(reaches.end(), current.begin(), current.end());
        previous.swap(current);
    }
    return std::nullopt;
}

// The edit of the whole texts: their common beginning and end kept, the middle the shortest
// edit found, or all of it removed and added when none was found within the bounds.
Edit line_edit(const Lines& old_lines, const Lines& new_lines) {
    const int old_count = old_lines.count();
    const int new_count = new_lines.count();
    int head = 0;
    while (head < old_count && head < new_count && old_lines.line(head) == new_lines.line(head)) {
        ++head;
    }
    int tail = 0;
    while (tail < old_count - head && tail < new_count - head &&
           old_lines.line(old_count - 1 - tail) == new_lines.line(new_count - 1 - tail)) {
        ++tail;
    }
    const Middle middle{
        old_lines, new_lines, head, head, old_count - head - tail, new_count - head - tail};
    const std::int64_t length = std::int64_t{middle.old_count} + middle.new_count;
    const int most_rounds = static_cast<int>(
        std::min<std::int64_t>({kMostSearchedEdits, length, kMostSearchSteps / (length + 1)}));
    Edit edit(static_cast<std::size_t>(head), Step::keep);
    if (const std::optional<Edit> middle_edit = shortest_edit(middle, most_rounds)) {
        edit.insert(edit.end(), middle_edit->begin(), middle_edit->end());
    } else {
        edit.insert(edit.end(), static_cast<std::size_t>(middle.old_count), Step::remove);
        edit.insert(edit.end(), static_cast<std::size_t>(middle.new_count), Step::add);
    }
    edit.insert(edit.end(), static_cast<std::size_t>(tail), Step::keep);
    return edit;
}

// "L,N" of a hunk header: the first line's number and the count; the count alone when it is
// 1, and for no lines the number of the line before them.
std::string range_text(int first_index, int count) {
    if (count == 1) {
        return std::to_string(first_index + 1);
    }
    return std::to_string(count == 0 ? first_index : first_index + 1) + "," + std::to_string(count);
}

void print_line(char lead, std::string_view line, std::ostream& out) {
    out << lead << line;
    if (line.empty() || line.back() != '\n') {
        out << "\n\\ No newline at end of file\n";
    }
}

// Where the hunk that holds the change at `change` ends: after its last change that is
// followed by more than twice the context of unchanged lines (or by the end), plus the context.
std::size_t hunk_end(const Edit& edit, std::size_t change) {
    std::size_t last_change_end = change;
    std::size_t i = change;
    while (i < edit.size()) {
        if (edit[i] != Step::keep) {
            last_change_end = ++i;
            continue;
        }
        std::size_t run_end = i;
        while (run_end < edit.size() && edit[run_end] == Step::keep) {
            ++run_end;
        }
        if (run_end == edit.size() || run_end - i > 2 * kContextLines) {
            break;
        }
        i = run_end;
    }
    return std::min(edit.size(), last_change_end + kContextLines);
}

void print_hunks(const Edit& edit, const Lines& old_lines, const Lines& new_lines,
                 std::ostream& out) {
    std::size_t at = 0; // the first step not printed, and its lines in the two texts
    int old_index = 0;
    int new_index = 0;
    const auto pass = [&](Step step) {
        old_index += step != Step::add ? 1 : 0;
        new_index += step != Step::remove ? 1 : 0;
    };
    while (true) {
        std::size_t change = at;
        while (change < edit.size() && edit[change] == Step::keep) {
            ++change;
        }
        if (change == edit.size()) {
            return;
        }
        const std::size_t start = change - std::min<std::size_t>(change - at, kContextLines);
        const std::size_t end = hunk_end(edit, change);
        for (; at < start; ++at) {
            pass(edit[at]);
        }
        const auto old_count = std::count_if(edit.begin() + static_cast<std::ptrdiff_t>(start),
                                             edit.begin() + static_cast<std::ptrdiff_t>(end),
                                             [](Step step) { return step != Step::add; });
        const auto new_count =
            static_cast<std::ptrdiff_t>(end - start) -
            std::count(edit.begin() + static_cast<std::ptrdiff_t>(start),
                       edit.begin() + static_cast<std::ptrdiff_t>(end), Step::remove);
        out << "@@ -" << range_text(old_index, static_cast<int>(old_count)) << " +"
            << range_text(new_index, static_cast<int>(new_count)) << " @@\n";
        for (; at < end; ++at) {
            switch (edit[at]) {
            case Step::keep:
                print_line(' ', old_lines.line(old_index), out);
                break;
            case Step::remove:
                print_line('-', old_lines.line(old_index), out);
                break;
            case Step::add:
                print_line('+', new_lines.line(new_index), out);
                break;
            }
            pass(edit[at]);
        }
    }
}

} // namespace

void print_line_diff(std::string_view old_text, std::string_view new_text,
                     const std::string& old_name, const std::string& new_name, std::ostream& out) {
    if (old_text == new_text) {
        return;
    }
    if (old_text.find('\0') != std::string_view::npos ||
        new_text.find('\0') != std::string_view::npos) {
        out << "Binary files " << old_name << " and " << new_name << " differ\n";
        return;
    }
    const Lines old_lines(old_text);
    const Lines new_lines(new_text);
    out << "--- " << old_name << '\n' << "+++ " << new_name << '\n';
    print_hunks(line_edit(old_lines, new_lines), old_lines, new_lines, out);
}

} // namespace nestwright::cli
