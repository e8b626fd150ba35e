// The editor as a program of its own, stopped by a signal: it closes as a click on its close
// box closes it, so that its closing step deletes temp.txt, and ends normally.
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stop_signals.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#endif

using namespace nestwright::test_support;
namespace fs = std::filesystem;

namespace {

#ifndef Q_OS_WIN
class StoppedEditor : public ::testing::TestWithParam<int> {
  protected:
    // A start folder whose hatchrun.txt names a game folder holding temp.txt and a level
    // file, as Test Level leaves it.
    StoppedEditor() : m_start("stopped-editor") {
        fs::create_directory(game());
        write_file_bytes(m_start / "hatchrun.txt", game().string() + "\r\n");
        write_file_bytes(game() / "henhouse.txt", "[levels]\r\nNumberPresent=0\r\n[End]\r\n");
        write_file_bytes(test_file(), "left by Test Level");
    }
    fs::path start() const { return m_start.path(); }
    fs::path game() const { return m_start / "game"; }
    fs::path test_file() const { return game() / "temp.txt"; }

    // Waits until the editor has deleted temp.txt: its start-up lists the game folder's
    // files and deletes temp.txt on the way, by which time it catches the signals.
    void wait_until_started(QProcess& editor) {
        QFileSystemWatcher watcher({QString::fromStdString(game().string())});
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        while (fs::exists(test_file())) {
            ASSERT_EQ(editor.state(), QProcess::Running) << editor.readAll().toStdString();
            ASSERT_TRUE(changed.wait(60'000)) << "the editor did not start";
        }
    }

  private:
    ScratchFolder m_start;
};

// Starts the editor offscreen in `folder`; with `painting`, it says in its output whenever
// it has painted a window.
void start_editor(QProcess& editor, const fs::path& folder, bool painting = false) {
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (painting) {
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("qt.widgets.painting=true"));
    }
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(NESTWRIGHT_EDITOR), {});
    ASSERT_TRUE(editor.waitForStarted()) << editor.errorString().toStdString();
}

TEST_P(StoppedEditor, ClosesAsItsCloseBoxWouldAndDeletesTheTestFile) {
    const int signal = GetParam();
    QProcess editor;
    start_editor(editor, start());
    wait_until_started(editor);
    write_file_bytes(test_file(), "written by Test Level");

    ASSERT_EQ(::kill(static_cast<pid_t>(editor.processId()), signal), 0);

    ASSERT_TRUE(editor.waitForFinished(60'000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(editor.exitCode(), 0) << editor.readAll().toStdString();
    EXPECT_FALSE(fs::exists(test_file())) << "the closing step did not run";
    EXPECT_TRUE(fs::exists(game() / "henhouse.txt"));
}

TEST_P(StoppedEditor, AnswersAnOpenMessageBoxAndEnds) {
    // A game folder that does not exist: the start says so in a message box, which waits
    // for its OK when the signal comes. Answered as Escape answers it, the box goes, the
    // first-run dialog that follows it closes, and the editor ends.
    const int signal = GetParam();
    const std::string folder_file = game().string() + "-missing\r\n";
    write_file_bytes(start() / "hatchrun.txt", folder_file);
    QProcess editor;
    start_editor(editor, start(), true);
    QByteArray output;
    while (!output.contains("Flushing top level")) { // the box is on the screen
        ASSERT_TRUE(editor.waitForReadyRead(60'000)) << "no window came: " << output.toStdString();
        output += editor.readAll();
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(editor.processId()), signal), 0);

    ASSERT_TRUE(editor.waitForFinished(60'000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(read_file_bytes(start() / "hatchrun.txt"), folder_file) << "the dialog wrote it";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedEditor, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return stop_signal_name(info.param); });
#endif

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
