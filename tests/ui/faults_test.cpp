// Faults that lose nothing: saves, tests, loads and start-ups that fail, on the real window.
// Each case checks that the user is told what went wrong and that nothing they had is lost:
// no earlier file changed, no set or canvas changed, the window not left minimised.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "desktop/qt_host.h"
#include "game/form2.h"
#include "game/game_folder_file.h"
#include "tests/common/hostile_files.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;

const QString kSaveErrorTitle = QStringLiteral("Error! Can't create file!");
const QString kTestFailure =
    QStringLiteral("Unable to open level for testing.\r\n"
                   "Make sure hatchrun is not already running and try again.\r\n"
                   "If this fails, restart Windows");
const QString kTestFailureTitle = QStringLiteral("Output file is in use by another program");
const QString kStartFailureTitle = QStringLiteral("Unable to start Hatchrun");
const QString kRejection =
    QStringLiteral("Invalid Input File!\r\nThe file has not been loaded.\r\nNote: the editor "
                   "doesn't support levels with Chicken start direction yet.");
const QString kRejectionTitle = QStringLiteral("Critical error!");
const QString kFolderProblemTitle = QStringLiteral("Game folder not found");

QString system_reason(std::errc error) {
    return QString::fromStdString(std::make_error_code(error).message());
}

// Whether permission bits stop this user from writing: they do not stop root, nor anyone on
// a file system that ignores them. Probed with a folder that forbids writing into it.
bool permissions_bind(const QString& scratch) {
    const QString folder = QDir(scratch).filePath(QStringLiteral("permission-probe"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    const bool wrote = probe.open(QIODevice::WriteOnly);
    probe.close();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(folder).removeRecursively();
    return !wrote;
}

constexpr const char* kPermissionsDoNotBind = "permissions do not bind this user";

// Makes `path` a symbolic link to `target`, as the system makes one (QFile::link makes a
// shortcut on Windows, which is a file of its own); why it could not, or nothing.
QString make_link(const QString& target, const QString& path) {
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::path(target.toStdU16String()),
                                    std::filesystem::path(path.toStdU16String()), error);
    return error ? QStringLiteral("links cannot be made here") : QString();
}

// The same, skipping the test when the link cannot be made (on Windows, where making one
// needs a privilege, and wine makes none).
void link_or_skip(const QString& target, const QString& path) {
    if (const QString why = make_link(target, path); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
}

// A small file system of its own on `folder`, for as long as the object lives: a real full
// disk, or a read-only one that binds root too. Only where the system lets this process
// mount one (Linux, with the right to mount); elsewhere mounted() is false.
class SmallFileSystem {
  public:
    SmallFileSystem(const QString& folder, int kibibytes) : m_folder(folder) {
#ifdef Q_OS_LINUX
        m_mounted = run(QStringLiteral("mount"), m_error,
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1k,mode=0755").arg(kibibytes),
                         QStringLiteral("tmpfs"), folder});
#else
        (void)kibibytes;
#endif
    }
    ~SmallFileSystem() {
        // Lazily, since the editor's working folder may still lie inside it.
        if (m_mounted) {
            QString ignored;
            run(QStringLiteral("umount"), ignored, {QStringLiteral("-l"), m_folder});
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const {
        return m_mounted;
    }
    // Why the last mount failed, as the system said it.
    std::string error() const {
        return m_error.toStdString();
    }
    bool make_read_only() {
        return m_mounted && run(QStringLiteral("mount"), m_error,
                                {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder});
    }
    static constexpr const char* kUnavailable = "a small file system cannot be mounted here: ";

  private:
    static bool run(const QString& tool, QString& error, const QStringList& arguments) {
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty()) {
            error = tool + QStringLiteral(" is not installed");
            return false;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool done = process.waitForFinished() &&
                          process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        error = QString::fromLocal8Bit(process.readAll()).simplified();
        return done;
    }

    QString m_folder;
    QString m_error = QStringLiteral("mounting is not available on this system");
    bool m_mounted = false;
};

// Fills a file system up to its last byte.
void fill_up(const QString& path) {
    QFile filler(path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

// The stand-in game, built beside the tests as examples/hatchrun.exe.
QString stand_in_game() {
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("../../examples/hatchrun.exe"));
    return QFileInfo(path).isExecutable() ? QDir::cleanPath(path) : QString();
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name) {
        qputenv(m_name, value);
    }
    ~ScopedEnvironment() { qunsetenv(m_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* m_name;
};

// The fixture's recording host, except that programs are really started and watched by the
// desktop host, and minimising and restoring really change the window's state.
class RealStartHost final : public Host {
  public:
    RealStartHost(RecordingHost& record, int watch_milliseconds)
        : m_record(record), m_desktop(watch_milliseconds) {}

    void show_message(QWidget* parent, const QString& text, const QString& title,
                      const QString& detail, DetailPlace place) override {
        m_record.show_message(parent, text, title, detail, place);
    }
    bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) override {
        return m_record.ask_yes_no(parent, text, title);
    }
    QString prompt(QWidget* parent, const QString& text, const QString& title,
                   const QString& default_answer) override {
        return m_record.prompt(parent, text, title, default_answer);
    }
    void beep() override { m_record.beep(); }
    StartResult start_program(const std::filesystem::path& program, const QStringList& arguments,
                              const std::filesystem::path& working_folder) override {
        m_record.start_program(program, arguments, working_folder); // recorded only
        return m_desktop.start_program(program, arguments, working_folder);
    }
    StartResult start_watched_program(const std::filesystem::path& program,
                                      const QStringList& arguments,
                                      const std::filesystem::path& working_folder,
                                      EarlyFailureHandler on_early_failure) override {
        m_record.start_program(program, arguments, working_folder); // recorded only
        return m_desktop.start_watched_program(program, arguments, working_folder,
                                               std::move(on_early_failure));
    }
    void minimise(QWidget* window) override {
        m_record.minimise(window);
        window->showMinimized();
    }
    void restore(QWidget* window) override {
        ++restores;
        window->showNormal();
    }

    int restores = 0;

  private:
    RecordingHost& m_record;
    QtHost m_desktop;
};

class FaultsTest : public EditorFixture {
  protected:
    void start() {
        ASSERT_NE(start_editor(), nullptr);
        new_file(QStringLiteral("3"));
        click("Command4");
        press_canvas(Qt::LeftButton, 45, 60);
        host.clear();
    }
    // Starts the editor as start_editor does, with programs really started.
    void start_with_real_programs(int watch_milliseconds) {
        m_real_host = std::make_unique<RealStartHost>(host, watch_milliseconds);
        write_game_folder_file(game_folder().toLocal8Bit() + "\r\n");
        startup = std::make_unique<Startup>(*m_real_host);
        startup->open_main_window();
        ASSERT_NE(startup->main_window(), nullptr);
        new_file(QStringLiteral("3"));
        click("Command4");
        host.clear();
    }
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
    }
    bool privileged() { return !permissions_bind(start_folder()); }

    std::unique_ptr<RealStartHost> m_real_host;
};

// --- Save File --------------------------------------------------------------------------

class SaveFaults : public FaultsTest {
  protected:
    // Whether Save File asks "Overwrite existing file" before it fails: for a file (or a link
    // to one, or to nothing), unless it knows beforehand that the user may not replace it.
    enum class Asked { for_a_file, never };

    // Saves under `name`, answering Yes to an overwrite, and expects the user to be told
    // why, with the system's `reason` when one is given, and `folder` to be as it was.
    void expect_save_fails(const QString& name, const QString& folder, const QString& reason,
                           Asked asked = Asked::for_a_file) {
        const QFileInfo target(QDir(game_folder()).filePath(name));
        const bool existed = target.exists() || target.isSymLink();
        // Only a file is read: opening a named pipe would wait for a writer.
        std::error_code ignored;
        const bool regular = std::filesystem::is_regular_file(
            std::filesystem::path(target.filePath().toStdString()), ignored);
        QFile old_file(target.filePath());
        const QByteArray old_bytes =
            regular && old_file.open(QIODevice::ReadOnly) ? old_file.readAll() : QByteArray();
        old_file.close();
        const QStringList folder_before = entries(folder);
        const WindowSnapshot before = snapshot();
        editor().Text3->setText(name);
        host.yes_no_answers = {true};

        click("Command3");

        // Overwriting is offered for a file, or a link to one or to nothing, only: anything
        // else is refused before the question.
        std::error_code status_error;
        const auto status = std::filesystem::status(
            std::filesystem::path(target.filePath().toStdString()), status_error);
        const bool offered = asked == Asked::for_a_file && existed && !status_error &&
                             (status.type() == std::filesystem::file_type::regular ||
                              status.type() == std::filesystem::file_type::not_found);
        const std::vector<Kind> expected =
            offered ? std::vector{Kind::question, Kind::message, Kind::beep}
                    : std::vector{Kind::message, Kind::beep};
        ASSERT_EQ(host.kinds(), expected) << "an error, then its beep; no success beep";
        const HostCall error = host.messages().front();
        EXPECT_EQ(error.title, kSaveErrorTitle);
        EXPECT_TRUE(error.text.contains(name)) << error.text.toStdString();
        if (!reason.isEmpty()) {
            EXPECT_TRUE(error.text.contains(reason)) << error.text.toStdString();
        }
        if (regular) {
            QFile after(target.filePath());
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), old_bytes) << "the earlier file changed";
        }
        EXPECT_EQ(entries(folder), folder_before) << "a file was left behind or removed";
        editor().Text3->setText(before.texts.value(QStringLiteral("Text3")));
        expect_unchanged(before);
    }
    static QByteArray earlier_file() { return "[levels]\r\nan earlier file\r\n"; }
};

TEST_F(SaveFaults, IntoAReadOnlyFolder) {
    const QString folder = game_path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::unique_ptr<SmallFileSystem> read_only;
    QString reason;
    if (!privileged()) {
        // The earlier file may be written, but not replaced safely: the folder is named.
        write_game_file(QStringLiteral("locked/levels.txt"), earlier_file());
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        reason = QStringLiteral("The folder %1 does not let a new file be made in it, so the file "
                                "cannot be replaced safely")
                     .arg(QDir::toNativeSeparators(folder));
    } else {
        // Root writes into any folder, but not onto a read-only file system.
        read_only = std::make_unique<SmallFileSystem>(folder, 64);
        if (!read_only->mounted()) {
            GTEST_SKIP() << kPermissionsDoNotBind << ", and " << SmallFileSystem::kUnavailable
                         << read_only->error();
        }
        write_game_file(QStringLiteral("locked/levels.txt"), earlier_file());
        ASSERT_TRUE(read_only->make_read_only());
        reason = system_reason(std::errc::read_only_file_system);
    }
    start();
    // Known before the question: the user is not asked to overwrite what cannot be saved.
    expect_save_fails(QStringLiteral("locked/levels.txt"), folder, reason, Asked::never);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SaveFaults, OntoAReadOnlyFile) {
    // Marked read-only by its owner, whoever saves: the mark is the user's protection.
    write_game_file(QStringLiteral("levels.txt"), earlier_file());
    ASSERT_TRUE(QFile::setPermissions(game_path(QStringLiteral("levels.txt")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    start();
    expect_save_fails(QStringLiteral("levels.txt"), game_folder(),
                      system_reason(std::errc::permission_denied), Asked::never);
    QFile::setPermissions(game_path(QStringLiteral("levels.txt")),
                          QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SaveFaults, OntoAFullDisk) {
    const QString folder = game_path(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallFileSystem disk(folder, 64);
    if (!disk.mounted()) {
        GTEST_SKIP() << SmallFileSystem::kUnavailable << disk.error();
    }
    write_game_file(QStringLiteral("full/levels.txt"), earlier_file());
    start();
    new_file(QStringLiteral("100")); // some 86 KB, more than the whole disk holds
    host.clear();
    expect_save_fails(QStringLiteral("full/levels.txt"), folder,
                      system_reason(std::errc::no_space_on_device));
}

TEST_F(SaveFaults, UnderANameTheFileSystemRefuses) {
    struct Refused {
        const char* why;
        QString name;
        QString reason;
    };
    write_game_file(QStringLiteral("plain.txt"), earlier_file());
    const std::vector<Refused> names{
        {"a name longer than a file name may be",
         QString(300, QLatin1Char('n')) + QStringLiteral(".txt"),
         system_reason(std::errc::filename_too_long)},
        {"a folder that is a file", QStringLiteral("plain.txt/levels.txt"),
         system_reason(std::errc::not_a_directory)},
        {"a folder that does not exist", QStringLiteral("missing/levels.txt"),
         system_reason(std::errc::no_such_file_or_directory)},
    };
    start();
    for (const Refused& refused : names) {
        SCOPED_TRACE(refused.why);
        host.clear();
#ifdef Q_OS_WIN
        // Windows words these failures in its own terms ("Path not found"), and wine in
        // others again; everything but the words is checked there.
        expect_save_fails(refused.name, game_folder(), QString());
#else
        expect_save_fails(refused.name, game_folder(), refused.reason);
#endif
        QFile plain(game_path(QStringLiteral("plain.txt")));
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_EQ(plain.readAll(), earlier_file());
    }
}

// What the game folder holds at a name: its kind, and where it leads when it is a link.
std::string entry_at(const QString& path) {
    const std::filesystem::path name(path.toStdString());
    std::error_code error;
    switch (std::filesystem::symlink_status(name, error).type()) {
    case std::filesystem::file_type::not_found:
        return "missing";
    case std::filesystem::file_type::regular:
        return "file";
    case std::filesystem::file_type::symlink:
        return "link to " + std::filesystem::read_symlink(name, error).string();
    case std::filesystem::file_type::fifo:
        return "fifo";
    case std::filesystem::file_type::character:
        return "device";
    default:
        return "other";
    }
}

// Saves onto an entry that is no file: refused with what it is, the entry left as it was.
TEST_F(SaveFaults, OntoWhatIsNoFile) {
    struct NoFile {
        const char* why;
        QString name;
        std::function<QString(const QString& path)> make; // why it cannot be made, or nothing
        QString reason;
    };
    const auto link = [](const QString& target, const QString& path) {
        return make_link(target, path);
    };
    std::vector<NoFile> targets{
        {"a loop of links", QStringLiteral("loop.txt"),
         [&](const QString& path) {
             const QString other = game_path(QStringLiteral("loop2.txt"));
             const QString why = link(other, path);
             return why.isEmpty() ? link(path, other) : why;
         },
         system_reason(std::errc::too_many_symbolic_link_levels)},
    };
#ifndef Q_OS_WIN
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0
                   ? QString()
                   : QStringLiteral("mkfifo: ") + system_reason(std::errc(errno));
    };
    targets.push_back({"a named pipe", QStringLiteral("pipe.txt"), fifo,
                       QStringLiteral("It is a named pipe (FIFO), not a regular file")});
    targets.push_back({"a link to a named pipe", QStringLiteral("pipe link.txt"),
                       [&](const QString& path) {
                           const QString pipe = game_path(QStringLiteral("linked pipe"));
                           const QString why = fifo(pipe);
                           return why.isEmpty() ? link(pipe, path) : why;
                       },
                       QStringLiteral("It is a named pipe (FIFO), not a regular file")});
    // A copy of /dev/null, which only root may make: the system's own is not risked.
    targets.push_back({"a device", QStringLiteral("null.txt"),
                       [](const QString& path) {
                           return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                                          makedev(1, 3)) == 0
                                      ? QString()
                                      : QStringLiteral("only root can make a device: ") +
                                            system_reason(std::errc(errno));
                       },
                       QStringLiteral("It is a device, not a regular file")});
#endif
    start();
    for (const NoFile& target : targets) {
        SCOPED_TRACE(target.why);
        const QString path = game_path(target.name);
        if (const QString why = target.make(path); !why.isEmpty()) {
            std::cout << "[  SKIPPED ] " << target.why << ": " << why.toStdString() << '\n';
            continue;
        }
        const std::string before = entry_at(path);
        host.clear();
        expect_save_fails(target.name, game_folder(), target.reason);
        EXPECT_EQ(entry_at(path), before);
    }
}

// Names that hold a control character are refused before anything is written.
TEST_F(SaveFaults, ANameWithAControlCharacterIsRefused) {
    const QString refusal =
        QStringLiteral("The name of the output file holds a control character (a line break, a "
                       "tab or another invisible character).\r\nNothing was saved.");
    write_game_file(QStringLiteral("plain.txt"), earlier_file());
    const QStringList names{
        QStringLiteral("line\nfeed.txt"),
        QStringLiteral("plain.txt\n"), // pasted with the line end of a copied line
        QStringLiteral("tab\t.txt"),
        QStringLiteral("return\r.txt"),
        QStringLiteral("escape\x1b.txt"),
        QStringLiteral("delete\x7f.txt"),
        QStringLiteral("\x01"),
        // The system would end the name at the NUL, and write plain.txt.
        QStringLiteral("plain.txt") + QChar(0) + QStringLiteral("x"),
    };
    start();
    const QStringList folder_before = entries(game_folder());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const WindowSnapshot before = snapshot();
        host.clear();
        host.yes_no_answers = {true};
        paste_into(editor().Text3, name);
        ASSERT_EQ(editor().Text3->text(), name);

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep})) << "no question";
        EXPECT_EQ(host.calls[0].text, refusal);
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
        EXPECT_EQ(entries(game_folder()), folder_before);
        EXPECT_EQ(read_game_file(QStringLiteral("plain.txt")), earlier_file());
        editor().Text3->setText(before.texts.value(QStringLiteral("Text3")));
        expect_unchanged(before);
    }
}

// Saves onto links and protected files replace the file the user meant, as the user had it.
TEST_F(SaveFaults, OntoLinksAndProtectedFilesTheNamedFileIsReplaced) {
    struct Target {
        const char* why;
        QString name;      // the save name
        QString written;   // the file that gets the set
        QStringList links; // "link>target" pairs made first
    };
    const std::vector<Target> targets{
        {"a link",
         QStringLiteral("link.txt"),
         QStringLiteral("real.txt"),
         {QStringLiteral("link.txt>real.txt")}},
        {"a chain of links",
         QStringLiteral("first.txt"),
         QStringLiteral("real.txt"),
         {QStringLiteral("second.txt>real.txt"), QStringLiteral("first.txt>second.txt")}},
        {"a link leading nowhere",
         QStringLiteral("ahead.txt"),
         QStringLiteral("made.txt"),
         {QStringLiteral("ahead.txt>made.txt")}},
        {"the longest name there is",
         QString(251, QLatin1Char('n')) + QStringLiteral(".txt"),
         QString(251, QLatin1Char('n')) + QStringLiteral(".txt"),
         {}},
        {"a file only its owner may read",
         QStringLiteral("private.txt"),
         QStringLiteral("private.txt"),
         {}},
    };
    write_game_file(QStringLiteral("real.txt"), earlier_file());
    write_game_file(QStringLiteral("private.txt"), earlier_file());
    ASSERT_TRUE(QFile::setPermissions(game_path(QStringLiteral("private.txt")),
                                      QFile::ReadOwner | QFile::WriteOwner));
    // Links that lead nowhere too, which QDir does not list.
    const auto all_entries = [this] {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(game_folder().toStdString())) {
            names << QString::fromStdString(entry.path().filename().string());
        }
        names.sort();
        return names;
    };
    start();
    const QByteArray saved = QByteArray::fromStdString(level_file_text(editor().level_set()));
    for (const Target& target : targets) {
        SCOPED_TRACE(target.why);
        for (const QString& pair : target.links) {
            const QStringList ends = pair.split(QLatin1Char('>'));
            if (const QString why = make_link(ends[1], game_path(ends[0])); !why.isEmpty()) {
                GTEST_SKIP() << why.toStdString();
            }
        }
        const bool existed = QFileInfo(game_path(target.name)).isSymLink() ||
                             QFileInfo::exists(game_path(target.name));
        QStringList expected_entries = all_entries() << target.written;
        expected_entries.removeDuplicates();
        expected_entries.sort();
        host.clear();
        host.yes_no_answers = {true};
        editor().Text3->setText(target.name);

        click("Command3");

        const std::vector<Kind> expected_kinds =
            existed ? std::vector{Kind::question, Kind::beep} : std::vector{Kind::beep};
        EXPECT_EQ(host.kinds(), expected_kinds);
        EXPECT_EQ(read_game_file(target.written), saved);
        EXPECT_EQ(entry_at(game_path(target.written)), "file");
        for (const QString& pair : target.links) {
            const QStringList ends = pair.split(QLatin1Char('>'));
            EXPECT_EQ(entry_at(game_path(ends[0])), "link to " + ends[1].toStdString());
        }
        EXPECT_EQ(all_entries(), expected_entries) << "no temporary file stays";
    }
    EXPECT_EQ(QFile::permissions(game_path(QStringLiteral("private.txt"))),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// --- The game folder gone ----------------------------------------------------------------

// What becomes of the game folder while the editor works in it. Each returns why it cannot
// be done here, or nothing.
struct FolderGone {
    const char* name;
    std::function<QString(const QString& game, const QString& elsewhere)> make;
};
void PrintTo(const FolderGone& c, std::ostream* out) {
    *out << c.name;
}

const QString kCannotRemoveWorkingFolder =
    QStringLiteral("this system does not remove or rename the working folder of a process");

std::vector<FolderGone> folders_gone() {
    const auto renamed = [](const QString& game, const QString& elsewhere) {
        return QDir().rename(game, elsewhere) ? QString() : kCannotRemoveWorkingFolder;
    };
    return {
        {"renamed", renamed},
        {"deleted",
         [](const QString& game, const QString&) {
             return QDir(game).removeRecursively() ? QString() : kCannotRemoveWorkingFolder;
         }},
        // A folder of the same name is not the folder the editor works in.
        {"replaced_by_a_new_folder_of_its_name",
         [renamed](const QString& game, const QString& elsewhere) {
             const QString why = renamed(game, elsewhere);
             return why.isEmpty() && !QDir().mkdir(game) ? QStringLiteral("mkdir failed") : why;
         }},
    };
}

class GameFolderGone : public FaultsTest, public ::testing::WithParamInterface<FolderGone> {
  protected:
    static QByteArray earlier_file() { return "[levels]\r\nan earlier file\r\n"; }
    QString elsewhere() const { return game_folder() + QStringLiteral("-moved"); }
    // The earlier file where the game folder went, unchanged; or no such folder.
    void expect_earlier_file_kept() const {
        if (!QFileInfo::exists(elsewhere())) {
            return;
        }
        QFile kept(QDir(elsewhere()).filePath(QStringLiteral("levels.txt")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlier_file());
    }
    static QString gone_text(const QString& folder, const QString& nothing_done) {
        return QStringLiteral("The game folder %1 was moved or deleted while the editor ran.\r\n"
                              "%2 Start the editor again to work in the folder where it is now.")
            .arg(QDir::toNativeSeparators(folder), nothing_done);
    }
    // Every entry of both folders, where they are.
    QStringList both_folders() const {
        return QStringList() << entries(game_folder()) << QStringLiteral("|")
                             << entries(elsewhere());
    }
};

// The editor goes on working in the folder it entered, wherever that went: a save or a test
// there would write into a folder the user no longer knows of, or into nothing.
TEST_P(GameFolderGone, SaveAndTestLevelSaySoAndWriteNothing) {
    write_game_file(QStringLiteral("levels.txt"), earlier_file());
    start();
    if (const QString why = GetParam().make(game_folder(), elsewhere()); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const QStringList entries_before = both_folders();
    const WindowSnapshot before = snapshot();
    for (const QString& name : {QStringLiteral("levels.txt"), QStringLiteral("new.txt")}) {
        SCOPED_TRACE(name.toStdString());
        editor().Text3->setText(name);
        host.clear();

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}))
            << "no question, no success beep";
        EXPECT_EQ(host.calls[0].text,
                  gone_text(game_folder(), QStringLiteral("Nothing was saved.")));
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
    }
    editor().Text3->setText(before.texts.value(QStringLiteral("Text3")));
    editor().test_notice_shown = true;
    host.clear();

    click("Command8");

    ASSERT_EQ(host.kinds(), std::vector{Kind::message}) << "no beep, no game";
    EXPECT_EQ(host.calls[0].text,
              gone_text(game_folder(), QStringLiteral("The level was not tested.")));
    EXPECT_EQ(host.calls[0].title, kFolderProblemTitle);
    EXPECT_FALSE(editor().isMinimized());
    EXPECT_EQ(both_folders(), entries_before) << "nothing written";
    expect_earlier_file_kept();
    expect_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameFolderGone, ::testing::ValuesIn(folders_gone()),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder may go while the overwrite question stands open: the answer Yes saves nothing.
TEST_F(GameFolderGone, WhileTheOverwriteQuestionIsOpen) {
    write_game_file(QStringLiteral("levels.txt"), earlier_file());
    start();
    QString why_not_moved = QStringLiteral("no question asked");
    host.on_call = [&](const HostCall& call) {
        if (call.kind == Kind::question) {
            why_not_moved = folders_gone().front().make(game_folder(), elsewhere());
        }
    };
    host.yes_no_answers = {true};
    editor().Text3->setText(QStringLiteral("levels.txt"));

    click("Command3");

    host.on_call = nullptr;
    if (!why_not_moved.isEmpty()) {
        GTEST_SKIP() << why_not_moved.toStdString();
    }
    ASSERT_EQ(host.kinds(), (std::vector{Kind::question, Kind::message, Kind::beep}));
    EXPECT_EQ(host.calls[1].text, gone_text(game_folder(), QStringLiteral("Nothing was saved.")));
    EXPECT_EQ(host.calls[1].title, kSaveErrorTitle);
    EXPECT_EQ(entries(elsewhere()), QStringList{QStringLiteral("levels.txt")});
    expect_earlier_file_kept();
}

// --- Test Level ---------------------------------------------------------------------------

class TestLevelFaults : public FaultsTest {
  protected:
    void SetUp() override {
        FaultsTest::SetUp();
        host.start_result = {true, {}};
    }
    void press_test_level() {
        editor().test_notice_shown = true; // shown at an earlier press
        click("Command8");
    }
    // The set, the canvas and the window as they were, and the window not minimised.
    void expect_editor_as_it_was(const WindowSnapshot& before) {
        expect_unchanged(before);
        EXPECT_EQ(host.count(Kind::minimise), 0);
        EXPECT_FALSE(editor().isMinimized());
    }
    void expect_test_file_failure(const WindowSnapshot& before) {
        ASSERT_EQ(host.kinds(), std::vector{Kind::message}) << "no beep, no game";
        EXPECT_EQ(host.calls[0].text, kTestFailure);
        EXPECT_EQ(host.calls[0].title, kTestFailureTitle);
        expect_editor_as_it_was(before);
    }
};

TEST_F(TestLevelFaults, WhileTheTestFileCannotBeDeleted) {
    ASSERT_TRUE(QDir(game_folder()).mkpath(QStringLiteral("temp.txt/held")));
    start();
    const WindowSnapshot before = snapshot();
    press_test_level();
    expect_test_file_failure(before);
    EXPECT_TRUE(QFileInfo::exists(game_path(QStringLiteral("temp.txt/held"))));
}

TEST_F(TestLevelFaults, InAReadOnlyGameFolder) {
    std::unique_ptr<SmallFileSystem> read_only;
    if (privileged()) {
        read_only = std::make_unique<SmallFileSystem>(game_folder(), 64);
        if (!read_only->mounted()) {
            GTEST_SKIP() << kPermissionsDoNotBind << ", and " << SmallFileSystem::kUnavailable
                         << read_only->error();
        }
    }
    start();
    if (read_only) {
        ASSERT_TRUE(read_only->make_read_only());
    } else {
        ASSERT_TRUE(QFile::setPermissions(game_folder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    const WindowSnapshot before = snapshot();
    press_test_level();
    QFile::setPermissions(game_folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expect_test_file_failure(before);
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.txt"))));
}

TEST_F(TestLevelFaults, OnAFullDiskNoHalfWrittenTestFileStays) {
    SmallFileSystem disk(game_folder(), 64);
    if (!disk.mounted()) {
        GTEST_SKIP() << SmallFileSystem::kUnavailable << disk.error();
    }
    start();
    fill_up(game_path(QStringLiteral("filler")));
    const WindowSnapshot before = snapshot();
    press_test_level();
    expect_test_file_failure(before);
    EXPECT_EQ(entries(game_folder()), QStringList{QStringLiteral("filler")});
}

struct GameCase {
    const char* name;
    std::function<void(const QString& game)> make; // makes the game file at that path
    QString reason;                                // in the message
};

void PrintTo(const GameCase& c, std::ostream* out) {
    *out << c.name;
}

class GameThatCannotStart : public TestLevelFaults,
                            public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameThatCannotStart, SaysWhyAndStaysUp) {
    GetParam().make(game_path(QStringLiteral("hatchrun.exe")));
    start();
    const WindowSnapshot before = snapshot();
    press_test_level();

    ASSERT_EQ(host.kinds(), (std::vector{Kind::message})) << "no start, no minimise, no beep";
    const HostCall error = host.messages().front();
    EXPECT_EQ(error.title, kStartFailureTitle);
    EXPECT_TRUE(
        error.text.contains(QDir::toNativeSeparators(game_path(QStringLiteral("hatchrun.exe")))))
        << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(GetParam().reason)) << error.text.toStdString();
    expect_editor_as_it_was(before);
}

void write_file(const QString& path, const QByteArray& bytes,
                QFileDevice::Permissions permissions) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

std::vector<GameCase> games_that_cannot_start() {
    std::vector<GameCase> games{
        {"missing", [](const QString&) {},
         QStringLiteral("There is no hatchrun.exe in the game folder.")},
        {"a_folder", [](const QString& game) { ASSERT_TRUE(QDir().mkpath(game)); },
         QStringLiteral("It is a folder, not a program.")},
    };
#ifndef Q_OS_WIN
    games.push_back({"not_executable",
                     [](const QString& game) {
                         write_file(game, "#!/bin/sh\nexit 0\n",
                                    QFile::ReadOwner | QFile::WriteOwner);
                     },
                     QStringLiteral("It is not marked as a program that may be run.")});
#endif
    return games;
}

INSTANTIATE_TEST_SUITE_P(Games, GameThatCannotStart, ::testing::ValuesIn(games_that_cannot_start()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestLevelFaults, AGameTheSystemCannotRunIsReportedWithTheSystemsReason) {
    // Marked as a program, but neither a program nor a script the system can run.
    write_file(game_path(QStringLiteral("hatchrun.exe")), QByteArray(64, '\x7f'),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    start_with_real_programs(QtHost::kDefaultWatchMilliseconds);
    const WindowSnapshot before = snapshot();
    press_test_level();

    ASSERT_EQ(host.kinds(), (std::vector{Kind::start, Kind::message}));
    const HostCall error = host.messages().front();
    EXPECT_EQ(error.title, kStartFailureTitle);
    EXPECT_TRUE(error.text.contains(QStringLiteral("could not be started")))
        << error.text.toStdString();
    const QStringList lines = error.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[1].trimmed().isEmpty()) << "the system's reason";
    expect_editor_as_it_was(before);
}

// A game that ends with an error at once has not been played: the editor comes back and
// says so.
class GameThatEndsAtOnce : public TestLevelFaults {
  protected:
    void SetUp() override {
        TestLevelFaults::SetUp();
        m_game = stand_in_game();
        if (m_game.isEmpty()) {
            GTEST_SKIP() << "the stand-in game (target hatchrun_stand_in) is not built";
        }
    }
    // The watch is long enough for any machine: the game ends at once.
    static constexpr int kWatch = 120'000;

    void expect_told_and_restored(const QString& how) {
        const WindowSnapshot before = snapshot();
        press_test_level();
        ASSERT_EQ(host.kinds(), (std::vector{Kind::start, Kind::beep, Kind::minimise}));
        EXPECT_TRUE(editor().isMinimized());

        ASSERT_TRUE(QTest::qWaitFor([this] { return host.count(Kind::message) > 0; }, kWatch))
            << "the early end was not reported";

        ASSERT_EQ(host.kinds(),
                  (std::vector{Kind::start, Kind::beep, Kind::minimise, Kind::message}));
        const HostCall error = host.messages().front();
        EXPECT_EQ(error.title, kStartFailureTitle);
        EXPECT_TRUE(error.text.contains(
            QDir::toNativeSeparators(game_path(QStringLiteral("hatchrun.exe")))))
            << error.text.toStdString();
        EXPECT_TRUE(error.text.contains(how)) << error.text.toStdString();
        EXPECT_EQ(m_real_host->restores, 1);
        EXPECT_FALSE(editor().isMinimized());
        expect_unchanged(before);
    }
    QString m_game;
};

TEST_F(GameThatEndsAtOnce, WithAnExitCode) {
    ASSERT_TRUE(QFile::copy(m_game, game_path(QStringLiteral("hatchrun.exe"))));
    const ScopedEnvironment exit_at_once("HATCHRUN_STAND_IN_EXIT", "3");
    start_with_real_programs(kWatch);
    expect_told_and_restored(QStringLiteral("exit code 3"));
}

#ifndef Q_OS_WIN
TEST_F(GameThatEndsAtOnce, ByCrashing) {
    write_file(game_path(QStringLiteral("hatchrun.exe")), "#!/bin/sh\nkill -SEGV $$\n",
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    start_with_real_programs(kWatch);
    expect_told_and_restored(QStringLiteral("crashed"));
}
#endif

// --- Load File ----------------------------------------------------------------------------

// How the file reaches Load File: picked in the list, or dropped on the window (the way for
// a file the list does not show).
enum class Route { list, drop };

struct LoadCase {
    const char* name;
    Route route;
    // Makes "bad.txt" in the game folder, before the list is rebuilt.
    std::function<void(const QString& path)> make;
    // Runs after the list was rebuilt, before Load File is pressed.
    std::function<void(const QString& path)> after_listing = [](const QString&) {};
    bool needs_binding_permissions = false;
    QString reason = {}; // the reason in the details, when the case names one
};

// The named pipe of the running case, watched so that a read waiting in open() cannot hang
// the test.
std::unique_ptr<hostile::UnwrittenFifo> g_fifo;

// Skips the test on Windows, which makes no named pipe at a file's name.
void make_fifo(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    GTEST_SKIP() << hostile::kNoFifoInFolders;
#else
    g_fifo = std::make_unique<hostile::UnwrittenFifo>(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(g_fifo->made()) << path.toStdString();
#endif
}

// True when no pipe was made, or when nothing waited for a writer to come.
bool nothing_waited_for_the_pipe() {
    if (!g_fifo) {
        return true;
    }
    g_fifo->release();
    const bool rescued = g_fifo->rescued();
    g_fifo.reset();
    return !rescued;
}

void replace_by_fifo(const QString& path) {
    ASSERT_TRUE(QFile::remove(path));
    make_fifo(path);
}

void replace_by_link(const QString& path, const QString& target) {
    ASSERT_TRUE(QFile::remove(path));
    link_or_skip(target, path);
}

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray noise(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(generator));
    }
    return bytes;
}

class LoadFaults : public FaultsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFaults, RejectsTheFileWithItsReasonAndKeepsTheSetBeingEdited) {
    const LoadCase& c = GetParam();
    if (c.needs_binding_permissions && privileged()) {
        GTEST_SKIP() << kPermissionsDoNotBind;
    }
    write_level_set(QStringLiteral("good.txt"), numbered_set(4));
    const QString bad = game_path(QStringLiteral("bad.txt"));
    c.make(bad);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_NE(start_editor(), nullptr);
    load_game_file(QStringLiteral("good.txt"));
    click("Command4");
    press_canvas(Qt::RightButton, 30, 390);
    editor().show_files();
    if (c.route == Route::list) {
        const auto found = editor().List1->findItems(QStringLiteral("bad.txt"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << "bad.txt is not listed";
        editor().List1->setCurrentItem(found.front());
    }
    c.after_listing(bad);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    host.clear();
    host.default_yes = true; // "It is a level file, isn't it?" when the file has no CR
    const WindowSnapshot before = snapshot(); // paints the sprites over the canvas
    const LevelSet set_before = editor().level_set();
    const QImage canvas_before = editor().Picture1->image();

    if (c.route == Route::list) {
        click("Command1");
    } else {
        drop_file(bad);
    }
    EXPECT_TRUE(nothing_waited_for_the_pipe());

    ASSERT_EQ(host.count(Kind::message), 1) << "the rejection alone";
    EXPECT_EQ(host.count(Kind::beep), 0) << "no beep of a completed load";
    const HostCall rejection = host.messages().front();
    EXPECT_EQ(rejection.text, kRejection);
    EXPECT_EQ(rejection.title, kRejectionTitle);
    EXPECT_FALSE(rejection.detail.trimmed().isEmpty()) << "the reason behind the details";
    if (!c.reason.isEmpty()) {
        EXPECT_EQ(rejection.detail, c.reason);
    }
    EXPECT_TRUE(editor().level_set() == set_before);
    EXPECT_TRUE(editor().Picture1->image() == canvas_before);
    expect_unchanged(before);
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.tmp"))));
    if (QFileInfo(bad).isFile()) {
        QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner);
    }
}

const QByteArray kLevelFile = "[levels]\r\nNumberPresent=1\r\n\r\n[1]\r\n00000\r\n[End]\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFaults,
    ::testing::Values(
        LoadCase{"vanished_after_listing", Route::list,
                 [](const QString& path) { write_bytes(path, kLevelFile); },
                 [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        LoadCase{"a_folder_named_like_a_level_file", Route::list,
                 [](const QString& path) { write_bytes(path, kLevelFile); },
                 [](const QString& path) {
                     ASSERT_TRUE(QFile::remove(path));
                     ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
                 }},
        LoadCase{"without_read_permission", Route::list,
                 [](const QString& path) { write_bytes(path, kLevelFile); },
                 [](const QString& path) { ASSERT_TRUE(QFile::setPermissions(path, {})); }, true},
        // One line of 100 MB: no CR in its first bytes, so the question comes first.
        LoadCase{"a_100_MB_line", Route::list,
                 [](const QString& path) {
                     write_bytes(path, "[levels]" + QByteArray(100 * 1024 * 1024, 'x'));
                 }},
        LoadCase{"binary_noise", Route::drop,
                 [](const QString& path) { write_bytes(path, noise(64 * 1024, 7)); }},
        // Some 250 lines of noise in the block of level 1, far more than its 27 rows.
        LoadCase{"binary_noise_after_a_header", Route::list,
                 [](const QString& path) {
                     write_bytes(path,
                                 "[levels]\r\nNumberPresent=2\r\n[1]\r\n" + noise(64 * 1024, 11));
                 }},
        LoadCase{"nul_bytes_only", Route::drop,
                 [](const QString& path) { write_bytes(path, QByteArray(4096, '\0')); }},
        LoadCase{"nul_bytes_in_the_header", Route::list,
                 [](const QString& path) {
                     write_bytes(path,
                                 QByteArray("[levels]\0\0\r\nNumberPresent=1\r\n[1]\r\n", 34));
                 }},
        // A first line of "[levels]", then 64 GiB of zeros that take no room on the disk.
        LoadCase{"sparse_64_GiB", Route::list,
                 [](const QString& path) {
                     if (!hostile::make_sparse_file(QFile::encodeName(path).toStdString(),
                                                    "[levels]\r\n", hostile::k64GiB)) {
                         GTEST_SKIP() << "this file system holds no sparse files";
                     }
                 },
                 [](const QString&) {}, false,
                 QStringLiteral("line 2: a line is longer than 1048576 bytes")},
        LoadCase{"listed_then_a_link_to_dev_zero", Route::list,
                 [](const QString& path) { write_bytes(path, kLevelFile); },
                 [](const QString& path) { replace_by_link(path, QStringLiteral("/dev/zero")); },
                 false, QStringLiteral("cannot open the file: it is a device, not a regular file")},
        LoadCase{
            "listed_then_a_fifo", Route::list,
            [](const QString& path) { write_bytes(path, kLevelFile); }, replace_by_fifo, false,
            QStringLiteral("cannot open the file: it is a named pipe (FIFO), not a regular file")},
        LoadCase{
            "a_fifo_dropped", Route::drop, make_fifo, [](const QString&) {}, false,
            QStringLiteral("cannot open the file: it is a named pipe (FIFO), not a regular file")}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of random bytes may hold thousands of header lines the reader does not know: ten
// notices, one that sums up the rest, and the rejection; the set being edited stays.
TEST_F(FaultsTest, AFloodOfInvalidLinesTakesAFewClicks) {
    write_level_set(QStringLiteral("good.txt"), numbered_set(3));
    write_bytes(game_path(QStringLiteral("flood.txt")),
                "[levels]\r\n" + QByteArray("Junk\r\n").repeated(100000));
    ASSERT_NE(start_editor(), nullptr);
    load_game_file(QStringLiteral("good.txt"));
    click("Command4");
    const WindowSnapshot before = snapshot();
    host.clear();

    load_game_file(QStringLiteral("flood.txt"));

    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 12u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(messages[i].text, QStringLiteral("Invalid line: junk"));
    }
    EXPECT_EQ(messages[10].text,
              QStringLiteral("Invalid lines: 99990 more, not shown one by one."));
    EXPECT_EQ(messages[11].text, kRejection);
    EXPECT_EQ(messages[11].detail,
              QStringLiteral("line 100001: the file ends before its numberpresent= line"));
    expect_unchanged(before);
}

// A named pipe among the "*.txt" files, or a link to one or to a device, is not opened
// to be tested, nor listed.
TEST_F(FaultsTest, TheListSkipsPipesAndDevices) {
    write_level_set(QStringLiteral("good.txt"), numbered_set(1));
    make_fifo(game_path(QStringLiteral("pipe.txt")));
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(
        make_link(QStringLiteral("pipe.txt"), game_path(QStringLiteral("to_pipe.txt"))).isEmpty());
    ASSERT_TRUE(
        make_link(QStringLiteral("/dev/zero"), game_path(QStringLiteral("zero.txt"))).isEmpty());
    ASSERT_NE(start_editor(), nullptr);
    editor().show_files();
    EXPECT_TRUE(nothing_waited_for_the_pipe());
    ASSERT_EQ(editor().List1->count(), 1);
    EXPECT_EQ(editor().List1->item(0)->text(), QStringLiteral("good.txt"));
}

// --- Start-up ------------------------------------------------------------------------------

// Only the first field of hatchrun.txt is read, up to 4096 bytes of it: what follows it,
// however much, on its line or after it, is never looked at, and a longer field makes the
// file unusable.
TEST_F(FaultsTest, TheFolderTextIsTheFirstFieldUpToItsLimit) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        QString folder;
    };
    const QString longest(kLongestFolderText, QLatin1Char('x'));
    const QByteArray ten_mb(10 * 1024 * 1024, 'y');
    const QByteArray blanks(kLongestFolderText, ' ');
    const Case cases[] = {
        {"a_line_then_10_MB", "/games/hatchrun\r\n" + ten_mb, true,
         QStringLiteral("/games/hatchrun")},
        {"the_longest_line_then_more", longest.toLatin1() + "\r\nmore", true, longest},
        {"the_longest_line_alone", longest.toLatin1(), true, longest},
        {"one_byte_longer", longest.toLatin1() + "x\r\n", false, longest},
        {"a_field_then_a_line_of_10_MB", "/games/hatchrun," + ten_mb + "\r\n", true,
         QStringLiteral("/games/hatchrun")},
        {"a_quoted_field_then_a_line_of_10_MB", "\"/games/a,b\"" + ten_mb, true,
         QStringLiteral("/games/a,b")},
        {"the_longest_field_then_more_fields", longest.toLatin1() + "," + ten_mb, true, longest},
        {"the_longest_quoted_field_after_blanks",
         blanks + "\"" + longest.toLatin1() + "\",more\r\n", true, longest},
        {"a_quoted_field_one_byte_longer", "\"" + longest.toLatin1() + "x\"\r\n", false, longest},
        {"a_field_of_10_MB_then_more_fields", ten_mb + ",/games/hatchrun\r\n", false,
         QString(kLongestFolderText, QLatin1Char('y'))},
        {"one_blank_too_many_before_the_field", blanks + " /games/hatchrun\r\n", false, {}},
    };
    const QString path = QDir(start_folder()).filePath(QStringLiteral("folder.txt"));
    for (const Case& c : cases) {
        write_bytes(path, c.bytes);
        const GameFolderRead read = read_game_folder_file(path);
        EXPECT_EQ(read.ok, c.ok) << c.name;
        EXPECT_EQ(read.folder, c.folder) << c.name;
        if (!c.ok) {
            EXPECT_EQ(read.error, QStringLiteral("its first line is longer than 4096 bytes"))
                << c.name;
        }
    }
}

struct StartupCase {
    const char* name;
    // Makes hatchrun.txt at `path`, given the game folder; returns the folder text it holds.
    std::function<QString(const QString& path, const QString& game_folder)> make;
    bool needs_binding_permissions = false;
    // What the dialog's confirm does with hatchrun.txt: replace it, or refuse to. Not tried
    // where a dialog that wrongly replaced it would harm the system (a link to a device).
    enum class Confirm { rewrites, refused, not_tried };
    Confirm confirm = Confirm::rewrites;
    QString problem = {}; // what is wrong, when the case names it
};

void PrintTo(const StartupCase& c, std::ostream* out) {
    *out << c.name;
}

class StartupFaults : public FaultsTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupFaults, SaysWhatIsWrongAndAsksForTheFolderAgain) {
    const StartupCase& c = GetParam();
    if (c.needs_binding_permissions && privileged()) {
        GTEST_SKIP() << kPermissionsDoNotBind;
    }
    const QString file = QDir(start_folder()).filePath(QStringLiteral("hatchrun.txt"));
    const QString folder_text = c.make(file, game_folder());
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }

    EXPECT_EQ(start_editor(), nullptr) << "no main window";
    ASSERT_NE(startup->first_run_dialog(), nullptr);
    Form2& dialog = *startup->first_run_dialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1->text(), folder_text);
    ASSERT_EQ(host.kinds(), std::vector{Kind::message});
    const HostCall& told = host.calls.front();
    EXPECT_EQ(told.title, kFolderProblemTitle);
    EXPECT_TRUE(told.text.contains(file)) << told.text.toStdString();
    EXPECT_TRUE(nothing_waited_for_the_pipe());
    if (!folder_text.isEmpty()) {
        // A message quotes a long folder text in part.
        EXPECT_TRUE(told.text.contains(folder_text.left(kFolderExcerptLength)))
            << told.text.toStdString();
        EXPECT_LT(told.text.size(), file.size() + 2 * kFolderExcerptLength + 200);
    }
    if (!c.problem.isEmpty()) {
        EXPECT_TRUE(told.text.contains(QStringLiteral("\r\n") + c.problem + QStringLiteral("\r\n")))
            << told.text.toStdString();
    }
    if (!QFileInfo(file).isSymLink()) { // a link's target is no concern of the test
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (c.confirm == StartupCase::Confirm::not_tried) {
        return;
    }
    // The user corrects the folder: the editor opens on it, or the dialog says why it cannot
    // keep the folder in hatchrun.txt and stays, leaving what is there alone.
    dialog.Text1->setText(game_folder());
    host.clear();
    const bool was_file = QFileInfo(file).isFile();
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    if (c.confirm == StartupCase::Confirm::rewrites) {
        ASSERT_NE(startup->main_window(), nullptr);
        EXPECT_TRUE(startup->main_window()->isVisible());
        EXPECT_TRUE(host.calls.empty());
    } else {
        EXPECT_EQ(startup->main_window(), nullptr);
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages().front().title, QStringLiteral("Unable to save the game folder"));
        EXPECT_EQ(QFileInfo(file).isFile(), was_file);
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameFolderFiles, StartupFaults,
    ::testing::Values(
        StartupCase{"empty",
                    [](const QString& path, const QString&) {
                        write_bytes(path, {});
                        return QString();
                    }},
        StartupCase{"unreadable",
                    [](const QString& path, const QString&) {
                        write_bytes(path, "/somewhere\r\n");
                        EXPECT_TRUE(QFile::setPermissions(path, {}));
                        return QString();
                    },
                    true},
        // A folder of that name cannot be read, by root either, nor replaced by the dialog.
        StartupCase{"a_folder",
                    [](const QString& path, const QString&) {
                        EXPECT_TRUE(QDir().mkpath(path));
                        return QString();
                    },
                    false, StartupCase::Confirm::refused},
        StartupCase{"naming_a_missing_folder",
                    [](const QString& path, const QString&) {
                        const QString missing =
                            QDir(QFileInfo(path).path()).filePath(QStringLiteral("no such folder"));
                        write_bytes(path, missing.toLocal8Bit() + "\r\n");
                        return missing;
                    }},
        StartupCase{"naming_a_file",
                    [](const QString& path, const QString& game_folder) {
                        const QString level_file =
                            QDir(game_folder).filePath(QStringLiteral("a.txt"));
                        write_bytes(level_file, kLevelFile);
                        write_bytes(path, level_file.toLocal8Bit() + "\r\n");
                        return level_file;
                    }},
        StartupCase{
            "a_fifo",
            [](const QString& path, const QString&) {
                make_fifo(path);
                return QString();
            },
            false, StartupCase::Confirm::refused,
            QStringLiteral("It cannot be read: it is a named pipe (FIFO), not a regular file")},
        StartupCase{"a_link_to_dev_zero",
                    [](const QString& path, const QString&) {
                        link_or_skip(QStringLiteral("/dev/zero"), path);
                        return QString();
                    },
                    false, StartupCase::Confirm::not_tried,
                    QStringLiteral("It cannot be read: it is a device, not a regular file")},
        // The dialog's save follows a link: it must not replace the pipe the link names.
        StartupCase{
            "a_link_to_a_fifo",
            [](const QString& path, const QString&) {
                make_fifo(path + QStringLiteral(".pipe"));
                if (!::testing::Test::IsSkipped()) {
                    link_or_skip(path + QStringLiteral(".pipe"), path);
                }
                return QString();
            },
            false, StartupCase::Confirm::refused,
            QStringLiteral("It cannot be read: it is a named pipe (FIFO), not a regular file")},
        // Only the first 4096 bytes of the 10 MB line are read; the message quotes 260.
        StartupCase{"one_line_of_10_MB",
                    [](const QString& path, const QString&) {
                        write_bytes(path, QByteArray(10 * 1024 * 1024, 'x'));
                        return QString(kLongestFolderText, QLatin1Char('x'));
                    },
                    false, StartupCase::Confirm::rewrites,
                    QStringLiteral("It cannot be read: its first line is longer than 4096 bytes")}),
    [](const auto& info) { return std::string(info.param.name); });

// The first-run dialog writes hatchrun.txt through the save that writes level files: what
// that save refuses, the dialog refuses, in the same words, and leaves as it was.
struct DialogSaveCase {
    const char* name;
    // Makes hatchrun.txt at `path`, something the editor cannot start with.
    std::function<void(const QString& path)> make;
    QString reason;
};

void PrintTo(const DialogSaveCase& c, std::ostream* out) {
    *out << c.name;
}

// What stands at `path`: a link and where it leads, and what is there, a file with its
// permissions and bytes.
QString what_stands_at(const QString& path) {
    const QFileInfo entry(path);
    QString text =
        entry.isSymLink() ? QStringLiteral("link to ") + entry.symLinkTarget() + "; " : QString();
    if (entry.isDir()) {
        return text + QStringLiteral("folder");
    }
    if (!entry.isFile()) {
        return text + (entry.exists() ? QStringLiteral("other") : QStringLiteral("nothing"));
    }
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
    return text + QStringLiteral("file, permissions %1: %2")
                      .arg(int(entry.permissions()), 0, 16)
                      .arg(QString::fromLatin1(bytes));
}

class DialogSaveFaults : public FaultsTest, public ::testing::WithParamInterface<DialogSaveCase> {};

TEST_P(DialogSaveFaults, RefusesWhatTheSaveRefusesInItsWords) {
    const DialogSaveCase& c = GetParam();
    const QString file = QDir(start_folder()).filePath(QStringLiteral("hatchrun.txt"));
    c.make(file);
    const QString before = what_stands_at(file);
    // Started as the program starts, whatever hatchrun.txt is: a link to itself does not
    // exist as a file, so the dialog comes without a word.
    startup = std::make_unique<Startup>(host);
    startup->open_main_window();
    ASSERT_EQ(startup->main_window(), nullptr);
    ASSERT_NE(startup->first_run_dialog(), nullptr);
    Form2& dialog = *startup->first_run_dialog();
    host.clear();

    dialog.Text1->setText(game_folder());
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);

    EXPECT_EQ(startup->main_window(), nullptr);
    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 1u);
    const HostCall& told = messages.front();
    EXPECT_EQ(told.title, QStringLiteral("Unable to save the game folder"));
    EXPECT_TRUE(told.text.contains(QStringLiteral("\r\n") + c.reason + QStringLiteral("\r\n")))
        << told.text.toStdString();
    EXPECT_EQ(what_stands_at(file), before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(nothing_waited_for_the_pipe());
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// A file marked read-only is refused whoever saves, root too.
void write_read_only_missing_folder(const QString& path) {
    write_bytes(path, "/no such folder\r\n");
    EXPECT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

std::vector<DialogSaveCase> dialog_save_cases() {
    std::vector<DialogSaveCase> cases{
        {"a_folder", [](const QString& path) { EXPECT_TRUE(QDir().mkpath(path)); },
         QStringLiteral("It is a folder, not a regular file")},
        {"a_read_only_file", write_read_only_missing_folder,
         system_reason(std::errc::permission_denied)},
    };
#ifndef Q_OS_WIN // links need a privilege there, and its named pipes live elsewhere
    const std::vector<DialogSaveCase> posix{
        {"a_link_to_a_read_only_file",
         [](const QString& path) {
             write_read_only_missing_folder(path + QStringLiteral(".real"));
             EXPECT_TRUE(QFile::link(path + QStringLiteral(".real"), path));
         },
         system_reason(std::errc::permission_denied)},
        {"a_fifo", [](const QString& path) { make_fifo(path); },
         QStringLiteral("It is a named pipe (FIFO), not a regular file")},
        {"a_link_to_a_fifo",
         [](const QString& path) {
             make_fifo(path + QStringLiteral(".pipe"));
             EXPECT_TRUE(QFile::link(path + QStringLiteral(".pipe"), path));
         },
         QStringLiteral("It is a named pipe (FIFO), not a regular file")},
        {"a_link_to_itself",
         [](const QString& path) {
             EXPECT_TRUE(QFile::link(QStringLiteral("hatchrun.txt"), path));
         },
         system_reason(std::errc::too_many_symbolic_link_levels)},
    };
    cases.insert(cases.end(), posix.begin(), posix.end());
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GameFolderFiles, DialogSaveFaults,
                         ::testing::ValuesIn(dialog_save_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef Q_OS_WIN
// A hatchrun.txt that is a link to a file of another user: the dialog's save writes the file
// the link names, keeps the link, and gives the new file the old one's permission bits,
// owner and group, as a level file's save does.
TEST_F(FaultsTest, TheDialogKeepsTheLinkTheOwnerAndThePermissions) {
    const QString file = QDir(start_folder()).filePath(QStringLiteral("hatchrun.txt"));
    const QString real = QDir(start_folder()).filePath(QStringLiteral("folder.real"));
    write_bytes(real, "/no such folder\r\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("folder.real"), file));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    constexpr uid_t kNobody = 65534;
    if (::chown(QFile::encodeName(real).constData(), kNobody, kNobody) != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ASSERT_EQ(start_editor(), nullptr);
    ASSERT_NE(startup->first_run_dialog(), nullptr);
    host.clear();

    startup->first_run_dialog()->Text1->setText(game_folder());
    QTest::mouseClick(startup->first_run_dialog()->Command1, Qt::LeftButton);

    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QFile::encodeName(game_folder()) + "\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
}
#endif

} // namespace
} // namespace nestwright::testing
