// Saves of the command-line tool as processes of their own: two at once onto one file, and
// one killed while it writes. Whatever happens, the target holds one whole level file.
#include "core/level_file.h"
#include "tests/common/printed_lines.h"
#include "tests/core/test_support.h"
#include "tests/support/stop_signals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

using namespace nestwright;
using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

// The names of the temporary files of saves, and nothing else: ".nestwright-", twelve
// letters and digits, ".tmp".
bool is_temporary_name(const std::string& name) {
    const std::string_view prefix = ".nestwright-";
    const std::string_view suffix = ".tmp";
    if (name.size() != prefix.size() + 12 + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

#ifdef _WIN32
// Whether this test runs under wine rather than on Windows itself: wine's ntdll says its
// version.
bool under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A name wine's ReplaceFileW gives the replaced file while it swaps the two ("rf", up to four
// hex digits, ".tmp"). Wine leaves it behind when another save holds the file at that moment;
// Windows' own ReplaceFileW makes no such file, and the save cannot know its name.
bool is_wine_replace_leftover(const std::string& name) {
    if (!under_wine() || name.size() < 7 || name.size() > 10 || !name.starts_with("rf") ||
        !name.ends_with(".tmp")) {
        return false;
    }
    return std::all_of(name.begin() + 2, name.end() - 4,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}
#endif

class SavingProcesses : public InTempFolder {
  protected:
    // Starts `nestwright-cli normalize IN OUT` in the test's folder.
    static std::unique_ptr<QProcess> start_normalize(const std::string& in,
                                                     const std::string& out) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(QString::fromStdString(fs::current_path().string()));
        process->start(
            QStringLiteral(NESTWRIGHT_CLI),
            {QStringLiteral("normalize"), QString::fromStdString(in), QString::fromStdString(out)});
        EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
        return process;
    }
    // A level file as the tool writes it, so that normalizing it gives it back unchanged.
    static std::string level_file(unsigned seed, int levels) {
        std::mt19937 rng(seed);
        LevelSet set = random_set(rng, levels);
        set.version_x100 = 102.0f;
        return level_file_text(set);
    }
    static std::set<std::string> temporaries() {
        std::set<std::string> found;
        for (const std::string& name : folder_listing()) {
            if (is_temporary_name(name)) {
                found.insert(name);
            }
        }
        return found;
    }
};

TEST_F(SavingProcesses, SavesOfOneTargetAtOnceEachPutTheirWholeFileInPlace) {
    // Four at a time, so that they meet at every step of a save; small sets, so that they
    // start close together.
    std::vector<std::string> sets;
    std::set<std::string> inputs;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        sets.push_back(level_file(seed, 300));
        inputs.insert("in" + std::to_string(seed) + ".txt");
        write_file_bytes("in" + std::to_string(seed) + ".txt", sets.back());
    }
    std::set<std::string> expected_listing = inputs;
    expected_listing.insert("out.txt");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<QProcess>> saves;
        for (const std::string& in : inputs) {
            saves.push_back(start_normalize(in, "out.txt"));
        }
        int put_in_place = 0;
        for (const auto& save : saves) {
            ASSERT_TRUE(save->waitForFinished(60'000));
            EXPECT_EQ(save->exitStatus(), QProcess::NormalExit);
            const std::string out =
                nestwright::testing::printed_lines(save->readAllStandardOutput().toStdString());
            const std::string err =
                nestwright::testing::printed_lines(save->readAllStandardError().toStdString());
#ifdef _WIN32
            // Windows refuses to replace a file while another save moves its own file onto
            // it (the target is open for that moment): such a save says so and changes
            // nothing, which the checks of the target below hold it to.
            if (save->exitCode() == 1 && out.empty()) {
                EXPECT_TRUE(err.starts_with("error: cannot write out.txt: ")) << err;
                continue;
            }
#endif
            EXPECT_EQ(save->exitCode(), 0) << err;
            EXPECT_EQ(out, "out.txt: written, 300 levels, version 102\n");
            ++put_in_place;
        }
        EXPECT_GE(put_in_place, 1) << "every save was refused";
        // The set of the save that put its file in place last, whole.
        const std::string written = read_file_bytes("out.txt");
        EXPECT_TRUE(std::find(sets.begin(), sets.end(), written) != sets.end())
            << "a file that is none of the sets, " << written.size() << " bytes";
        std::set<std::string> listing = folder_listing();
#ifdef _WIN32
        std::erase_if(listing, is_wine_replace_leftover);
#endif
        EXPECT_EQ(listing, expected_listing) << "no temporary file stays";
    }
}

TEST_F(SavingProcesses, ASaveKilledWhileWritingLeavesTheOldFileOrTheNewOne) {
    const std::string old_file = level_file(3, 5);
    const std::string large_set = level_file(4, 32767); // some 28 MB, long to write
    write_file_bytes("large.txt", large_set);
    write_file_bytes("out.txt", old_file);

    // Killed as soon as its temporary file has bytes in it; a save that ends first, or one
    // killed after its rename, is tried again.
    std::string leftover;
    for (int attempt = 0; attempt < 20 && leftover.empty(); ++attempt) {
        const auto save = start_normalize("large.txt", "out.txt");
        bool ended = false; // a finished process is seen by waiting for it, not by its state
        while (leftover.empty() && !(ended = save->waitForFinished(0))) {
            for (const std::string& name : temporaries()) {
                std::error_code error;
                if (fs::file_size(name, error) > 0 && !error) {
                    save->kill();
                    leftover = name;
                }
            }
            std::this_thread::yield();
        }
        ASSERT_TRUE(ended || save->waitForFinished(60'000));
        const std::string target = read_file_bytes("out.txt");
        ASSERT_TRUE(target == old_file || target == large_set)
            << "the target is neither file: " << target.size() << " bytes";
        if (!leftover.empty() && !fs::exists(leftover)) {
            leftover.clear(); // killed between the rename and our look at the folder
        }
        if (leftover.empty()) {
            write_file_bytes("out.txt", old_file);
        }
    }
    ASSERT_FALSE(leftover.empty()) << "no save was caught while it wrote";
    EXPECT_EQ(read_file_bytes("out.txt"), old_file) << "killed before its rename";
    EXPECT_EQ(temporaries(), std::set<std::string>{leftover}) << "one temporary file stays";
#ifndef _WIN32
    EXPECT_EQ(fs::status(leftover).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "the half-written file is for its owner's eyes only";
#endif

    // The next save works, and removes the file: no save holds it any more.
    const auto next = start_normalize("large.txt", "out.txt");
    ASSERT_TRUE(next->waitForFinished(60'000));
    EXPECT_EQ(next->exitCode(), 0) << next->readAllStandardError().toStdString();
    EXPECT_EQ(read_file_bytes("out.txt"), large_set);
    EXPECT_TRUE(temporaries().empty()) << "the killed save's file stays";
}

#ifndef _WIN32
// A signal that asks the tool to stop, sent while it writes a large set: the tool ends as
// the signal ends a program (its exit status says which), its temporary file gone and the
// target as it was.
class StoppedSaves : public SavingProcesses, public ::testing::WithParamInterface<int> {};

TEST_P(StoppedSaves, LeaveTheOldFileAndNoTemporaryFile) {
    const int signal = GetParam();
    const std::string old_file = level_file(3, 5);
    const std::string large_set = level_file(4, 32767);
    write_file_bytes("large.txt", large_set);
    write_file_bytes("out.txt", old_file);

    // Stopped once its temporary file has bytes in it; a save that ends first is tried again.
    bool stopped = false;
    for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
        const auto save = start_normalize("large.txt", "out.txt");
        bool ended = false;
        while (!stopped && !(ended = save->waitForFinished(0))) {
            for (const std::string& name : temporaries()) {
                std::error_code error;
                if (fs::file_size(name, error) > 0 && !error) {
                    ::kill(static_cast<pid_t>(save->processId()), signal);
                    stopped = true;
                    break;
                }
            }
            std::this_thread::yield();
        }
        ASSERT_TRUE(ended || save->waitForFinished(60'000));
        if (!stopped) {
            write_file_bytes("out.txt", old_file);
            continue;
        }
        EXPECT_EQ(save->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(save->exitCode(), signal) << "ended by the signal it was sent";
    }
    ASSERT_TRUE(stopped) << "no save was caught while it wrote";
    EXPECT_EQ(read_file_bytes("out.txt"), old_file);
    EXPECT_TRUE(temporaries().empty()) << "the stopped save left its temporary file";
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"large.txt", "out.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedSaves, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return stop_signal_name(info.param); });
#endif

// ---- standard input and the pipes of a shell ----

struct ReadProcess {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the tool in the test's folder with `input` on its standard input.
ReadProcess run_with_input(const QString& program, const QStringList& arguments,
                           const std::string& input) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(fs::current_path().string()));
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

const std::string kPipedSet = "[levels]\r\nVersion=101\r\nNumberPresent=1\r\n[1]\r\n1\r\n";

struct StandardInputCase {
    const char* name;
    QStringList arguments; // "-" is standard input; same.txt holds what it is given
    std::string out;       // how the output begins
    int code;
};
void PrintTo(const StandardInputCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardInput : public InTempFolder,
                      public ::testing::WithParamInterface<StandardInputCase> {};

TEST_P(StandardInput, IsReadForADash) {
    const StandardInputCase& c = GetParam();
    write_file_bytes("same.txt", kPipedSet);
    const ReadProcess run = run_with_input(QStringLiteral(NESTWRIGHT_CLI), c.arguments, kPipedSet);
    EXPECT_EQ(nestwright::testing::printed_lines(run.out).substr(0, c.out.size()), c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StandardInput,
    ::testing::Values(
        StandardInputCase{
            "check",
            {QStringLiteral("check"), QStringLiteral("same.txt"), QStringLiteral("-")},
            "same.txt: loaded, 1 level, version 101\n-: loaded, 1 level, version 101\n",
            0},
        StandardInputCase{
            "info", {QStringLiteral("info"), QStringLiteral("-")}, "version: 101\nlevels: 1\n", 0},
        StandardInputCase{"diff",
                          {QStringLiteral("diff"), QStringLiteral("-"), QStringLiteral("same.txt")},
                          "",
                          0}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The README's way to compare a file with an older version of it: the shell hands the tool
// the pipe of <(...) by a name of /dev/fd.
TEST_F(SavingProcesses, DiffComparesWithTheOutputOfAShellCommand) {
    write_file_bytes("old.txt", kPipedSet);
    write_file_bytes("new.txt", "[levels]\r\nVersion=102\r\nNumberPresent=1\r\n[1]\r\n1\r\n");
    const QString command = QStringLiteral("'%1' diff <(cat old.txt) new.txt").arg(NESTWRIGHT_CLI);
    const ReadProcess run =
        run_with_input(QStringLiteral("bash"), {QStringLiteral("-c"), command}, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("\n+++ new.txt\nversion: 101 -> 102\n"), std::string::npos) << run.out;
}
#endif

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
