/*
 * Drives the command-line tool in-process and compares its exit code, standard output and standard
 * error with expected text for check, normalize, render, info, help and wrong usage, and more
 * briefly for diff and textconv. The tests first put small input files into a scratch folder under
 * relative names, then pass an argument list to run(), which hands back the three results
 * together. Most then list the folder as well, so that a stray temporary file or an unwanted
 * output makes them fail. Cases that differ only in their data are tables of structs fed to one
 * parameterized test body. What the reader says about a file is expected on standard error, and
 * the command's own report on standard output.
 */
#include "cli/commands.h"
#include "cli/diff.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "core/numbers.h"
#include "tests/cli/cli_run.h"
#include "tests/common/hostile_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/silent_prompts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

// Expected on standard error when the input holds no carriage return at all. An empty file counts
// as such, so EmptyFile below expects the question before its rejection.
const std::string kQuestionLine =
    "question: This file contains no carriage returns. It is a level file, isn't it?\n";

using nestwright::testing::CliResult;

// Leaves the render argument at its default, so a render command run through here goes to the
// separate drawing program.
CliResult run(const std::vector<std::string>& args) {
    return nestwright::testing::run_tool(args);
}

using InTemporaryFolder = nestwright::test_support::InScratchFolder;

class CliTest : public InTemporaryFolder, public ::testing::Test {};

// ---- check ----

struct CheckCase {
    // Becomes the last part of the test's name through the generator lambda, so it must be unique
    // in its table and hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::string out; // after "f.txt: "
    // The whole of standard error, compared exactly: an empty string means that nothing may be
    // printed there.
    std::string err;
    int code;
};
// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing case;
// without it the struct would be shown as a dump of its raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTest : public InTemporaryFolder, public ::testing::TestWithParam<CheckCase> {};

// Besides the messages, this holds check to being read-only: the input keeps its exact bytes, and
// no second file appears beside it.
TEST_P(CheckTest, PrintsOneLineAndTheReadersMessages) {
    const CheckCase& c = GetParam();
    write_file_bytes("f.txt", c.bytes);
    const CliResult result = run({"check", "f.txt"});
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, "f.txt: " + c.out + "\n");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(read_file_bytes("f.txt"), c.bytes);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"f.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckTest,
    ::testing::Values(
        CheckCase{"TwoLevels",
                  crlf_lines({"[levels]", "Version=101.5", "NumberPresent=2", "", "[1]",
                              "12345600000000000000", "[2]", "[End]"}),
                  "loaded, 2 levels, version 101.5", "", 0},
        CheckCase{"OneLevelWithoutVersion", crlf_lines({" [LEVELS] ", "NumberPresent=1", "[1]"}),
                  "loaded, 1 level, version 100", "", 0},
        // The notice carries the header line trimmed and in small letters, other bytes as
        // they stand in the file.
        CheckCase{"InvalidHeaderLines",
                  crlf_lines({"[levels]", "  Speed=5 ", "NumberPresent = 5",
                              "MIX\tCase=\x01\xc3\x89", "NumberPresent=1", "[1]"}),
                  "loaded, 1 level, version 100",
                  "notice: Invalid line: speed=5\n"
                  "notice: Invalid line: numberpresent = 5\n"
                  "notice: Invalid line: mix\tcase=\x01\xc3\x89\n",
                  0},
        CheckCase{"CountAbove1000", crlf_lines({"[levels]", "NumberPresent=1500", "[1]"}),
                  "loaded, 1500 levels, version 100", "notice: Invalid 'numberpresent' variable!\n",
                  0},
        CheckCase{"CountZero", crlf_lines({"[levels]", "NumberPresent=0", "[1]"}),
                  "rejected, line 2: the level count is below 1",
                  "notice: Invalid 'numberpresent' variable!\n"
                  "rejected: line 2: the level count is below 1\n",
                  1},
        CheckCase{
            "GridRowBeginsWith9",
            crlf_lines({"[levels]", "NumberPresent=1", "[1]", "0000", "98765432100000000000"}),
            "rejected, line 5: grid row begins with 9",
            "rejected: line 5: grid row begins with 9\n", 1},
        CheckCase{"LineFeedsOnlyAnsweredYes", "[levels]\nVersion=99\nNumberPresent=3\n[1]\n",
                  "loaded, 3 levels, version 99", kQuestionLine, 0},
        CheckCase{"EmptyFile", "", "rejected, the file is empty",
                  kQuestionLine + "rejected: the file is empty\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that once crashed or hung check: each is rejected with its reason, quickly.
struct HostileCheckCase {
    const char* name;
    // Makes "bad.txt"; returns why the case is skipped where the system cannot, or nothing.
    std::function<std::string()> make;
    // Used twice by the test: after "rejected, " on standard output and after "rejected: " on
    // standard error.
    std::string reason;
};
void PrintTo(const HostileCheckCase& c, std::ostream* os) {
    *os << c.name;
}

std::string link_to_dev_zero() {
#ifdef _WIN32
    return hostile::kNoDevZero;
#else
    // The device never ends and holds no line break. The expected reason names the device, so the
    // refusal must come from the kind of file behind the link and not from the limit on line
    // length.
    fs::create_symlink("/dev/zero", "bad.txt");
    return {};
#endif
}

class HostileCheckTest : public InTemporaryFolder,
                         public ::testing::TestWithParam<HostileCheckCase> {};

TEST_P(HostileCheckTest, PrintsTheReasonItIsRejected) {
    const HostileCheckCase& c = GetParam();
    // The file is made here, inside the test body, because only now is the test's own folder in
    // place. GTEST_SKIP returns from the body, so nothing after it runs for a case the system
    // cannot build.
    if (const std::string why = c.make(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const CliResult result = run({"check", "bad.txt"});
    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "bad.txt: rejected, " + c.reason + "\n");
    EXPECT_EQ(result.err, "rejected: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileCheckTest,
    ::testing::Values(HostileCheckCase{"sparse_64_GiB_after_the_first_line",
                                       [] {
                                           return hostile::make_sparse_file(
                                                      "bad.txt", "[levels]\r\n", hostile::k64GiB)
                                                      ? std::string()
                                                      : "this file system holds no sparse files";
                                       },
                                       "line 2: a line is longer than 1048576 bytes"},
                      HostileCheckCase{"link_to_dev_zero", link_to_dev_zero,
                                       "cannot open the file: it is a device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// The Windows form of the endless device: NUL, which every folder reaches by that name.
TEST_F(CliTest, CheckRefusesTheNullDevice) {
    const std::string reason = "cannot open the file: it is a device, not a regular file";
    const CliResult result = run({"check", "NUL"});
    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "NUL: rejected, " + reason + "\n");
    EXPECT_EQ(result.err, "rejected: " + reason + "\n");
}
#endif

// The missing file stands between two good ones to show that a rejection doesn't stop the run, yet
// still decides the exit code. The "--" ends the options; after it "-dash.txt" is taken as a file
// name although it begins with a dash.
TEST_F(CliTest, CheckReportsEveryFileInOrderAndFailsWhenAnyIsRejected) {
    const std::string good = crlf_lines({"[levels]", "NumberPresent=2", "[1]"});
    write_file_bytes("good.txt", good);
    write_file_bytes("-dash.txt", good);
    // The wording of this error differs between C libraries, so the expected text is asked of the
    // same system instead of being written out.
    const std::string missing_reason =
        "cannot open the file: " + std::generic_category().message(ENOENT);

    const CliResult result = run({"check", "good.txt", "missing.txt", "--", "-dash.txt"});

    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "good.txt: loaded, 2 levels, version 100\n"
                          "missing.txt: rejected, " +
                              missing_reason +
                              "\n"
                              "-dash.txt: loaded, 2 levels, version 100\n");
    EXPECT_EQ(result.err, "missing.txt: rejected: " + missing_reason + "\n");
    // Asking for missing.txt must not have created it.
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"good.txt", "-dash.txt"}));
}

// With several files, each of the reader's lines names the file it is about; with one, the
// line stands alone, as before.
TEST_F(CliTest, CheckOfSeveralFilesNamesTheFileOfEachQuestionNoticeAndRejection) {
    // One file for each kind of message: lf.txt brings the question, notice.txt a notice and
    // bad.txt a rejection. Each loads or fails by itself, so the order of the lines on standard
    // error is the order of the arguments.
    write_file_bytes("lf.txt", "[levels]\nNumberPresent=1\n[1]\n");
    write_file_bytes("notice.txt", crlf_lines({"[levels]", "Speed=5", "NumberPresent=1", "[1]"}));
    write_file_bytes("bad.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]", "9"}));
    const std::string question = kQuestionLine.substr(0, kQuestionLine.size() - 1);

    const CliResult several = run({"check", "lf.txt", "notice.txt", "bad.txt"});
    EXPECT_EQ(several.code, cli::kExitRejected);
    EXPECT_EQ(several.err, "lf.txt: " + question + "\n" +
                               "notice.txt: notice: Invalid line: speed=5\n"
                               "bad.txt: rejected: line 4: grid row begins with 9\n");

    // The same rejected file alone: its line must lose the "bad.txt: " prefix it had a moment ago.
    const CliResult one = run({"check", "bad.txt"});
    EXPECT_EQ(one.err, "rejected: line 4: grid row begins with 9\n");
}

#ifndef _WIN32
// A named pipe given on the command line is read, by check, info and diff alike: its writer
// comes after the tool has opened it, or has come and gone before the tool reads.
struct PipeCase {
    const char* name;
    std::vector<std::string> args; // "pipe.txt" is the pipe
    std::string out;               // how the output begins (info's table follows its header)
    int code;
};
void PrintTo(const PipeCase& c, std::ostream* os) {
    *os << c.name;
}

class NamedPipeTest : public InTemporaryFolder, public ::testing::TestWithParam<PipeCase> {};

// Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its own
// while the tool runs on this one. The steps after the run make sure that the thread can end even
// when the tool never opened the pipe.
TEST_P(NamedPipeTest, IsReadWhenItIsNamed) {
    const PipeCase& c = GetParam();
    const std::string bytes =
        crlf_lines({"[levels]", "Version=101", "NumberPresent=1", "[1]", "1"});
    // The other side of the diff case: the same bytes in a plain file, so diff reports equality
    // only if it got the pipe's content in full.
    write_file_bytes("same.txt", bytes);
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0) << std::generic_category().message(errno);
    // A tool that closed the pipe unread would otherwise end the test by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The writer waits in its open until the pipe has a reader.
    std::thread writer([&bytes] { std::ofstream("pipe.txt", std::ios::binary) << bytes; });
    const CliResult result = run(c.args);
    // A reader of the test's own lets a writer still waiting (the tool refused the pipe
    // before it came) write and end.
    const int release = ::open("pipe.txt", O_RDONLY | O_NONBLOCK);
    // The join must come before the close. If the test's reading end were closed first, a writer
    // still waiting in its open could be left without a reader, and the join would never return.
    // The reading end itself opens at once, because O_NONBLOCK doesn't wait for a writer.
    writer.join();
    ::close(release);
    // Only the beginning is compared. The diff case expects an empty string, which matches any
    // output, so there the exit code alone decides.
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(result.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NamedPipeTest,
    ::testing::Values(
        PipeCase{"check", {"check", "pipe.txt"}, "pipe.txt: loaded, 1 level, version 101\n", 0},
        PipeCase{"info", {"info", "pipe.txt"}, "version: 101\nlevels: 1\n", 0},
        PipeCase{"diff", {"diff", "same.txt", "pipe.txt"}, "", cli::kDiffEqual}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// ---- normalize ----

struct NormalizeCase {
    const char* name;
    std::string bytes;
    // False adds --no-convert to the arguments. The same value is given to SilentPrompts when the
    // expected result is worked out, so both readings treat a file without carriage returns alike.
    bool convert;
    std::string err;
    // Whether the reader accepts the input. It picks between the two halves of the test: the
    // output rewritten, or the old output left alone.
    bool loads;
};
void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalizeTest : public InTemporaryFolder, public ::testing::TestWithParam<NormalizeCase> {};

// The expected output isn't written out in the table. The same bytes go through read_level_bytes
// and level_file_text directly, and the command must produce exactly that text, so this test
// checks the command against the library and not the format itself.
TEST_P(NormalizeTest, WritesWhatSaveFileWritesOrNothing) {
    const NormalizeCase& c = GetParam();
    // Meant to be longer than what some cases write, so that an output overwritten in place
    // without being cut short would leave a visible tail.
    const std::string old_out = "an older, longer file that must go away entirely\r\n";
    // Stands for a file that happens to have a name a program might choose for its temporary
    // output. It must come through with its content unchanged.
    const std::string user_temp = "a file of the user's\n";
    write_file_bytes("in.txt", c.bytes);
    write_file_bytes("out.txt", old_out);
    write_file_bytes("temp.tmp", user_temp);

    std::vector<std::string> args = {"normalize", "in.txt", "out.txt"};
    if (!c.convert) {
        // Goes in at index 1, right after the command name, giving normalize --no-convert in.txt
        // out.txt. At the very front it would be read as the command, as the usage cases show.
        args.insert(args.begin() + 1, "--no-convert");
    }
    const CliResult result = run(args);

    EXPECT_EQ(result.err, c.err);
    if (c.loads) {
        SilentPrompts prompts(c.convert);
        const ReadOutcome expected = read_level_bytes(c.bytes, prompts);
        ASSERT_TRUE(expected.loaded);
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(read_file_bytes("out.txt"), level_file_text(expected.set));
        // The count and version come from the expected set, and the singular is used for exactly
        // one level, as in check's report.
        EXPECT_EQ(result.out, "out.txt: written, " + std::to_string(expected.set.level_count()) +
                                  (expected.set.level_count() == 1 ? " level" : " levels") +
                                  ", version " + number_text(expected.set.version_x100) + "\n");
    } else {
        EXPECT_EQ(result.code, cli::kExitRejected);
        // A rejected input must not cost the user the output that was there before: not truncated,
        // not replaced.
        EXPECT_EQ(read_file_bytes("out.txt"), old_out);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(read_file_bytes("in.txt"), c.bytes);
    EXPECT_EQ(read_file_bytes("temp.tmp"), user_temp);
    // These three names existed before the run, so any extra name is a leftover of the command's
    // own writing.
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"in.txt", "out.txt", "temp.tmp"}));
}

// Collects loose spellings in one file. Only "version = 1" is expected to draw a notice, because
// of the space before the equals sign, and VERSION=102 then sets the version. Mixed case,
// comments, padded values and a number followed by letters are expected to pass without a message.
const std::string kHandEdited = crlf_lines({
    "[Levels]",
    "% a comment before the version",
    "version = 1",
    "VERSION=102",
    "NumberPresent=2",
    "",
    "[1]",
    "  1111100000222220000033  ",
    "% rows may have comments between them",
    "4560",
    "elevator= 3.5 ",
    "SWAN1=5,7",
    "Swan8=12,27",
    "swan2=0",
    "StartX=12abc",
    "StartY= -40 ",
    "[2]",
    "0600000000000000006",
    "[END]",
    "this line is never read",
});

INSTANTIATE_TEST_SUITE_P(
    Files, NormalizeTest,
    ::testing::Values(
        NormalizeCase{"HandEdited", kHandEdited, true, "notice: Invalid line: version = 1\n", true},
        NormalizeCase{"HandEditedNoConvert", kHandEdited, false,
                      "notice: Invalid line: version = 1\n", true},
        NormalizeCase{"LineFeedsOnly", "[levels]\nversion=102\nNumberPresent=1\n[1]\n1234\n", true,
                      kQuestionLine, true},
        NormalizeCase{"CarriageReturnsOnly", "[levels]\rversion=102\rnumberpresent=2\r[1]\r3\r",
                      true, "", true},
        NormalizeCase{"LineFeedsOnlyNoConvert", "[levels]\nNumberPresent=1\n[1]\n", false,
                      kQuestionLine +
                          "rejected: the file has no carriage returns and was not converted\n",
                      false},
        NormalizeCase{"TwentyEighthRow", crlf_lines({"[levels]", "NumberPresent=1",
                                                     "[1]",      "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1",        "1",
                                                     "1"}),
                      true, "rejected: line 31: a level has more than 27 grid rows\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, NormalizeSaysWhenTheOutputIsNoFile) {
    write_file_bytes("in.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]"}));
    fs::create_directory("box");
    write_file_bytes("box/inside.txt", "inside");
    struct Case {
        std::string out;
        std::string reason;
    };
    // The same folder in three spellings: a trailing slash or dot must not get round the test for
    // a folder or change the reason. The message repeats the path as it was typed.
    std::vector<Case> cases{{"box", "It is a folder, not a regular file"},
                            {"box/", "It is a folder, not a regular file"},
                            {"box/.", "It is a folder, not a regular file"}};
#ifdef _WIN32
    // The null device, reached by this name in every folder: refused in the system's words.
    cases.push_back({"NUL", ""});
#else
    // As root, a copy of /dev/null, which was replaced by a plain file before.
    if (::mknod("null", S_IFCHR | 0666, makedev(1, 3)) == 0) {
        // The case is added only when the node could be made. Creating one takes privileges, and
        // an ordinary user's run prints a skip line for this case and goes on with the others.
        cases.push_back({"null", "It is a device, not a regular file"});
    } else {
        std::cout << "[  SKIPPED ] the device case: only root can make a device node\n";
    }
#endif
    // Taken after the folder and the possible device node are made, so it includes them; later
    // differences can come only from the commands.
    const std::set<std::string> before = folder_listing();
    for (const Case& c : cases) {
        const CliResult result = run({"normalize", "in.txt", c.out});
        EXPECT_EQ(result.code, cli::kExitRejected) << c.out;
        EXPECT_EQ(result.out, "");
        const std::string prefix = "error: cannot write " + c.out + ": ";
        // An empty reason marks a case whose wording is the system's, so only the fixed beginning
        // is compared. The size must exceed the prefix by more than 1, since the closing newline
        // alone already accounts for one byte.
        if (c.reason.empty()) {
            EXPECT_EQ(result.err.substr(0, prefix.size()), prefix) << result.err;
            EXPECT_GT(result.err.size(), prefix.size() + 1) << result.err;
        } else {
            EXPECT_EQ(result.err, prefix + c.reason + "\n");
        }
    }
    EXPECT_EQ(folder_listing(), before);
    EXPECT_EQ(read_file_bytes("box/inside.txt"), "inside");
    EXPECT_TRUE(fs::is_directory("box"));
#ifndef _WIN32
    // Passes when the node was never made. When it was, it must still be a character device and
    // not a plain file put in its place.
    EXPECT_TRUE(!fs::exists("null") || fs::is_character_file("null"));
#endif
}

// IN is copied into OUT as it is read; a rejected IN is still reported as such, whatever
// OUT is, and leaves no file behind, even when rejected after thousands of levels.
TEST_F(CliTest, NormalizeReportsARejectedInputBeforeAnyOutputProblem) {
    LevelSet set;
    new_level_set(set, 3000);
    std::string late_rejection = level_file_text(set);
    // "[3000]\r\n" is 8 bytes long: six for the bracketed number and two for the line end. Adding
    // 8 to its position puts the row "9" directly under the last level's header, so 2999 levels
    // have been read before the fault appears.
    late_rejection.insert(late_rejection.find("[3000]\r\n") + 8, "9\r\n");
    write_file_bytes("late.txt", late_rejection);
    write_file_bytes("early.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]", "8"}));
    fs::create_directory("box");
    struct Case {
        const char* in;
        const char* out;
    };
    const std::set<std::string> before = folder_listing();
    for (const Case& c : {Case{"late.txt", "out.txt"}, Case{"early.txt", "box"},
                          Case{"early.txt", "no-such-folder/out.txt"}}) {
        const CliResult result = run({"normalize", c.in, c.out});
        EXPECT_EQ(result.code, cli::kExitRejected) << c.in << " " << c.out;
        EXPECT_EQ(result.out, "");
        // For late.txt the line number is left out, since it depends on how many lines
        // level_file_text writes for each level. The check below compares only the end of the
        // message for that reason.
        const std::string reason = std::string(c.in) == "late.txt"
                                       ? "grid row begins with 9"
                                       : "line 4: grid row begins with 8";
        EXPECT_TRUE(result.err.ends_with(reason + "\n")) << result.err;
        // Output problems are reported with the prefix "error: ", so the word must be absent here
        // even for the two outputs that could not be written.
        EXPECT_EQ(result.err.find("error"), std::string::npos) << result.err;
        EXPECT_EQ(folder_listing(), before) << c.in << " " << c.out;
    }
}

TEST_F(CliTest, NormalizeReportsAnOutputThatCannotBeWritten) {
    write_file_bytes("in.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]"}));

    const CliResult result = run({"normalize", "in.txt", "no-such-folder/out.txt"});

    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "");
    const std::string prefix = "error: cannot write no-such-folder/out.txt: ";
    // Stops the test if the message is too short, because back() below is undefined on an empty
    // string and the system's reason has to follow the prefix.
    ASSERT_GT(result.err.size(), prefix.size() + 1);
    EXPECT_EQ(result.err.substr(0, prefix.size()), prefix);
    EXPECT_EQ(result.err.back(), '\n');
    // The first newline is also the last byte, so the report is exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"in.txt"});
}

// ---- render ----

// Drawing is done by the tool's drawing program, installed beside it; this test program has
// none beside it.
TEST_F(CliTest, RenderWithoutItsDrawingProgramSaysSoAndWritesNothing) {
    write_file_bytes("in.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]"}));

    const CliResult result = run({"render", "in.txt", "1", "out.png"});

    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "");
    const std::string prefix = "error: cannot run the drawing program ";
    EXPECT_EQ(result.err.substr(0, prefix.size()), prefix);
    EXPECT_NE(result.err.find("nestwright-cli-render"), std::string::npos) << result.err;
    // Exactly one line again, ended by its newline.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(folder_listing(), std::set<std::string>{"in.txt"});
}

// ---- info ----

TEST_F(CliTest, InfoPrintsTheSetAndOneRowPerLevel) {
    LevelSet set;
    set.version_x100 = 101.5f;
    new_level_set(set, 2);
    Level& level = set.level(1);
    // Every count differs from the others, so that a swapped column shows.
    level.grid[0] = {1, 1, 1, 2, 2, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6};
    // Fills the last of the 27 grid rows, so a count that stopped early would show. Its single 6
    // raises the solid column from 5 to 6; with row 0 that gives 3, 2, 1, 4, 5 and 6 for the
    // digits 1 to 6.
    level.grid[26] = {0, 7, 8, 9, 0, 6}; // 7..9 are no tool and counted nowhere
    for (int k = 0; k < 7; ++k) {
        // Gives the pairs (1, 20), (2, 19) and so on to (7, 14), with neither number zero, so
        // these seven count as placed. The eighth, set below, doesn't, and the table shows 7.
        level.chickens[k] = {static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(20 - k)};
    }
    level.chickens[7] = {3, 0}; // no row: not placed
    level.elevator = 19;
    // Start values outside the grid, one of them negative, must be printed as they are and not
    // clamped.
    level.start_x = -5;
    level.start_y = 300;
    write_file_bytes("set.txt", level_file_text(set));

    const CliResult result = run({"info", "set.txt"});

    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(
        result.out,
        "version: 101.5\n"
        "levels: 2\n"
        " level  walls ladders   eggs   seed hidden  solid chickens elevator startx starty\n"
        "     1      3       2      1      4      5      6        7       19     -5    300\n"
        "     2      0       0      0      0      0      0        0        0      0      0\n");
}

TEST_F(CliTest, InfoOfARejectedFilePrintsOnlyTheRejection) {
    write_file_bytes("bad.txt", crlf_lines({"", "[levels]"}));

    const CliResult result = run({"info", "bad.txt"});

    EXPECT_EQ(result.code, cli::kExitRejected);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rejected: line 1: the first line is not [levels]\n");
}

// ---- usage ----

struct UsageCase {
    // The arguments after the program's name, so an empty list means the tool was started with
    // nothing.
    std::vector<std::string> args;
    std::string problem;
};
// These cases have no name field, so a failure shows the command line that was tried.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "nestwright-cli";
    for (const std::string& arg : c.args) {
        *os << ' ' << arg;
    }
}

class UsageTest : public InTemporaryFolder, public ::testing::TestWithParam<UsageCase> {};

// in.txt is a valid level file, so a case that names it can fail only because of how the command
// was written, and nothing may be created on the way.
TEST_P(UsageTest, ExitsWith2AndTouchesNothing) {
    const UsageCase& c = GetParam();
    write_file_bytes("in.txt", crlf_lines({"[levels]", "NumberPresent=1", "[1]"}));

    const CliResult result = run(c.args);

    EXPECT_EQ(result.code, cli::kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "nestwright-cli: " + c.problem +
                              "\nTry 'nestwright-cli --help' for more information.\n");
    EXPECT_EQ(folder_listing(), std::set<std::string>{"in.txt"});
}

// The first argument is taken as the command even when it looks like an option, hence the unknown
// command '--no-convert'. Options belong to one command each: --no-convert is known to normalize
// but refused by info. No name generator is given, so GoogleTest numbers these cases.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTest,
    ::testing::Values(
        UsageCase{{}, "no command given"}, UsageCase{{"frob"}, "unknown command 'frob'"},
        UsageCase{{"--no-convert"}, "unknown command '--no-convert'"},
        UsageCase{{"check"}, "check needs at least one FILE"},
        UsageCase{{"check", "--fast", "in.txt"}, "unknown option '--fast' for check"},
        UsageCase{{"normalize", "in.txt"}, "normalize needs IN and OUT"},
        UsageCase{{"normalize", "in.txt", "out.txt", "more.txt"}, "normalize needs IN and OUT"},
        UsageCase{{"normalize", "--convert", "in.txt", "out.txt"},
                  "unknown option '--convert' for normalize"},
        UsageCase{{"info"}, "info needs exactly one FILE"},
        UsageCase{{"info", "in.txt", "in.txt"}, "info needs exactly one FILE"},
        UsageCase{{"info", "--no-convert", "in.txt"}, "unknown option '--no-convert' for info"}));

// Each row of the command table, beyond the cases above: its operand count and its options
// (render's are the drawing program's, render_lint_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, UsageTest,
    ::testing::Values(
        UsageCase{{"diff", "in.txt"}, "diff needs exactly two FILEs"},
        UsageCase{{"diff", "--fast", "in.txt", "in.txt"}, "unknown option '--fast' for diff"},
        UsageCase{{"textconv"}, "textconv needs exactly one FILE"},
        UsageCase{{"textconv", "--", "in.txt", "in.txt"}, "textconv needs exactly one FILE"},
        UsageCase{{"check", "--no-convert", "in.txt"}, "unknown option '--no-convert' for check"}));

TEST_F(CliTest, HelpGoesToStandardOutputAndDescribesEveryCommandAndLine) {
    const std::string help = cli::help_text();
    // Looks only for key phrases, so the help can be reworded around them.
    for (const char* part :
         {"check FILE...", "normalize [--no-convert] IN OUT", "info FILE",
          "notice: ", "question: ", "rejected: ", "FILE: loaded, COUNT levels, version VERSION"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    // "normalize --help" has no operands, yet must print the help and succeed instead of
    // complaining that IN and OUT are missing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"normalize", "--help"}}) {
        const CliResult result = run(args);
        EXPECT_EQ(result.code, cli::kExitOk) << args.front();
        EXPECT_EQ(result.out, help);
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
