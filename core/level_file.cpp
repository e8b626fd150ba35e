#include "core/level_file.h"

#include "core/file_names.h"
#include "core/level_file_reader.h"
#include "core/native_write.h"
#include "core/numbers.h"
#include "core/written_block.h"

#include <charconv>
#include <cstring>

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace nestwright {

namespace {

constexpr std::string_view kEol = "\r\n";

void append_line(std::string& out, std::string_view line) {
    out += line;
    out += kEol;
}

void append_header(std::string& out, float version_x100, std::int16_t count, bool temporary) {
    append_line(out, "[levels]");
    append_line(out, "Version=" + number_text(version_x100));
    append_line(out, "NumberPresent=" + number_text(static_cast<int>(count)));
    append_line(out, "");
    if (temporary) {
        append_line(out, "% Temporary level file");
    }
    append_line(out, "% Created with Varno's level editor");
}

// The most bytes one level block takes: 36 lines of at most 17 characters and 27 grid rows,
// each with its CR LF.
constexpr std::size_t kBlockBytesAtMost = 36 * 19 + 27 * 22;

// A key or other text known when compiling, without its terminating zero.
template <std::size_t N> char* put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// The decimal text number_text gives a whole number, without its temporary string.
// Nearly every number in a level file lies in 0..999 with a length that varies at random
// from line to line; those are written without a branch on their length, which the
// processor would mispredict. Up to three bytes are stored whatever the length: the buffer
// always has room past the block.
char* put_number(char* out, int value) {
    if (value < 0 || value >= 1000) {
        return std::to_chars(out, out + 12, value).ptr;
    }
    const char hundreds = static_cast<char>('0' + value / 100);
    const char tens = static_cast<char>('0' + value / 10 % 10);
    const char ones = static_cast<char>('0' + value % 10);
    const int length = 1 + (value >= 10) + (value >= 100);
    out[0] = length == 3 ? hundreds : length == 2 ? tens : ones;
    out[1] = length == 3 ? tens : ones;
    out[2] = ones;
    return out + length;
}

// Two digits at least: "05" for 5.
char* put_two_digits(char* out, std::uint8_t value) {
    if (value >= 100) {
        return put_number(out, value);
    }
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

char* put_eol(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// convertit's text, written in place.
char* put_position(char* out, const ChickenPos& chicken) {
    if (chicken.x == 0) {
        *out = '0';
        return out + 1;
    }
    out = put_two_digits(out, chicken.x);
    *out++ = ',';
    return put_two_digits(out, chicken.y);
}

// Writes the block of one level at `out`, which has room for kBlockBytesAtMost bytes, and
// returns its end. Blocks are most of a file, so they are written straight into the buffer.
char* put_block(char* out, const Level& level, int number) {
    out = put_eol(out);
    *out++ = '[';
    out = put_number(out, number);
    *out++ = ']';
    out = put_eol(out);
    out = put_written_grid(out, level.grid);
    out = put_eol(out);
    out = put(out, "Elevator=");
    out = put_eol(put_number(out, level.elevator));
    for (int k = 0; k < kChickens; ++k) {
        out = put(out, "Swan1=");
        out[-2] = static_cast<char>('1' + k);
        out = put_eol(put_position(out, level.chickens[k]));
    }
    out = put(out, "StartX=");
    out = put_eol(put_number(out, level.start_x));
    out = put(out, "StartY=");
    return put_eol(put_number(out, level.start_y));
}

void append_block(std::string& out, const Level& level, int number) {
    const std::size_t used = out.size();
    out.resize(used + kBlockBytesAtMost);
    char* end = put_block(out.data() + used, level, number);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_end(std::string& out) {
    append_line(out, "");
    append_line(out, "[End]");
}

std::string system_reason(const std::error_code& code) {
    return code ? code.message() : std::string("unknown error");
}

} // namespace

std::string convertit(std::uint8_t x, std::uint8_t y) {
    char text[16];
    return std::string(text, put_position(text, {x, y}));
}

DeconvertResult deconvert(std::string_view text) {
    // The two forms convertit writes, eight in every level of a file, read directly: the
    // rules below give them the same result.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() == 5 && digit(text[0]) && digit(text[1]) && text[2] == ',' && digit(text[3]) &&
        digit(text[4])) {
        const auto x = static_cast<std::uint8_t>((text[0] - '0') * 10 + (text[1] - '0'));
        if (x == 0) {
            return {};
        }
        return {{x, static_cast<std::uint8_t>((text[3] - '0') * 10 + (text[4] - '0'))}, true};
    }
    if (text == "0") {
        return {};
    }
    const auto x = round_to_u8(leading_value(text));
    if (!x) {
        return {{}, false};
    }
    if (*x == 0) {
        return {};
    }
    const std::string_view last_two = text.size() >= 2 ? text.substr(text.size() - 2) : text;
    auto y = round_to_i16(leading_value(last_two));
    if (y && *y == 0 && !text.empty()) {
        y = round_to_i16(leading_value(text.substr(text.size() - 1)));
    }
    if (!y || *y < 0) {
        return {{}, false};
    }
    return {{*x, static_cast<std::uint8_t>(*y)}, true};
}

std::string level_file_text(const LevelSet& set) {
    std::string out;
    out.reserve(128 + set.levels.size() * 760 + kBlockBytesAtMost);
    append_header(out, set.version_x100, set.level_count(), false);
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        append_block(out, set.levels[i], static_cast<int>(i + 1));
    }
    append_end(out);
    return out;
}

std::string test_file_text(const LevelSet& set, std::int16_t level) {
    std::string out;
    out.reserve(1024);
    append_header(out, set.version_x100, 1, true);
    append_block(out, set.level(level), 1);
    append_end(out);
    return out;
}

namespace {

WriteResult failure(const std::error_code& error) {
    return {false, system_reason(error)};
}

// Why an entry that is no regular file is not replaced by a level file.
std::string not_a_regular_file_reason(native::EntryKind kind) {
    switch (kind) {
    case native::EntryKind::folder:
        return "It is a folder, not a regular file";
    case native::EntryKind::device:
        return "It is a device, not a regular file";
    case native::EntryKind::fifo:
        return "It is a named pipe (FIFO), not a regular file";
    case native::EntryKind::socket:
        return "It is a socket, not a regular file";
    default:
        return "It is not a regular file";
    }
}

// A file without any write permission is marked read-only by its owner (on Windows, by its
// read-only attribute): that is the user's protection, so it is not replaced, whoever saves.
bool marked_read_only(const native::Entry& entry) {
    return entry.kind == native::EntryKind::regular && (entry.permission_bits & 0222) == 0;
}

// The folder a file named `file` lies in, as the messages name it: its whole path.
std::string folder_text(const std::filesystem::path& file) {
    std::error_code ignored;
    const std::filesystem::path folder =
        std::filesystem::absolute(file, ignored).lexically_normal().parent_path();
    return name_from_path(folder.empty() ? file.parent_path() : folder);
}

// Why a file that may be written is not replaced: a safe save makes the new file beside it
// first, and writing the old one over in place could leave it half old, half new.
std::string folder_refusal(const std::filesystem::path& file) {
    return "The folder " + folder_text(file) +
           " does not let a new file be made in it, so the file cannot be replaced safely";
}

// The file a save of `path` replaces (the end of a chain of links) and what is there now;
// a failure when that is something a level file may not replace.
WriteResult find_replaced_file(const std::string& path, std::filesystem::path& target,
                               native::Entry& replaced) {
    if (const std::error_code error = native::resolve_links(path_from_name(path), target)) {
        return failure(error);
    }
    if (const std::error_code error = native::inspect(target, replaced)) {
        return failure(error);
    }
    if (replaced.kind != native::EntryKind::missing &&
        replaced.kind != native::EntryKind::regular) {
        return {false, not_a_regular_file_reason(replaced.kind)};
    }
    return {};
}

// Why the saving user may not replace the file `target`, as find_replaced_file found it:
// a file marked read-only (whoever saves), one this user may not write (the rename that
// puts a new file in its place would need only the folder's permission, and would make the
// user its owner), or one whose folder takes no new file. A missing file is the folder's to
// refuse, when the save makes it.
WriteResult write_refusal(const std::filesystem::path& target, const native::Entry& replaced) {
    if (replaced.kind != native::EntryKind::regular) {
        return {};
    }
    if (marked_read_only(replaced)) {
        return failure(std::make_error_code(std::errc::permission_denied));
    }
    if (const std::error_code error = native::may_write(target)) {
        return failure(error);
    }
    if (native::may_make_files_in(target.parent_path()) == std::errc::permission_denied) {
        return {false, folder_refusal(target)};
    }
    return {};
}

// Why no temporary file could be made for a save of `target`.
WriteResult creation_failure(const std::error_code& error, const std::filesystem::path& target,
                             const native::Entry& replaced) {
    // The folder's permissions said yes, and yet it takes no new file (a security module, an
    // access list the permission test does not see).
    if (error == std::errc::permission_denied && replaced.kind == native::EntryKind::regular) {
        return {false, folder_refusal(target)};
    }
    return failure(error);
}

// The temporary file of one save: removed again unless it has been put in place or is kept.
class Temporary {
  public:
    explicit Temporary(native::NewFile file) : m_file(std::move(file)) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!m_done && !m_file.path().empty()) {
            (void)m_file.remove();
        }
    }
    native::NewFile& file() { return m_file; }
    std::error_code put_in_place_of(const std::filesystem::path& name) {
        std::error_code error = m_file.put_in_place_of(name);
        m_done = !error;
        return error;
    }
    // Leaves the file where it is, under its present name, when the object goes.
    void keep() { m_done = true; }

  private:
    native::NewFile m_file;
    bool m_done = false;
};

// The name under which the new bytes of a file of several names wait while they are copied
// into it: ".nestwright-", the twelve letters of the temporary file, ".new", which no later
// save removes.
std::filesystem::path kept_name(const std::filesystem::path& temporary) {
    std::filesystem::path name = temporary;
    return name.replace_extension(".new");
}

// Copies the bytes of `from` into `into` from its start.
std::error_code copy_bytes(native::NewFile& from, native::RewrittenFile& into) {
    constexpr std::size_t kPieceBytes = 256 * 1024;
    const std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    for (std::uint64_t offset = 0; offset < from.size();) {
        std::size_t read = 0;
        if (const std::error_code error = from.read_at(offset, piece.get(), kPieceBytes, read)) {
            return error;
        }
        if (read == 0) {
            return std::make_error_code(std::errc::io_error); // shorter than written
        }
        if (const std::error_code error = into.write_at(offset, piece.get(), read)) {
            return error;
        }
        offset += read;
    }
    return {};
}

// Writes the bytes of the temporary file, once they are on the disk, into the file `name` of
// several names (hard links) in place, so that every name keeps the file and sees the new
// bytes. The whole new file stays beside it until the file itself is flushed: at any moment
// the old file or the whole new one is on the disk, under the file's name or beside it. The
// room the new bytes need is set aside before the first one is written, and a stop signal
// waits until the copy is done. A failure before the file is touched leaves it as it was;
// one after (which only a failing disk gives) keeps the new file beside it and says where.
WriteResult rewrite_in_place(Temporary& temporary, const native::Folder& folder,
                             const std::filesystem::path& name, const native::Entry& replaced) {
    const native::StopSignalsHeld held;
    native::NewFile& beside = temporary.file();
    std::error_code error;
    if ((error = beside.flush_to_disk()) ||
        (error = beside.rename_to_kept(kept_name(beside.name())))) {
        return failure(error);
    }
    native::RewrittenFile file = native::RewrittenFile::open(folder, name, replaced, error);
    if (error || (error = file.reserve(beside.size()))) {
        return failure(error);
    }
    if ((error = copy_bytes(beside, file)) || (error = file.truncate(beside.size())) ||
        (error = file.flush_to_disk()) || (error = file.close())) {
        temporary.keep();
        return {false, system_reason(error) +
                           "; the file is only partly rewritten, and its new "
                           "content is whole in " +
                           name_from_path(beside.path())};
    }
    (void)beside.remove();
    temporary.keep();
    folder.flush_to_disk();
    return {};
}

// Puts the temporary file, whose bytes are written, in place of the file `name`: with the
// old file's access and attributes, on the disk before the rename.
WriteResult replace_by(Temporary& temporary, const native::Folder& folder,
                       const std::filesystem::path& name, const std::filesystem::path& target,
                       const native::Entry& replaced) {
    native::NewFile& file = temporary.file();
    std::error_code error;
    if ((error = file.take_access_of(replaced)) || (error = file.take_attributes_of(target)) ||
        (error = file.flush_to_disk()) || (error = file.close()) ||
        (error = temporary.put_in_place_of(name))) {
        return failure(error);
    }
    folder.flush_to_disk();
    return {};
}

// Writes through `write_bytes(native::NewFile&)`, which returns the first error, to a new
// temporary file beside the file `path` names, and puts it in place of that file only once
// every byte is on the disk. A link is followed to the file it names, which is replaced
// and the link kept; anything but a regular file is left alone, and so is a file the user
// may not write. A file of several names is rewritten in place from the temporary file, so
// that it keeps them. On any failure the temporary file is gone again and the target is as
// it was. The save's names are taken in the folder opened once, so that no path is longer
// than the target's.
template <typename WriteBytes>
WriteResult write_replacing(const std::string& path, WriteBytes&& write_bytes) {
    // The system ends a name at a NUL: the bytes would go to the name before it.
    if (path.find('\0') != std::string::npos) {
        return failure(std::make_error_code(std::errc::invalid_argument));
    }
    std::filesystem::path target;
    native::Entry replaced;
    if (const WriteResult refused = find_replaced_file(path, target, replaced); !refused) {
        return refused;
    }
    if (const WriteResult refused = write_refusal(target, replaced); !refused) {
        return refused;
    }
    std::error_code error;
    const native::Folder folder = native::Folder::open(target.parent_path(), error);
    if (error) {
        return failure(error);
    }
    folder.remove_abandoned_temporaries();
    Temporary temporary(native::create_temporary_in(folder, native::random_temporary_name, error));
    if (error) {
        return creation_failure(error, target, replaced);
    }
    native::NewFile& file = temporary.file();
    if ((error = write_bytes(file))) {
        return failure(error);
    }
    if (replaced.kind == native::EntryKind::regular && replaced.links > 1) {
        return rewrite_in_place(temporary, folder, target.filename(), replaced);
    }
    return replace_by(temporary, folder, target.filename(), target, replaced);
}

// The text of a set, written to `file` in pieces of about 64 KiB as its levels come: one
// piece stays in the processor's cache, where the text of a large set (up to 28 MB) made
// whole would not. A process that has just started pays a page fault for every 4 KiB of
// the piece when it is first written; with pieces of 256 KiB that made its first save of
// 1000 levels about a quarter dearer, while the twelve writes of 64 KiB instead of three
// larger ones cost no more than the measurements vary. The piece is left uninitialised:
// every byte of it is written before it is used. After a failed write nothing more is
// written, and finish() returns that first error.
class BlockWriter final : public LevelSink {
  public:
    explicit BlockWriter(native::NewFile& file)
        : m_file(file), m_piece(new char[kPieceBytes + kBlockBytesAtMost]), m_end(m_piece.get()) {}

    void begin(float version_x100, std::int16_t count) override {
        std::string header;
        append_header(header, version_x100, count, false);
        append(header);
    }

    void take(int number, const Level& level) override {
        m_end = put_block(m_end, level, number);
        if (static_cast<std::size_t>(m_end - m_piece.get()) >= kPieceBytes) {
            write_piece();
        }
    }

    std::error_code finish() {
        std::string tail;
        append_end(tail);
        append(tail);
        write_piece();
        return m_error;
    }

  private:
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    void append(const std::string& text) {
        m_end = static_cast<char*>(std::memcpy(m_end, text.data(), text.size())) + text.size();
    }

    void write_piece() {
        if (!m_error) {
            m_error = m_file.write(m_piece.get(), static_cast<std::size_t>(m_end - m_piece.get()));
        }
        m_end = m_piece.get();
    }

    native::NewFile& m_file;
    const std::unique_ptr<char[]> m_piece;
    char* m_end;
    std::error_code m_error;
};

std::error_code write_level_file_text(native::NewFile& file, const LevelSet& set) {
    BlockWriter writer(file);
    writer.begin(set.version_x100, set.level_count());
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        writer.take(static_cast<int>(i + 1), set.levels[i]);
    }
    return writer.finish();
}

} // namespace

std::string replace_refusal(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        return system_reason(std::make_error_code(std::errc::invalid_argument));
    }
    std::filesystem::path target;
    native::Entry replaced;
    if (const WriteResult refused = find_replaced_file(name, target, replaced); !refused) {
        return refused.error;
    }
    return write_refusal(target, replaced).error;
}

WriteResult write_file_replacing(const std::string& path, std::string_view bytes) {
    return write_replacing(
        path, [bytes](native::NewFile& file) { return file.write(bytes.data(), bytes.size()); });
}

WriteResult write_level_file(const std::string& name, const LevelSet& set) {
    return write_replacing(
        name, [&set](native::NewFile& file) { return write_level_file_text(file, set); });
}

WriteResult write_level_file_from(const std::string& name,
                                  const std::function<bool(LevelSink&)>& produce) {
    return write_replacing(name, [&produce](native::NewFile& file) {
        BlockWriter writer(file);
        if (!produce(writer)) {
            return std::make_error_code(std::errc::operation_canceled);
        }
        return writer.finish();
    });
}

WriteResult write_test_file(const LevelSet& set, std::int16_t level) {
    return write_file_replacing(kTestFileName, test_file_text(set, level));
}

} // namespace nestwright
