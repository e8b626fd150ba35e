// The editor's command line as a program of its own: --help and --version print and end,
// an unknown option is a usage error, all without a display to open a window on.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct EditorRun {
    int code = -1;
    QString out;
    QString err;
};

// The editor with no display at all: a window it tried to open would end it with Qt's
// "could not connect to display".
EditorRun run_editor(const QStringList& arguments) {
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(NESTWRIGHT_EDITOR), arguments);
    EXPECT_TRUE(editor.waitForFinished(60000)) << editor.errorString().toStdString();
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    // Taken as the lines printed: a Windows program ends each of its lines with CR LF.
    const auto lines = [](const QByteArray& printed) {
        QString text = QString::fromLocal8Bit(printed);
#ifdef Q_OS_WIN
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
        return text;
    };
    return {editor.exitCode(), lines(editor.readAllStandardOutput()),
            lines(editor.readAllStandardError())};
}

TEST(EditorCommandLine, HelpPrintsTheUsageAndEnds) {
    const EditorRun run = run_editor({QStringLiteral("--help")});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: nestwright [FILE]\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--version"))) << run.out.toStdString();
    EXPECT_EQ(run.err, QString());
}

TEST(EditorCommandLine, VersionPrintsTheVersionAndEnds) {
    const EditorRun run = run_editor({QStringLiteral("--version")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, QStringLiteral("nestwright (Hatchrun Nestwright) 1.2\n"));
    EXPECT_EQ(run.err, QString());
}

TEST(EditorCommandLine, AnUnknownOptionIsAUsageError) {
    const EditorRun run = run_editor({QStringLiteral("--levels"), QStringLiteral("a.txt")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("nestwright: unknown option '--levels'\n"
                                      "Usage: nestwright [FILE]\n"
                                      "Try 'nestwright --help' for more information.\n"));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
