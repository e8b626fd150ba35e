#include "core/level_file_reader.h"

#include "core/file_names.h"
#include "core/level_file.h"
#include "core/native_read.h"
#include "core/numbers.h"
#include "core/written_block.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace nestwright {

namespace {

// A rejection: where and why. Thrown inside the parser, turned into the outcome at its edge.
struct Rejection {
    int line;
    std::string what;
};

// How much of the file is asked for at a time, and the longest line a level file may have.
// Real lines are a few dozen bytes; a line beyond the limit means the file is no level file
// (a disk image, a file of zeros), and holding it would cost memory without bound.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kReadSlack = 4 * 1024; // beside a chunk: the rest of a line or a block
constexpr std::size_t kLongestLine = kLongestLevelFileLine;

std::string line_too_long_text() {
    return "a line is longer than " + std::to_string(kLongestLine) + " bytes";
}

// Splits the file into lines. Normally a line ends at CR, and an LF right after that CR
// belongs to the same line end. A file whose LFs were to be turned into CR LF is read as if
// they had been: then every CR and every LF ends a line of its own.
//
// The bytes come either all at once (already in memory) or from a file, a chunk at a time,
// into a buffer that holds the line being split and the rest of its chunk: reading holds
// at most one line (up to kLongestLine) and one chunk, whatever the size of the file.
class LineReader {
  public:
    explicit LineReader(std::string_view bytes)
        : m_data(bytes.data()), m_size(bytes.size()), m_at_end(true) {}
    explicit LineReader(NativeReadFile& file) : m_file(&file) {}

    // Brings at least the first `count` bytes into the buffer, or all there are.
    std::string_view head(std::size_t count) {
        while (m_size < count && !m_at_end) {
            fill();
        }
        return {m_data, std::min(count, m_size)};
    }

    // What the buffer holds of the first line, without reading more.
    std::string_view first_line_so_far() {
        const std::string_view held(m_data, m_size);
        const std::size_t end = line_end(held, 0);
        return end == std::string_view::npos ? held : held.substr(0, end);
    }

    void set_lf_ends_lines(bool lf_ends_lines) { m_lf_ends_lines = lf_ends_lines; }

    std::optional<std::string_view> next() {
        if (m_pos >= m_size) {
            if (m_at_end) {
                return std::nullopt;
            }
            fill();
            if (m_pos >= m_size) {
                return std::nullopt;
            }
        }
        std::size_t end = line_end({m_data, m_size}, m_pos);
        // A line ends inside the buffer, and a CR that ends it is followed by the byte that
        // says whether an LF belongs to it; otherwise more of the file is needed first. Only
        // the line's own bytes count towards its limit: not the CR that waits for its LF.
        while (!m_at_end &&
               (end == std::string_view::npos || (end + 1 == m_size && !m_lf_ends_lines))) {
            if ((end == std::string_view::npos ? m_size : end) - m_pos > kLongestLine) {
                throw Rejection{next_line_number(), line_too_long_text()};
            }
            const std::size_t scanned = m_size - m_pos;
            fill();
            end = line_end({m_data, m_size}, m_pos + (end == std::string_view::npos ? scanned : 0));
        }
        // A file of more than two thousand million line ends would overflow the counter.
        m_line = next_line_number();
        const std::size_t stop = end == std::string_view::npos ? m_size : end;
        if (stop - m_pos > kLongestLine) {
            throw Rejection{m_line, line_too_long_text()};
        }
        const std::string_view line(m_data + m_pos, stop - m_pos);
        m_pos = end == std::string_view::npos ? m_size : end + 1;
        if (!m_lf_ends_lines && m_pos < m_size && m_data[m_pos] == '\n') {
            ++m_pos;
        }
        return line;
    }

    // The bytes after the last line taken, when lines end at CR alone: for a look ahead at
    // lines that can be taken faster than by next(). Empty otherwise.
    std::string_view ahead() const {
        return m_lf_ends_lines ? std::string_view()
                               : std::string_view(m_data + m_pos, m_size - m_pos);
    }

    // ahead(), reading more of the file first when it holds fewer than `wanted` bytes: for
    // a look ahead at a whole level block, which a chunk's end would otherwise cut.
    std::string_view ahead(std::size_t wanted) {
        if (!m_lf_ends_lines && m_size - m_pos < wanted && !m_at_end) {
            fill();
        }
        return ahead();
    }

    // Takes `lines` whole lines, `bytes` bytes with their line ends, found in ahead().
    void skip(std::size_t bytes, int lines) {
        m_pos += bytes;
        m_line = lines < std::numeric_limits<int>::max() - m_line ? m_line + lines
                                                                  : std::numeric_limits<int>::max();
    }

    int line_number() const { return m_line; }

  private:
    int next_line_number() const {
        return m_line < std::numeric_limits<int>::max() ? m_line + 1 : m_line;
    }

    // Where the line starting at `from` ends. The CR search is the reader's innermost loop:
    // find(char) runs as one memchr, where find_first_of would test each byte on its own.
    std::size_t line_end(std::string_view bytes, std::size_t from) const {
        if (!m_lf_ends_lines) {
            return bytes.find('\r', from);
        }
        for (std::size_t i = from; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                return i;
            }
        }
        return std::string_view::npos;
    }

    // Keeps the unread rest of the buffer, moved to its front, and appends the next chunk of
    // the file. The buffer holds a chunk and the rest of a line or a block beside it, and
    // grows only while one line is longer than that; it is never cleared, since every byte
    // of it is read into before it is looked at (clearing 64 KiB was most of the time of
    // reading a small file).
    void fill() {
        const std::size_t rest = m_size - m_pos;
        if (m_capacity < rest + kReadChunk) {
            const std::size_t capacity =
                std::max({rest + kReadChunk, 2 * m_capacity, kReadChunk + kReadSlack});
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
            if (rest > 0) {
                std::memcpy(bigger.get(), m_data + m_pos, rest);
            }
            m_buffer = std::move(bigger);
            m_capacity = capacity;
        } else if (m_pos > 0 && rest > 0) {
            std::memmove(m_buffer.get(), m_buffer.get() + m_pos, rest);
        }
        m_pos = 0;
        m_size = rest;
        const std::ptrdiff_t got = m_file->read(m_buffer.get() + rest, m_capacity - rest);
        if (got < 0) {
            throw Rejection{0, "cannot read the file: " + m_file->error()};
        }
        m_at_end = got == 0;
        m_size += static_cast<std::size_t>(got);
        m_data = m_buffer.get();
    }

    NativeReadFile* m_file = nullptr; // null when the bytes are all in memory
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    const char* m_data = nullptr;
    std::size_t m_size = 0; // the bytes in m_data
    std::size_t m_pos = 0;  // where the next line starts
    bool m_at_end = false;  // nothing more to read into the buffer
    bool m_lf_ends_lines = false;
    int m_line = 0;
};

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lower-cases into `out`, whose storage is reused from line to line.
std::string_view lower_into(std::string& out, std::string_view text) {
    out.assign(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` lower-cased starts with `key`, which is lower case.
bool starts_with_lower(std::string_view text, std::string_view key) {
    if (text.size() < key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (lower(text[i]) != key[i]) {
            return false;
        }
    }
    return true;
}

bool equals_lower(std::string_view text, std::string_view key) {
    return text.size() == key.size() && starts_with_lower(text, key);
}

bool is_comment(std::string_view line) {
    return !line.empty() && line.front() == '%';
}

// Keeps every level in a set, as read_level_file returns it.
class SetCollector final : public LevelSink {
  public:
    void begin(float version_x100, std::int16_t count) override {
        set.version_x100 = version_x100;
        set.levels.reserve(static_cast<std::size_t>(count));
    }
    void take(int, const Level& level) override { set.levels.push_back(level); }

    LevelSet set;
};

class Parser {
  public:
    Parser(LineReader& lines, ReaderPrompts& prompts, LevelSink& sink, ReadPath path)
        : m_lines(lines), m_prompts(prompts), m_sink(sink),
          m_takes_written(path == ReadPath::usual) {}

    // The version, once the file is read whole; the levels have gone to the sink.
    float parse() {
        read_first_line();
        read_header();
        find_first_level();
        read_levels();
        return m_version_x100;
    }

  private:
    [[noreturn]] void reject(std::string what) const {
        throw Rejection{m_lines.line_number(), std::move(what)};
    }

    std::optional<std::string_view> next_trimmed() {
        auto line = m_lines.next();
        if (!line) {
            return std::nullopt;
        }
        return trim_blanks(*line);
    }

    void read_first_line() {
        const auto first = next_trimmed();
        if (!first) {
            throw Rejection{0, "the file is empty"};
        }
        if (lower_into(m_lower, *first) != "[levels]") {
            reject("the first line is not [levels]");
        }
    }

    // The header's notices are summed up once they become a flood: a file of random bytes
    // would otherwise want a click for each of its lines.
    void read_header() {
        try {
            read_header_lines();
        } catch (const Rejection&) {
            sum_up_invalid_lines();
            throw;
        }
        sum_up_invalid_lines();
    }

    void report_invalid_line(std::string_view line) {
        if (++m_invalid_lines <= kInvalidLineNoticesShown) {
            m_prompts.show_message(kInvalidLinePrefix + std::string(line), "", "");
        }
    }

    void sum_up_invalid_lines() {
        if (m_invalid_lines > kInvalidLineNoticesShown) {
            m_prompts.show_message(
                invalid_lines_summary(m_invalid_lines - kInvalidLineNoticesShown), "", "");
        }
    }

    void read_header_lines() {
        m_version_x100 = 100.0f;
        for (;;) {
            const auto trimmed = next_trimmed();
            if (!trimmed) {
                reject("the file ends before its numberpresent= line");
            }
            const std::string_view line = lower_into(m_lower, *trimmed);
            if (line.empty() || is_comment(line)) {
                continue;
            }
            if (line.starts_with("version=")) {
                read_version(line.substr(8));
            } else if (line.starts_with("numberpresent=")) {
                read_count(line.substr(14));
                return;
            } else {
                report_invalid_line(line);
            }
        }
    }

    void read_version(std::string_view rest) {
        const double value = leading_value(rest);
        if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
            reject("the version does not fit single precision");
        }
        m_version_x100 = static_cast<float>(value);
    }

    void read_count(std::string_view rest) {
        const auto count = round_to_i16(leading_value(rest));
        if (!count) {
            reject("the level count does not fit 16 bits");
        }
        if (*count < 1 || *count > 1000) {
            m_prompts.show_message(kInvalidCountNotice, "", "");
        }
        if (*count < 1) {
            reject("the level count is below 1");
        }
        m_count = *count;
        m_sink.begin(m_version_x100, m_count);
    }

    void find_first_level() {
        for (;;) {
            const auto line = next_trimmed();
            if (!line) {
                reject("the file ends before level [1]");
            }
            if (*line == "[1]") {
                return;
            }
            if (!line->empty() && !is_comment(*line)) {
                reject("a line that is neither empty nor a comment stands before [1]");
            }
        }
    }

    // Each level is read into one that is then handed on; a level whose block the file ends
    // in keeps what was read of it, and the levels it does not reach stay fresh.
    void read_levels() {
        bool file_ended = false;
        for (int k = 1; k <= m_count; ++k) {
            if (file_ended) {
                m_level = Level{};
            } else {
                file_ended = !read_block(k, m_level);
            }
            m_sink.take(k, m_level);
        }
    }

    // Reads the block of level k into `level` up to its end; false when the file ended.
    // A block as the writer makes it sets every field; any other starts from a fresh level.
    bool read_block(int k, Level& level) {
        char header_text[16] = "[";
        char* const header_end = std::to_chars(header_text + 1, header_text + 15, k + 1).ptr;
        *header_end = ']';
        const std::string_view next_header(header_text,
                                           static_cast<std::size_t>(header_end + 1 - header_text));
        const bool last = k == m_count;
        if (m_takes_written && take_written_block(level, next_header, last)) {
            return true;
        }
        level = Level{};
        int row = 1;
        for (;;) {
            WrittenLine written = WrittenLine::none;
            if (m_takes_written) {
                row += take_digit_rows(level, row);
                written = take_written_line(level, next_header, last);
            }
            if (written == WrittenLine::block_end) {
                return true;
            }
            if (written == WrittenLine::taken) {
                continue;
            }
            const auto trimmed = next_trimmed();
            if (!trimmed) {
                return false;
            }
            // Keys and headers are matched without regard to case, and the values after a
            // key read the same in either case, so a block's lines need no lower-cased copy.
            const std::string_view view = *trimmed;
            if (!view.empty() && view.front() >= '0' && view.front() <= '9') {
                // A digit starts no comment, header or key: a grid row. Two lines in three.
                read_grid_row(level, view, row++);
                continue;
            }
            if (is_comment(view)) {
                continue;
            }
            if (view == next_header || (last && equals_lower(view, "[end]"))) {
                return true;
            }
            if (view.empty()) {
                continue;
            }
            // Every key starts with 's' or 'e'; anything else is a grid row.
            const char first = lower(view.front());
            if (first != 's' && first != 'e') {
                read_grid_row(level, view, row++);
            } else if (starts_with_lower(view, "startx=")) {
                level.start_x = to_i16(leading_value(view.substr(7)), "startx");
            } else if (starts_with_lower(view, "starty=")) {
                const auto value = single_number(view.substr(7));
                if (!value) {
                    reject("the starty= value is not one number");
                }
                level.start_y = to_i16(*value, "starty");
            } else if (const int chicken = chicken_key(view); chicken > 0) {
                const DeconvertResult pos = deconvert(view.substr(6));
                if (!pos.fits) {
                    reject("a chicken position does not fit 0..255");
                }
                // Field by field: copying the returned pair whole makes the compiler reload
                // it from two byte stores, a stall that showed in profiles.
                level.chickens[chicken - 1].x = pos.pos.x;
                level.chickens[chicken - 1].y = pos.pos.y;
            } else if (starts_with_lower(view, "elevator=")) {
                const auto column = round_to_u8(leading_value(view.substr(9)));
                if (!column) {
                    reject("the elevator does not fit 0..255");
                }
                level.elevator = *column;
            } else {
                read_grid_row(level, view, row++);
            }
        }
    }

    std::int16_t to_i16(double value, const char* key) const {
        const auto stored = round_to_i16(value);
        if (!stored) {
            reject(std::string("the ") + key + "= value does not fit -32768..32767");
        }
        return *stored;
    }

    // 1..8 for a line "swan1=" .. "swan8=", otherwise 0.
    static int chicken_key(std::string_view line) {
        if (line.size() >= 6 && starts_with_lower(line, "swan") && line[4] >= '1' &&
            line[4] <= '8' && line[5] == '=') {
            return line[4] - '0';
        }
        return 0;
    }

    // A digit stands for its value, anything else for an empty cell.
    static TileCode tile_of(char ch) {
        const auto digit = static_cast<unsigned char>(ch - '0');
        return digit <= kLargestCodeInFile ? digit : 0;
    }

    // Takes a whole level block when it is exactly as the writer makes it, in one go; it
    // reads the same through take_digit_rows and take_written_line below, which accept all
    // of it. A block the buffer does not hold whole is left to them.
    bool take_written_block(Level& level, std::string_view next_header, bool last) {
        const std::size_t taken =
            read_written_block(m_lines.ahead(kWrittenBlockBytesAtMost), next_header, last, level);
        if (taken == 0) {
            return false;
        }
        m_lines.skip(taken, kWrittenBlockLines);
        return true;
    }

    enum class WrittenLine { none, taken, block_end };

    // Takes the next line when it is one of the other lines of a block as the writer makes
    // them: empty, the next level's header (or "[End]" after the last level), or a key in
    // the writer's spelling with a plain value that fits its field and no blank at either
    // end, then CR LF. Such a line reads the same through the general path below; taking it
    // here skips the search for its end, its trimming and the matching of keys without
    // regard to case. Anything else (blanks, comments, other spellings, signs, values out of
    // range) is left to that path.
    WrittenLine take_written_line(Level& level, std::string_view next_header, bool last) {
        const std::string_view ahead = m_lines.ahead();
        constexpr std::size_t kLongestWritten = 24; // "Elevator=255", "Swan8=20,27"
        if (ahead.empty()) {
            return WrittenLine::none;
        }
        const void* cr =
            std::memchr(ahead.data(), '\r', std::min(ahead.size(), kLongestWritten + 1));
        if (cr == nullptr) {
            return WrittenLine::none;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(cr) - ahead.data());
        if (end + 1 >= ahead.size() || ahead[end + 1] != '\n') {
            return WrittenLine::none;
        }
        const std::string_view line = ahead.substr(0, end);
        WrittenLine taken = WrittenLine::taken;
        if (line == next_header || (last && line == "[End]")) {
            taken = WrittenLine::block_end;
        } else if (!line.empty() && (line.back() == ' ' || !take_written_key(level, line))) {
            // A blank at the end is trimmed off first, and the writer writes none: the
            // values are read from the trimmed line (a chicken's row from its last two
            // characters), so such a line is left to the general path.
            return WrittenLine::none;
        }
        m_lines.skip(end + 2, 1);
        return taken;
    }

    // A key line as the writer spells it, its value stored; false, storing nothing, for
    // anything else.
    static bool take_written_key(Level& level, std::string_view line) {
        if (line.starts_with("Elevator=")) {
            const auto value = plain_number(line.substr(9), 255);
            if (value) {
                level.elevator = static_cast<std::uint8_t>(*value);
            }
            return value.has_value();
        }
        if (line.starts_with("StartX=") || line.starts_with("StartY=")) {
            const auto value = plain_number(line.substr(7), 32767);
            if (value) {
                (line[5] == 'X' ? level.start_x : level.start_y) =
                    static_cast<std::int16_t>(*value);
            }
            return value.has_value();
        }
        if (line.size() > 6 && line.starts_with("Swan") && line[4] >= '1' && line[4] <= '8' &&
            line[5] == '=') {
            const DeconvertResult pos = deconvert(line.substr(6));
            if (pos.fits) {
                level.chickens[line[4] - '1'].x = pos.pos.x;
                level.chickens[line[4] - '1'].y = pos.pos.y;
            }
            return pos.fits;
        }
        return false;
    }

    // The value of one to five plain digits when it is at most `most`.
    static std::optional<int> plain_number(std::string_view text, int most) {
        if (text.empty() || text.size() > 5) {
            return std::nullopt;
        }
        int value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        return value <= most ? std::optional<int>(value) : std::nullopt;
    }

    // Takes the grid rows that follow as long as each is a row as the writer makes them,
    // stored from grid row `row` on and never past the last one; returns how many. Such rows
    // read the same through next() and read_grid_row; taking them here skips the search for
    // each line's end, its trimming and its cells one at a time, for two lines in three.
    int take_digit_rows(Level& level, int row) {
        const std::string_view ahead = m_lines.ahead();
        constexpr std::size_t kRowBytes = kColumns + 2;
        std::size_t used = 0;
        int taken = 0;
        while (row + taken <= kRows && ahead.size() - used >= kRowBytes &&
               read_digit_row(ahead.data() + used, level.grid[row + taken - 1])) {
            used += kRowBytes;
            ++taken;
        }
        m_lines.skip(used, taken);
        return taken;
    }

    // Reads the row at `text` into `cells` when it is kColumns digits, the first one that may
    // begin a row (may_begin_grid_row), and then CR LF; false, storing nothing, otherwise. Eight
    // bytes at a time: a byte is a digit when its upper half is 3 and its lower half is at most 9
    // (adding 6 to it then carries nothing into the upper half), and the lower half of a digit is
    // its value.
    static bool read_digit_row(const char* text, std::array<TileCode, kColumns>& cells) {
        static_assert(kColumns > 16 && kColumns <= 24);
        if (!may_begin_grid_row(text[0]) || text[kColumns] != '\r' || text[kColumns + 1] != '\n') {
            return false;
        }
        constexpr std::uint64_t kEachByte = 0x0101010101010101;
        constexpr std::size_t kAt[3] = {0, 8, kColumns - 8};
        std::uint64_t words[3];
        std::uint64_t upper_halves = 0;
        std::uint64_t carries = 0;
        for (int i = 0; i < 3; ++i) {
            std::memcpy(&words[i], text + kAt[i], sizeof words[i]);
            upper_halves |= (words[i] & (0xF0 * kEachByte)) ^ (0x30 * kEachByte);
            carries |= ((words[i] & (0x0F * kEachByte)) + 0x06 * kEachByte) & (0xF0 * kEachByte);
        }
        if ((upper_halves | carries) != 0) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            const std::uint64_t values = words[i] & (0x0F * kEachByte);
            std::memcpy(cells.data() + kAt[i], &values, sizeof values);
        }
        return true;
    }

    void read_grid_row(Level& level, std::string_view line, int row) const {
        if (!may_begin_grid_row(line.front())) {
            reject(std::string("grid row begins with ") + line.front());
        }
        if (row > kRows) {
            reject("a level has more than 27 grid rows");
        }
        auto& cells = level.grid[row - 1];
        if (line.size() >= kColumns) {
            // The usual full-length row, in a loop of fixed length the compiler vectorises.
            for (int c = 0; c < kColumns; ++c) {
                cells[c] = tile_of(line[c]);
            }
            return;
        }
        for (int c = 0; c < kColumns; ++c) {
            cells[c] = c < static_cast<int>(line.size()) ? tile_of(line[c]) : 0;
        }
    }

    LineReader& m_lines;
    ReaderPrompts& m_prompts;
    LevelSink& m_sink;
    const bool m_takes_written; // blocks and lines as the writer makes them taken in one go
    int m_invalid_lines = 0;    // header lines not understood, shown or summed up
    float m_version_x100 = 100.0f;
    std::int16_t m_count = 0;
    Level m_level; // the level being read
    std::string m_lower;
};

ReadOutcome rejected(ReaderPrompts& prompts, int line, const std::string& what) {
    ReadOutcome outcome;
    outcome.line = line;
    outcome.reason = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
    prompts.show_message(rejection_message(), kRejectionTitle, outcome.reason);
    return outcome;
}

} // namespace

std::string rejection_message() {
    return "Invalid Input File!\r\n"
           "The file has not been loaded.\r\n"
           "Note: the editor doesn't support levels with Chicken start direction yet.";
}

std::string invalid_lines_summary(int more) {
    return kInvalidLinesSummaryPrefix + std::to_string(more) + " more, not shown one by one.";
}

namespace {

// Whether a first line of which only `start` is known yet can still be "[levels]" with
// blanks around it, so that any other file is rejected without reading on.
bool may_be_levels_line(std::string_view start) {
    constexpr std::string_view key = "[levels]";
    std::size_t i = start.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return true;
    }
    for (const char expected : key) {
        if (i == start.size()) {
            return true;
        }
        if (lower(start[i++]) != expected) {
            return false;
        }
    }
    return start.find_first_not_of(' ', i) == std::string_view::npos;
}

ReadOutcome read_lines(LineReader& lines, ReaderPrompts& prompts, LevelSink& sink,
                       ReadPath path = ReadPath::usual) {
    try {
        const bool has_cr = lines.head(30).find('\r') != std::string_view::npos;
        if (!has_cr && !prompts.ask_yes_no(kCarriageReturnQuestion, kCarriageReturnTitle)) {
            return rejected(prompts, 0, "the file has no carriage returns and was not converted");
        }
        lines.set_lf_ends_lines(!has_cr);
        if (!may_be_levels_line(lines.first_line_so_far())) {
            return rejected(prompts, 1, "the first line is not [levels]");
        }
        Parser parser(lines, prompts, sink, path);
        ReadOutcome outcome;
        outcome.set.version_x100 = parser.parse();
        outcome.loaded = true;
        return outcome;
    } catch (const Rejection& rejection) {
        // A first line too long to hold is no "[levels]" line, whatever it holds.
        const bool first_line = rejection.line == 1 && rejection.what == line_too_long_text();
        return rejected(prompts, rejection.line,
                        first_line ? "the first line is not [levels]" : rejection.what);
    }
}

} // namespace

// Reads into a SetCollector and hands its set over with the outcome.
template <typename Read> ReadOutcome read_into_set(Read&& read) {
    SetCollector collector;
    ReadOutcome outcome = read(collector);
    if (outcome.loaded) {
        collector.set.version_x100 = outcome.set.version_x100;
        outcome.set = std::move(collector.set);
    }
    return outcome;
}

ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts) {
    return read_into_set([&](LevelSink& sink) { return read_level_bytes(bytes, prompts, sink); });
}

ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts, LevelSink& sink) {
    LineReader lines(bytes);
    return read_lines(lines, prompts, sink);
}

ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts, ReadPath path) {
    return read_into_set([&](LevelSink& sink) {
        LineReader lines(bytes);
        return read_lines(lines, prompts, sink, path);
    });
}

ReadOutcome read_level_file(const std::string& name, ReaderPrompts& prompts, ReadFiles files) {
    return read_into_set(
        [&](LevelSink& sink) { return read_level_file(name, prompts, sink, files); });
}

ReadOutcome read_level_file(const std::string& name, ReaderPrompts& prompts, LevelSink& sink,
                            ReadFiles files) {
    NativeReadFile file;
    const bool by_user = files == ReadFiles::named_by_user;
    const bool opened =
        by_user && name == kStandardInputName
            ? file.open_standard_input()
            : file.open(path_from_name(name),
                        by_user ? NativeReadFile::Pipes::read : NativeReadFile::Pipes::refused);
    if (!opened) {
        return rejected(prompts, 0, "cannot open the file: " + file.error());
    }
    LineReader lines(file);
    return read_lines(lines, prompts, sink);
}

} // namespace nestwright
