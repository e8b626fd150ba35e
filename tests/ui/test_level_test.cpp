// Test Level on the real window: the notice, the test file, starting the game and
// minimising the editor, and what happens when any of it fails.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "desktop/qt_host.h"
#include "tests/common/hostile_files.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#ifndef Q_OS_WIN
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;

// The tests compare these texts whole with what the host recorded, so spelling, capitals, spaces
// and the \r\n line ends all count.
const QString kNotice = QStringLiteral(
    "When you have finished testing the level,\r\n"
    "close Hatchrun and press the Nestwright button in the taskbar to continue editing\r\n"
    "(If It didn't work you may need to download hatchrun V1.02");
// Expected both when the old temp.txt cannot be deleted and when the new one cannot be written.
const QString kInUse = QStringLiteral("Unable to open level for testing.\r\n"
                                      "Make sure hatchrun is not already running and try again.\r\n"
                                      "If this fails, restart Windows");
const QString kInUseTitle = QStringLiteral("Output file is in use by another program");
const QString kCannotStartTitle = QStringLiteral("Unable to start Hatchrun");
// The arguments do not change with the level shown: the test file holds a single level, so level 7
// is also started as "temp.txt 1".
const QStringList kGameArguments{QStringLiteral("temp.txt"), QStringLiteral("1")};

constexpr QFileDevice::Permissions kRunnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup;

// Resolves links, so that two spellings of one place compare equal. A path that does not exist
// gives an empty string, so a comparison says something only when one side is known to exist.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Reads a test file back without a person to answer: any question or message is counted.
class CountingPrompts final : public ReaderPrompts {
  public:
    // Counts questions and messages together; a test file that reads back without trouble leaves
    // it at 0.
    int boxes = 0;
    bool ask_yes_no(const std::string&, const std::string&) override {
        ++boxes;
        return false;
    }
    void show_message(const std::string&, const std::string&, const std::string&) override {
        ++boxes;
    }
};

// Puts PATH back as it was when the test changed it.
class SavedPath {
  public:
    // Must be created before the test changes PATH. The destructor then restores it even when a
    // failed ASSERT leaves the test early.
    SavedPath() : m_path(qgetenv("PATH")) {}
    ~SavedPath() { qputenv("PATH", m_path); }
    // A copy would write PATH back a second time, at the end of its own life, so copying is ruled
    // out.
    SavedPath(const SavedPath&) = delete;
    SavedPath& operator=(const SavedPath&) = delete;

  private:
    QByteArray m_path;
};

class TestLevelTest : public EditorFixture {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the editor
    // without checking that it started.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }

    Form1& form() { return editor(); }
    // A reference to the editor's own set, not a snapshot: after a click or an edit it shows the
    // changed levels.
    const LevelSet& set() { return editor().level_set(); }
    QString game_program() const { return game_path(QStringLiteral("hatchrun.exe")); }

    // A game program that the test host pretends to start.
    void install_game(const QByteArray& bytes = "#!/bin/sh\nexit 0\n",
                      QFileDevice::Permissions permissions = kRunnable) {
        write_game_file(QStringLiteral("hatchrun.exe"), bytes);
        ASSERT_TRUE(QFile::setPermissions(game_program(), permissions));
    }

    // Loads a set of count numbered levels, then forgets the calls so far, so that host.kinds()
    // later lists just what the test's own click caused. Some tests set host.start_result or
    // host.start_through beforehand and count on clear() leaving those alone.
    void make_set_and_clear_calls(int count = 8) {
        write_level_set(QStringLiteral("levels.txt"), numbered_set(count));
        load_game_file(QStringLiteral("levels.txt"));
        ASSERT_EQ(set().level_count(), count);
        host.clear();
    }

    // Checks one recorded start: text is the program, detail the working folder. The program must
    // be given as an absolute path; after that both sides are made canonical, since the temporary
    // folder may itself be reached through a link.
    void expect_game_started(const HostCall& start) {
        EXPECT_EQ(start.kind, Kind::start);
        EXPECT_TRUE(QFileInfo(start.text).isAbsolute()) << start.text.toStdString();
        EXPECT_EQ(canonical(start.text), canonical(game_program()));
        EXPECT_EQ(start.arguments, kGameArguments);
        EXPECT_EQ(canonical(start.detail), canonical(game_folder())) << "the working folder";
    }

    // Compares byte for byte with the text made from the set as it is in the editor now, so edits
    // that were never saved must be in the file too.
    void expect_test_file_of(int level) {
        EXPECT_EQ(
            read_game_file(QStringLiteral("temp.txt")),
            QByteArray::fromStdString(test_file_text(set(), static_cast<std::int16_t>(level))));
    }
};

TEST_F(TestLevelTest, CannotBePressedBeforeASet) {
    // The game is installed so that a missing program cannot be the reason why nothing happens.
    install_game();
    EXPECT_FALSE(form().Command8->isEnabled());
    click("Command8");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.txt"))));
}

TEST_F(TestLevelTest, FirstPressShowsTheNoticeThenWritesBeepsStartsAndMinimises) {
    install_game();
    make_set_and_clear_calls();

    click("Command8");

    // The order matters: the window is minimised last, after the start has succeeded, so a failed
    // start leaves the editor in view.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::start, Kind::beep, Kind::minimise}));
    EXPECT_EQ(host.calls[0].text, kNotice);
    EXPECT_EQ(host.calls[0].title, kApplicationTitle);
    expect_game_started(host.calls[1]);
    expect_test_file_of(1);
    EXPECT_TRUE(form().test_notice_shown);
}

TEST_F(TestLevelTest, LaterPressesShowNoNotice) {
    install_game();
    make_set_and_clear_calls();
    click("Command8");
    host.clear();

    click("Command8");

    ASSERT_EQ(host.kinds(), (std::vector{Kind::start, Kind::beep, Kind::minimise}));
    expect_game_started(host.calls[0]);
}

TEST_F(TestLevelTest, LevelSevenWithUnsavedChangesIsWrittenAsTheOneLevelOfTheTestFile) {
    install_game();
    make_set_and_clear_calls(8);
    // Six clicks, for next from 1 to 6, take the editor from level 1 to level 7.
    for (int next = 1; next < 7; ++next) {
        click("Command4");
    }
    ASSERT_EQ(form().current_level, 7);
    press_canvas(Qt::LeftButton, 5, 5); // the top-left cell, not saved anywhere
    // Cells are counted from 1, so the point (5, 5) falls in cell (1, 1). The check makes sure
    // that there is an unsaved change to be found in the test file.
    ASSERT_EQ(set().level(7).cell(1, 1), tile::wall);

    click("Command8");

    expect_test_file_of(7);
    // The file is also read back by the level reader, which must accept it without asking
    // anything; a comparison of texts alone would not show that.
    CountingPrompts prompts;
    const ReadOutcome read_back =
        read_level_bytes(read_game_file(QStringLiteral("temp.txt")).toStdString(), prompts);
    ASSERT_TRUE(read_back.loaded) << read_back.reason;
    EXPECT_EQ(prompts.boxes, 0);
    ASSERT_EQ(read_back.set.level_count(), 1);
    // Level 7 of the set has become level 1 of the file, which is why the game is given the number
    // 1.
    EXPECT_TRUE(read_back.set.level(1) == set().level(7));
    expect_game_started(host.of_kind(Kind::start).at(0));
}

TEST_F(TestLevelTest, ATestFileThatCannotBeDeletedIsReportedAndNothingStarts) {
    install_game();
    make_set_and_clear_calls();
    // Not even root can remove a folder that holds something as if it were a file.
    ASSERT_TRUE(QDir(game_folder()).mkpath(QStringLiteral("temp.txt/held")));

    click("Command8");
    // The notice comes before the attempt to delete, so a first press that fails shows two boxes,
    // and no start is recorded.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::message}));
    EXPECT_EQ(host.calls[0].text, kNotice);
    EXPECT_EQ(host.calls[1].text, kInUse);
    EXPECT_EQ(host.calls[1].title, kInUseTitle);
    EXPECT_TRUE(QFileInfo(game_path(QStringLiteral("temp.txt"))).isDir());
    EXPECT_TRUE(form().test_notice_shown) << "also after a failed test";

    host.clear();
    click("Command8");
    EXPECT_EQ(host.kinds(), std::vector{Kind::message}) << "no notice the second time";

    // With the obstacle gone the next press must work in full, which shows that the failure left
    // no lasting state behind except the notice flag.
    ASSERT_TRUE(QDir(game_path(QStringLiteral("temp.txt"))).removeRecursively());
    host.clear();
    click("Command8");
    EXPECT_EQ(host.kinds(), (std::vector{Kind::start, Kind::beep, Kind::minimise}));
    expect_test_file_of(1);
}

#ifdef Q_OS_UNIX
TEST_F(TestLevelTest, ATestFileThatCannotBeWrittenIsReportedAndNothingStarts) {
    install_game();
    make_set_and_clear_calls();
    {
        // The inner block ends the life of the limit right after the click, before the checks run
        // and write their own output.
        const FileSizeLimit limit(100); // as on a full disk: the level does not fit
        click("Command8");
    }
    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::message}));
    EXPECT_EQ(host.calls[1].text, kInUse);
    EXPECT_EQ(host.calls[1].title, kInUseTitle);
    // What was written before the limit was reached must not stay behind as a cut-off level file.
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.txt"))));
}
#endif

// --- A game that cannot be started ------------------------------------------------------

struct UnstartableGame {
    // Also becomes the test's name, with each space turned into an underscore, so it must be
    // unique and hold only letters, digits and spaces.
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything. What a case must
    // keep until its end, such as a pipe, goes into g_fifo instead.
    void (*prepare)(const QString& program);
    // An empty string means that only the program's path is looked for in the message.
    const char* reason; // a part of the message besides the program's path, if any
    // What the host answers if it is asked to start the program. The default is success, so in
    // those cases the editor must find the fault itself: if it asked for a start, it would go on
    // to minimise and the test would fail.
    StartResult start_result{true, {}};
    bool whole_reason = false; // the reason is all the message says besides the program
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// UnstartableGame.
void PrintTo(const UnstartableGame& c, std::ostream* out) {
    *out << c.name;
}

// The named pipe of the running case, watched so that a test of a launcher that waits for a
// writer fails instead of hanging.
std::unique_ptr<hostile::UnwrittenFifo> g_fifo;

// True when no pipe was made, or when nothing waited for a writer to come.
bool nothing_waited_for_the_pipe() {
    if (!g_fifo) {
        return true;
    }
    // The order is fixed: release the pipe, read whether a waiting opener had to be rescued, and
    // only then destroy the object that knows it. The reset also leaves the pointer null for the
    // next case.
    g_fifo->release();
    const bool rescued = g_fifo->rescued();
    g_fifo.reset();
    return !rescued;
}

// TestLevelTest is already a complete fixture, so only the parameter interface is added to it, not
// TestWithParam, which would bring in a second ::testing::Test base.
class GameCannotStart : public TestLevelTest,
                        public ::testing::WithParamInterface<UnstartableGame> {
  public:
    // Static and public because it is called from the captureless lambdas of the cases and from
    // tests of other fixtures.
    static void write_program(const QString& program, const QByteArray& bytes,
                              QFileDevice::Permissions permissions) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(QFile::setPermissions(program, permissions));
    }
};

TEST_P(GameCannotStart, IsReportedWithTheProgramAndTheEditorStaysOpen) {
    const SavedPath saved_path;
    QTemporaryDir empty_folder;
    ASSERT_TRUE(empty_folder.isValid());
    // With PATH leading to an empty folder, a wine installed on the machine cannot turn the
    // Windows program case into a successful start.
    qputenv("PATH", empty_folder.path().toLocal8Bit()); // nothing to be found on it
    GetParam().prepare(game_program());
    host.start_result = GetParam().start_result;
    make_set_and_clear_calls();

    click("Command8");

    EXPECT_EQ(host.count(Kind::minimise), 0);
    EXPECT_EQ(host.beeps(), 0) << "on a failure the box alone speaks";
    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, kNotice);
    EXPECT_EQ(messages[1].title, kCannotStartTitle);
    // The folder is made canonical and the file name added afterwards. Making the whole path
    // canonical would give nothing for the missing program, and for a link it would give the
    // target, while the message must name hatchrun.exe itself.
    const QString program = QDir::toNativeSeparators(
        QDir(canonical(game_folder())).filePath(QStringLiteral("hatchrun.exe")));
    EXPECT_TRUE(messages[1].text.contains(program)) << messages[1].text.toStdString();
    if (GetParam().whole_reason) {
        // For the folder case the whole message is "The game", the path, "could not be started:",
        // a line end, and "It is a folder, not a program."
        EXPECT_EQ(messages[1].text, QStringLiteral("The game %1 could not be started:\r\n%2")
                                        .arg(program, QLatin1String(GetParam().reason)));
    } else if (*GetParam().reason) {
        EXPECT_TRUE(messages[1].text.contains(QLatin1String(GetParam().reason)))
            << messages[1].text.toStdString();
    }
    EXPECT_EQ(host.kinds().back(), Kind::message);
    // The level is written before the program is found to be unusable, so the test file is there
    // even though nothing was started.
    expect_test_file_of(1);
    EXPECT_TRUE(nothing_waited_for_the_pipe()) << "Test Level waited for a writer of the pipe";
}

std::vector<UnstartableGame> unstartable_games() {
    std::vector<UnstartableGame> games{
        {"missing", [](const QString&) {}, ""},
        {"folder", [](const QString& program) { QDir().mkpath(program); },
         "It is a folder, not a program.", StartResult{true, {}}, true},
        {"start fails",
         [](const QString& program) {
             // The file itself has nothing the editor could object to; the failure comes from the
             // host's answer, and its error text must reach the message.
             GameCannotStart::write_program(program, "#!/bin/sh\n", kRunnable);
         },
         "Exec format error", StartResult{false, QStringLiteral("Exec format error")}},
    };
#ifndef Q_OS_WIN
    games.push_back({"not executable",
                     [](const QString& program) {
                         GameCannotStart::write_program(program, "#!/bin/sh\n",
                                                        QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner);
                     },
                     ""});
    games.push_back({"windows program without wine",
                     [](const QString& program) {
                         // The leading letters MZ mark a Windows program. PATH holds no wine in
                         // this test, so the message has to mention it.
                         GameCannotStart::write_program(program, "MZ\x90", kRunnable);
                     },
                     "wine"});
    // What is no file at all: a named pipe opened the usual way to read its first bytes would
    // wait for a writer for ever, with the window frozen.
    games.push_back({"named pipe",
                     [](const QString& program) {
                         g_fifo = std::make_unique<hostile::UnwrittenFifo>(
                             QFile::encodeName(program).toStdString());
                         ASSERT_TRUE(g_fifo->made()) << program.toStdString();
                     },
                     "It is a named pipe (FIFO), not a program.", StartResult{true, {}}, true});
    games.push_back({"link to a named pipe",
                     [](const QString& program) {
                         // The pipe gets a name of its own, hatchrun.exe.pipe, and hatchrun.exe is
                         // a link to it, so the check must follow links before it judges the kind
                         // of file.
                         const QString pipe = program + QStringLiteral(".pipe");
                         g_fifo = std::make_unique<hostile::UnwrittenFifo>(
                             QFile::encodeName(pipe).toStdString());
                         ASSERT_TRUE(g_fifo->made()) << pipe.toStdString();
                         ASSERT_TRUE(QFile::link(pipe, program));
                     },
                     "It is a named pipe (FIFO), not a program.", StartResult{true, {}}, true});
    // The system's own null device, only read from.
    games.push_back({"link to a device",
                     [](const QString& program) {
                         // Linking to an existing device needs no special rights, while creating a
                         // device file would.
                         ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), program));
                     },
                     "It is a device, not a program.", StartResult{true, {}}, true});
    games.push_back(
        {"socket",
         [](const QString& program) {
             const QByteArray path = QFile::encodeName(program);
             sockaddr_un address{};
             // The path field of a socket address is a short array of fixed size. Strictly less
             // leaves room for the closing zero, which the zeroed address already holds; a very
             // long temporary folder fails here instead of overrunning it.
             ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
             address.sun_family = AF_UNIX;
             std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(listener, 0);
             // Binding creates the socket file, which stays after the close. The error number is
             // taken before the close, which could change it.
             const int bound =
                 ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                     ? 0
                     : errno;
             ::close(listener);
             ASSERT_EQ(bound, 0) << "bind: " << std::strerror(bound);
         },
         "It is a socket, not a program.", StartResult{true, {}}, true});
#endif
    return games;
}

INSTANTIATE_TEST_SUITE_P(Games, GameCannotStart, ::testing::ValuesIn(unstartable_games()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "link to a device" becomes "link_to_a_device".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

#ifndef Q_OS_WIN
TEST_F(TestLevelTest, AWindowsProgramIsHandedToWineFromThePath) {
    const SavedPath saved_path;
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString wine = QDir(tools.path()).filePath(QStringLiteral("wine"));
    GameCannotStart::write_program(wine, "#!/bin/sh\n", kRunnable);
    qputenv("PATH", tools.path().toLocal8Bit());
    // Without the execute right, unlike the other games: wine only reads the file, so the right
    // must not be demanded of a Windows program.
    install_game("MZ\x90", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    make_set_and_clear_calls();

    click("Command8");

    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::start, Kind::beep, Kind::minimise}));
    const HostCall& start = host.calls[1];
    EXPECT_EQ(canonical(start.text), canonical(wine));
    // The started program is wine, so the game's path moves to the first argument and the two
    // usual arguments follow it.
    ASSERT_EQ(start.arguments.size(), 3);
    EXPECT_EQ(canonical(start.arguments[0]), canonical(game_program()));
    EXPECT_EQ(start.arguments.mid(1), kGameArguments);
    EXPECT_EQ(canonical(start.detail), canonical(game_folder()));
}
#endif

// --- The real start -----------------------------------------------------------------------

// What the stand-in game recorded, once it has recorded all of it.
struct StandInReport {
    QString folder;
    QStringList arguments;
    bool complete = false;
};

// Reads lines of the forms folder=, arguments= with a count, and one argument line for each
// argument. It may be called on a half-written file: with a count of 2 and one argument line so
// far, complete stays false and the caller reads again.
StandInReport read_report(const QByteArray& bytes) {
    StandInReport report;
    // Stays at -1 until the count line is seen, so a report without one is never taken for a
    // complete report of no arguments.
    int count = -1;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        if (text.startsWith(QStringLiteral("folder="))) {
            report.folder = text.mid(7);
        } else if (text.startsWith(QStringLiteral("arguments="))) {
            // This prefix must be tried before the shorter "argument", which would match the count
            // line as well and add the count to the arguments.
            count = text.mid(10).toInt();
        } else if (text.startsWith(QStringLiteral("argument"))) {
            // Takes everything after the first equals sign, so an argument that contains one
            // itself is kept whole.
            report.arguments.append(text.section(QLatin1Char('='), 1));
        }
    }
    // The closing line end is required too, since the last argument may have been written only in
    // part.
    report.complete = bytes.endsWith('\n') && count >= 0 && report.arguments.size() == count;
    return report;
}

TEST_F(TestLevelTest, TheGameIsReallyStartedOnTheLevelShown) {
    qunsetenv("HATCHRUN_STAND_IN_EXIT");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HATCHRUN_STAND_IN_PATH), game_program()));
    ASSERT_TRUE(QFile::setPermissions(game_program(), kRunnable));
    QtHost desktop;
    // Starts are now passed on to the real desktop host, while the test host goes on recording the
    // calls.
    host.start_through = &desktop;
    make_set_and_clear_calls(4);
    click("Command4");
    click("Command4");
    // Two clicks on Command4 lead from level 1 to level 3. The text is taken before the press, so
    // it does not depend on anything the press may do.
    const QByteArray expected_level = QByteArray::fromStdString(test_file_text(set(), 3));

    click("Command8");
    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::start, Kind::beep, Kind::minimise}))
        << "a failed start would show a message instead of minimising";

    StandInReport report;
    // The game is a separate process that finishes in its own time, so its report is read again
    // and again until it is complete, for at most 30 seconds.
    const bool finished = QTest::qWaitFor(
        [&] {
            report = read_report(read_game_file(QStringLiteral("stand-in-report.txt")));
            return report.complete;
        },
        30000);
    ASSERT_TRUE(finished) << "the stand-in game wrote no complete report";
    EXPECT_EQ(report.arguments, kGameArguments);
    EXPECT_EQ(canonical(report.folder), canonical(game_folder()));
    EXPECT_EQ(read_game_file(QStringLiteral("stand-in-level.txt")), expected_level);
}

#ifdef Q_OS_UNIX
// A game folder whose name is bytes that are no UTF-8, so that no text spells it: the game
// is started there, by the folder's own bytes, and finds the test file.
class GameFolderNamedInBytes : public EditorFixture {
  protected:
    // Starts no editor, unlike TestLevelTest: the folder must exist first, and each test that
    // wants the editor writes the folder's name for it before starting it.
    void SetUp() override {
        EditorFixture::SetUp();
        qunsetenv("HATCHRUN_STAND_IN_EXIT");
        // The byte 0xFF occurs nowhere in valid UTF-8. The path is put together from bytes, since
        // a QString could not carry the name unchanged.
        const std::filesystem::path folder =
            std::filesystem::path(QFile::encodeName(game_folder()).toStdString()) / "game \xff";
        std::error_code error;
        std::filesystem::create_directory(folder, error);
        if (error) {
            GTEST_SKIP() << "this file system refuses the name: " << error.message();
        }
        // Set only once the folder exists. After a skip it stays empty, and removing an empty path
        // in TearDown does nothing.
        m_folder = folder;
        std::filesystem::copy_file(HATCHRUN_STAND_IN_PATH, game(), error);
        ASSERT_FALSE(error) << error.message();
        std::filesystem::permissions(game(), std::filesystem::perms::owner_all, error);
        ASSERT_FALSE(error) << error.message();
    }
    // Qt's temporary folder cannot remove what no text names.
    void TearDown() override {
        EditorFixture::TearDown();
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path game() const { return m_folder / "hatchrun.exe"; }
    QByteArray folder_file(const char* name) const {
        // A file that is not there yet reads as empty, which the waiting loops treat as not
        // finished.
        std::ifstream file(m_folder / name, std::ios::binary);
        return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    // What the stand-in game reported once it has reported all of it; fails the test when
    // it writes no complete report in the folder.
    StandInReport wait_for_report() const {
        StandInReport report;
        const bool finished = QTest::qWaitFor(
            [&] {
                report = read_report(folder_file("stand-in-report.txt"));
                return report.complete;
            },
            30000);
        // Does not stop the test, so after a timeout the caller still gets the last, incomplete
        // report and its own check fails as well.
        EXPECT_TRUE(finished) << "the stand-in game wrote no complete report in the folder";
        return report;
    }

    std::filesystem::path m_folder;
};

TEST_F(GameFolderNamedInBytes, TheGameIsStartedThereAndFindsTheTestFile) {
    // The raw bytes of the path go into the file, without a detour through text that would lose
    // the 0xFF.
    write_game_folder_file(QByteArray::fromStdString(m_folder.native()) + "\r\n");
    ASSERT_NE(start_editor(), nullptr);
    // The editor runs inside the test's process, so the process's working folder shows whether it
    // entered the right one.
    ASSERT_EQ(std::filesystem::current_path(), m_folder);
    QtHost desktop;
    host.start_through = &desktop;
    new_file(QStringLiteral("3"));
    click("Command4");
    press_canvas(Qt::LeftButton, 5, 5);
    // Command4 has moved from level 1 to level 2 of the three new ones, and the click on the
    // canvas has changed it, so the expected text differs from that of an untouched level.
    const QByteArray expected_level =
        QByteArray::fromStdString(test_file_text(editor().level_set(), 2));
    host.clear();

    click("Command8");
    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::start, Kind::beep, Kind::minimise}))
        << (host.messages().size() > 1 ? host.messages()[1].text.toStdString() : "");

    EXPECT_EQ(wait_for_report().arguments, kGameArguments);
    EXPECT_EQ(folder_file("stand-in-level.txt"), expected_level) << "it did not find temp.txt";
}

// A Windows game there is handed to wine by a name that finds it.
TEST_F(GameFolderNamedInBytes, AWindowsGameIsHandedToWineByANameThatFindsIt) {
    const SavedPath saved_path;
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    GameCannotStart::write_program(
        QDir(tools.path()).filePath(QStringLiteral("wine")),
        "#!/bin/sh\n[ -f \"$1\" ] && printf '%s %s' \"$2\" \"$3\" > wine.txt\n", kRunnable);
    qputenv("PATH", tools.path().toLocal8Bit());
    std::filesystem::remove(game());
    std::ofstream(game(), std::ios::binary) << "MZ\x90";
    write_game_folder_file(QByteArray::fromStdString(m_folder.native()) + "\r\n");
    ASSERT_NE(start_editor(), nullptr);
    QtHost desktop;
    host.start_through = &desktop;
    new_file(QStringLiteral("1"));
    host.clear();

    click("Command8");

    ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::start, Kind::beep, Kind::minimise}));
    // The shell creates wine.txt empty before printf fills it, so the test waits for the full text
    // and not just for the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder_file("wine.txt") == "temp.txt 1"; }, 30000))
        << "wine did not find the game: " << folder_file("wine.txt").toStdString();
}

// The desktop's own start, from another working folder than the game's: the game folder is
// entered by its bytes. The stand-in is given a level file that is not there, so that it ends
// with an error the watch reports: the test then knows the game has ended and its process
// object is gone.
TEST_F(GameFolderNamedInBytes, TheDesktopStartsAProgramThereFromElsewhere) {
    // If the test already stood in the game folder, the program would find its files there even if
    // the start had not entered the folder.
    ASSERT_NE(std::filesystem::current_path(), m_folder);
    const QStringList arguments = {QStringLiteral("missing.txt"), QStringLiteral("1")};
    QtHost desktop;
    std::optional<EarlyEnd> ended;

    // The callback writes to the local variable ended, so the test has to stay in this function
    // until the end is reported; it does so by waiting below.
    const StartResult started = desktop.start_watched_program(
        game(), arguments, m_folder, [&](const EarlyEnd& end) { ended = end; });

    ASSERT_TRUE(started.started) << started.error.toStdString();
    EXPECT_EQ(wait_for_report().arguments, arguments);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000))
        << "the game's end was not reported";
    EXPECT_EQ(ended->exit_code, 1) << "the stand-in did not look for its level in the folder";
    // Carries out pending deleteLater requests at once, so that an object waiting for deletion is
    // gone before the test returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
#endif

} // namespace
} // namespace nestwright::testing
