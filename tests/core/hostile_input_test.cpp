// Files no level file reader should trust: larger than memory, endless, named pipes and
// devices, floods of invalid lines, and line ends that fall between two reads.
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/native_read.h"
#include "tests/common/hostile_files.h"
#include "tests/core/test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

const std::string kLongestLineText = "a line is longer than 1048576 bytes";

// Records every notice and the rejection's reason, and answers every question yes.
class RecordingPrompts final : public ReaderPrompts {
  public:
    bool ask_yes_no(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return true;
    }
    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override {
        if (title == kRejectionTitle) {
            rejections.push_back(detail);
        } else {
            notices.push_back(text);
        }
    }
    std::vector<std::string> questions;
    std::vector<std::string> notices;
    std::vector<std::string> rejections;
};

// One hostile file named "bad.txt", and the reason it is to be rejected with.
struct HostileCase {
    const char* name;
    std::function<void()> make; // in the working folder; may GTEST_SKIP
    std::string reason;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// The pipe of the running case, watched so that a reader waiting in open() cannot hang the
// test; released once the read is over.
std::unique_ptr<hostile::UnwrittenFifo> g_fifo;

void make_fifo(const fs::path& path) {
#ifdef _WIN32
    (void)path;
    GTEST_SKIP() << hostile::kNoFifoInFolders << " (see WindowsDevices)";
#else
    g_fifo = std::make_unique<hostile::UnwrittenFifo>(path);
    ASSERT_TRUE(g_fifo->made());
#endif
}

void link_to_dev_zero() {
#ifdef _WIN32
    GTEST_SKIP() << hostile::kNoDevZero << " (see WindowsDevices)";
#else
    fs::create_symlink("/dev/zero", "bad.txt");
#endif
}

void make_sparse(std::string_view head) {
    if (!hostile::make_sparse_file("bad.txt", head, hostile::k64GiB)) {
        GTEST_SKIP() << "this file system holds no sparse files";
    }
}

class HostileFile : public InTempFolder, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFile, IsRejectedWithItsReason) {
    const HostileCase& c = GetParam();
    c.make();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    RecordingPrompts prompts;
    const ReadOutcome outcome = read_level_file("bad.txt", prompts);
    if (g_fifo) {
        g_fifo->release();
        EXPECT_FALSE(g_fifo->rescued()) << "the reader waited for a writer";
        g_fifo.reset();
    }
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(prompts.rejections, std::vector<std::string>{c.reason});
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFile,
    ::testing::Values(
        // No CR in the first 30 bytes: asked, answered yes, then the first line is seen to be
        // "[levels]" and a NUL byte without reading the rest of the 64 GiB.
        HostileCase{"sparse_64_GiB_of_one_line", [] { make_sparse("[levels]"); },
                    "line 1: the first line is not [levels]"},
        // A first line of "[levels]", then 64 GiB of zeros: an endless second line.
        HostileCase{"sparse_64_GiB_after_the_first_line", [] { make_sparse("[levels]\r\n"); },
                    "line 2: " + kLongestLineText},
        // In the save's words for what is no regular file.
        HostileCase{"folder", [] { fs::create_directory("bad.txt"); },
                    "cannot open the file: it is a folder, not a regular file"},
        HostileCase{"link_to_dev_zero", link_to_dev_zero,
                    "cannot open the file: it is a device, not a regular file"},
        HostileCase{"fifo", [] { make_fifo("bad.txt"); },
                    "cannot open the file: it is a named pipe (FIFO), not a regular file"},
        HostileCase{"link_to_a_fifo",
                    [] {
                        make_fifo("pipe");
                        if (!::testing::Test::IsSkipped()) {
                            fs::create_symlink("pipe", "bad.txt");
                        }
                    },
                    "cannot open the file: it is a named pipe (FIFO), not a regular file"},
        HostileCase{"line_too_long_in_a_level_block",
                    [] {
                        write_file_bytes("bad.txt",
                                         crlf_lines({"[levels]", "NumberPresent=1", "[1]",
                                                     std::string(kLongestLevelFileLine + 1, '%')}));
                    },
                    "line 4: " + kLongestLineText}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// The Windows forms of the pipe and the endless device: a named pipe under \\.\pipe\ that
// nobody writes to, and NUL, the null device every folder reaches by that name. Both are
// refused at the open, which does not wait.
TEST(WindowsDevices, ANamedPipeAndTheNullDeviceAreRefused) {
    const hostile::UnwrittenPipe pipe;
    ASSERT_TRUE(pipe.made());
    for (const auto& [name, reason] :
         {std::pair{pipe.name(), "cannot open the file: it is a named pipe (FIFO), not a "
                                 "regular file"},
          std::pair{std::string("NUL"), "cannot open the file: it is a device, not a regular "
                                        "file"}}) {
        RecordingPrompts prompts;
        const ReadOutcome outcome = read_level_file(name, prompts);
        EXPECT_FALSE(outcome.loaded) << name;
        EXPECT_EQ(outcome.reason, reason) << name;
        EXPECT_EQ(prompts.rejections, std::vector<std::string>{reason}) << name;
    }
}
#endif

} // namespace

namespace {

// --- Line lengths ---------------------------------------------------------------------------

// A comment of `length` bytes in the header of a one-level file.
std::string file_with_comment_of(std::size_t length) {
    return crlf_lines(
        {"[levels]", "%" + std::string(length - 1, 'c'), "NumberPresent=1", "[1]", "1111"});
}

// A folder's listing takes files and links to files, hidden or not, whose names are wanted,
// and nothing else: no folder, link to a folder, link to nothing or named pipe, whatever it
// is called. A folder that cannot be read lists nothing.
class FolderListing : public InTempFolder {};

TEST_F(FolderListing, TakesFilesAndLinksToFilesAlone) {
    for (const char* name : {"a.txt", ".hidden.txt", "Upper.TXT", "notes.md"}) {
        write_file_bytes(name, "[levels]");
    }
    fs::create_directory("folder.txt");
    std::vector<std::string> expected{".hidden.txt", "Upper.TXT", "a.txt"};
#ifndef _WIN32 // links need a privilege on Windows, and its named pipes live elsewhere
    fs::create_symlink("a.txt", "link.txt");
    fs::create_symlink("folder.txt", "to_folder.txt");
    fs::create_symlink("nothing", "dangling.txt");
    const hostile::UnwrittenFifo fifo("pipe.txt");
    ASSERT_TRUE(fifo.made());
    expected.emplace_back("link.txt");
#endif
    const auto wanted = [](const fs::path::string_type& name) {
        return fs::path(name).extension() != ".md";
    };
    std::vector<std::string> listed;
    for (const fs::path& name : regular_files_in(".", wanted)) {
        listed.push_back(name.string());
    }
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(regular_files_in("missing", wanted).empty());
    EXPECT_TRUE(regular_files_in("a.txt", wanted).empty()) << "a file is no folder";
}

class LongLines : public InTempFolder {};

TEST_F(LongLines, TheLongestLineLoadsOneByteMoreRejectsInMemoryAndFromAFile) {
    for (const bool from_file : {false, true}) {
        for (const std::size_t length : {kLongestLevelFileLine, kLongestLevelFileLine + 1}) {
            const std::string bytes = file_with_comment_of(length);
            RecordingPrompts prompts;
            ReadOutcome outcome;
            if (from_file) {
                write_file_bytes("long.txt", bytes);
                outcome = read_level_file("long.txt", prompts);
            } else {
                outcome = read_level_bytes(bytes, prompts);
            }
            const bool fits = length == kLongestLevelFileLine;
            EXPECT_EQ(outcome.loaded, fits) << length << (from_file ? " from a file" : "");
            if (fits) {
                EXPECT_EQ(outcome.set.level(1).cell(1, 1), 1);
            } else {
                EXPECT_EQ(outcome.reason, "line 2: " + kLongestLineText);
            }
        }
    }
}

// The last line counts its own bytes, not its line end, which it may not have: a CR at the
// end of the file, which asks for one more read to see whether an LF follows, is no byte of
// the line.
TEST_F(LongLines, TheLongestLastLineLoadsWhateverItsLineEnd) {
    for (const bool from_file : {false, true}) {
        for (const char* line_end : {"", "\r", "\r\n"}) {
            for (const std::size_t length : {kLongestLevelFileLine, kLongestLevelFileLine + 1}) {
                const std::string bytes = crlf_lines({"[levels]", "NumberPresent=1", "[1]"}) + "1" +
                                          std::string(length - 1, '0') + line_end;
                RecordingPrompts prompts;
                ReadOutcome outcome;
                if (from_file) {
                    write_file_bytes("long.txt", bytes);
                    outcome = read_level_file("long.txt", prompts);
                } else {
                    outcome = read_level_bytes(bytes, prompts);
                }
                const std::string where = std::to_string(length) + " bytes, line end " +
                                          ::testing::PrintToString(std::string(line_end)) +
                                          (from_file ? ", from a file" : ", in memory");
                if (length == kLongestLevelFileLine) {
                    ASSERT_TRUE(outcome.loaded) << where << ": " << outcome.reason;
                    EXPECT_EQ(outcome.set.level(1).cell(1, 1), 1) << where;
                } else {
                    EXPECT_EQ(outcome.reason, "line 4: " + kLongestLineText) << where;
                }
            }
        }
    }
}

// --- Reading in pieces ----------------------------------------------------------------------

// The reader takes a file 64 KiB at a time. Files whose line ends fall at every offset around
// those boundaries (a header comment of growing length shifts them) read exactly as the
// same bytes in memory, with each form of line end.
class PieceBoundaries : public InTempFolder {};

TEST_F(PieceBoundaries, AFileReadsLikeItsBytesInMemory) {
    std::mt19937 rng(5);
    const std::string written = level_file_text(random_set(rng, 250)); // about 190 KB
    const std::size_t boundary = 64 * 1024;
    const std::function<std::string(const std::string&)> forms[] = {
        [](const std::string& text) { return text; },
        [](const std::string& text) { return replace_all(text, "\r\n", "\r"); },
        [](const std::string& text) { return replace_all(text, "\r\n", "\n"); },
    };
    int cr_last_in_a_piece = 0;
    for (const auto& form : forms) {
        for (std::size_t pad = 1; pad <= 48; ++pad) {
            const std::string bytes = form(replace_all(
                written, "[levels]\r\n", "[levels]\r\n%" + std::string(pad, 'p') + "\r\n"));
            ASSERT_GT(bytes.size(), 2 * boundary);
            cr_last_in_a_piece += bytes[boundary - 1] == '\r' ? 1 : 0;
            write_file_bytes("pieces.txt", bytes);
            RecordingPrompts from_file;
            const ReadOutcome read = read_level_file("pieces.txt", from_file);
            RecordingPrompts in_memory;
            const ReadOutcome expected = read_level_bytes(bytes, in_memory);
            ASSERT_TRUE(expected.loaded) << expected.reason;
            ASSERT_TRUE(read.loaded) << "pad " << pad << ": " << read.reason;
            ASSERT_EQ(first_difference(expected.set, read.set), "") << "pad " << pad;
            EXPECT_EQ(from_file.questions, in_memory.questions);
            EXPECT_EQ(from_file.notices, in_memory.notices);
        }
    }
    EXPECT_GT(cr_last_in_a_piece, 0) << "no CR fell on the last byte of a piece";
}

// --- A flood of notices ---------------------------------------------------------------------

std::vector<std::string> invalid_line_notices(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), "Invalid line: junk");
}

TEST(NoticeFlood, TenNoticesThenOneSumsUpTheRest) {
    struct Case {
        const char* name;
        int invalid_lines;
        bool with_count;
        std::vector<std::string> notices;
    };
    std::vector<std::string> ten_and_two = invalid_line_notices(10);
    ten_and_two.push_back("Invalid lines: 2 more, not shown one by one.");
    std::vector<std::string> ten_and_the_rest = invalid_line_notices(10);
    ten_and_the_rest.push_back("Invalid lines: 99990 more, not shown one by one.");
    const Case cases[] = {
        {"ten_each_shown", 10, true, invalid_line_notices(10)},
        {"twelve_then_the_count", 12, true, ten_and_two},
        {"a_hundred_thousand_and_no_count", 100000, false, ten_and_the_rest},
    };
    for (const Case& c : cases) {
        std::string bytes = "[levels]\r\n";
        for (int line = 0; line < c.invalid_lines; ++line) {
            bytes += "Junk\r\n";
        }
        if (c.with_count) {
            bytes += crlf_lines({"NumberPresent=1", "[1]"});
        }
        RecordingPrompts prompts;
        const ReadOutcome outcome = read_level_bytes(bytes, prompts);
        EXPECT_EQ(outcome.loaded, c.with_count) << c.name;
        EXPECT_EQ(prompts.notices, c.notices) << c.name;
        if (!c.with_count) {
            EXPECT_EQ(outcome.reason, "line 100001: the file ends before its numberpresent= line");
        }
    }
}

} // namespace
