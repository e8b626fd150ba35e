// Start-up and shutdown of the editor: the first-run dialog, reading hatchrun.txt, the
// unusable game folders, the start state, the closing step and the About box.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "ui/editor_arguments.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace nestwright::testing {
namespace {

const QString kGameFolderFile = QStringLiteral("hatchrun.txt");

QByteArray level_file_bytes() {
    LevelSet set;
    new_level_set(set, 2);
    return QByteArray::fromStdString(level_file_text(set));
}

class StartupTest : public EditorFixture {
  protected:
    // Starts the program as it is started, whatever the start folder holds.
    void start_program() {
        startup = std::make_unique<Startup>(host);
        startup->open_main_window();
    }

    // `text` with each %1 replaced by the game folder's path.
    QString with_game_folder(const char* text) const {
        return QString::fromLatin1(text).replace(QStringLiteral("%1"), game_folder());
    }

    Form2* dialog() { return startup ? startup->first_run_dialog() : nullptr; }

    QByteArray game_folder_file() const {
        QFile file(QDir(start_folder()).filePath(kGameFolderFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Replaces the dialog's folder text key by key and presses its button.
    void confirm_folder(const QString& typed) {
        Form2* form = dialog();
        ASSERT_NE(form, nullptr);
        form->Text1->selectAll();
        QTest::keyClick(form->Text1, Qt::Key_Delete);
        QTest::keyClicks(form->Text1, typed);
        ASSERT_EQ(form->Text1->text(), typed);
        click(form->Command1);
    }

    void expect_working_folder(const QString& folder) {
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder).canonicalPath());
    }

    static std::vector<QWidget*> shown_windows() {
        std::vector<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                shown.push_back(window);
            }
        }
        return shown;
    }

    QStringList listed_files() {
        QStringList names;
        for (int row = 0; row < editor().List1->count(); ++row) {
            names.append(editor().List1->item(row)->text());
        }
        return names;
    }
};

TEST_F(StartupTest, FirstRunShowsOnlyTheDialog) {
    start_program();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(startup->main_window(), nullptr);
    EXPECT_EQ(shown_windows(), std::vector<QWidget*>{dialog()});
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral(" Welcome to Hatchrun Level Designer"));
    EXPECT_EQ(dialog()->Text1->text(), QStringLiteral("C:\\Hatchrun\\"));
    EXPECT_FALSE(QFile::exists(QDir(start_folder()).filePath(kGameFolderFile)));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StartupTest, EnterInTheFirstRunDialogsFieldPressesItsButton) {
    start_program();
    Form2* form = dialog();
    ASSERT_NE(form, nullptr);
    form->Text1->selectAll();
    QTest::keyClicks(form->Text1, game_folder());
    QTest::keyClick(form->Text1, Qt::Key_Return);
    EXPECT_EQ(game_folder_file(), game_folder().toLocal8Bit() + "\r\n");
    ASSERT_NE(startup->main_window(), nullptr);
    expect_working_folder(game_folder());
}

// What is typed into the first-run dialog, and where the editor then works.
struct TypedFolder {
    const char* name;
    QString typed_after_game_folder;  // the game folder's path, then this
    QString typed_before_game_folder; // this, then the game folder's path
    const char* subfolder;            // created in the game folder; where the editor works
};

void PrintTo(const TypedFolder& typed, std::ostream* out) {
    *out << typed.name;
}

class FirstRunTest : public StartupTest, public ::testing::WithParamInterface<TypedFolder> {};

TEST_P(FirstRunTest, ConfirmWritesTheTypedLineAndOpensTheMainWindow) {
    const TypedFolder& param = GetParam();
    const QString working = QDir(game_folder()).filePath(QLatin1String(param.subfolder));
    ASSERT_TRUE(QDir().mkpath(working));
    write_game_file(QStringLiteral("levels.txt"), level_file_bytes());
    write_game_file(QStringLiteral("notes.txt"), "not a level file\r\n");
    start_program();
    ASSERT_NE(dialog(), nullptr);
    const QString typed =
        param.typed_before_game_folder + game_folder() + param.typed_after_game_folder;

    confirm_folder(typed);

    EXPECT_EQ(game_folder_file(), typed.toLocal8Bit() + "\r\n");
    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_FALSE(dialog() && dialog()->isVisible());
    expect_working_folder(working);
    if (std::string_view(param.subfolder).empty()) {
        EXPECT_EQ(listed_files(), QStringList{QStringLiteral("levels.txt")});
    }
    EXPECT_TRUE(host.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    TypedTexts, FirstRunTest,
    ::testing::Values(TypedFolder{"AsTyped", "", "", ""}, TypedFolder{"TrailingSlash", "/", "", ""},
                      TypedFolder{"BlanksBefore", "", "   ", ""},
                      TypedFolder{"CommaEndsTheField", ",more", "", ""},
                      TypedFolder{"CommaInsideAPath", "/sub,folder", "", "sub"}),
    [](const ::testing::TestParamInfo<TypedFolder>& info) { return info.param.name; });

TEST_F(StartupTest, PressingTheButtonUneditedWritesTheDefaultFolder) {
    start_program();
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->Command1);
    EXPECT_EQ(game_folder_file(), QByteArray("C:\\Hatchrun\\\r\n"));
}

// hatchrun.txt as a person may have edited it; %1 stands for the game folder's path.
struct GameFolderFile {
    const char* name;
    const char* bytes;
    const char* subfolder; // created in the game folder; where the editor works
};

void PrintTo(const GameFolderFile& file, std::ostream* out) {
    *out << file.name;
}

class GameFolderFileTest : public StartupTest,
                           public ::testing::WithParamInterface<GameFolderFile> {};

TEST_P(GameFolderFileTest, FirstDelimitedFieldIsTheGameFolder) {
    const GameFolderFile& param = GetParam();
    const QString working = QDir(game_folder()).filePath(QLatin1String(param.subfolder));
    ASSERT_TRUE(QDir().mkpath(working));
    write_game_folder_file(with_game_folder(param.bytes).toLocal8Bit());

    start_program();

    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_TRUE(editor().isVisible());
    expect_working_folder(working);
    EXPECT_TRUE(host.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Contents, GameFolderFileTest,
    ::testing::Values(GameFolderFile{"Plain", "%1\r\n", ""}, GameFolderFile{"NoLineEnd", "%1", ""},
                      GameFolderFile{"BlanksBefore", "    %1\r\n", ""},
                      GameFolderFile{"Quoted", "\"%1\"\r\n", ""},
                      GameFolderFile{"QuotedWithComma", "\"%1/a,b\"\r\n", "a,b"},
                      GameFolderFile{"QuotedThenMoreFields", "\"%1/a,b\",other,\"x\"\r\n", "a,b"},
                      GameFolderFile{"BlanksBeforeQuote", "  \"%1/a,b\"\r\n", "a,b"},
                      GameFolderFile{"CommaEndsTheField", "%1/a,b\r\n", "a"},
                      GameFolderFile{"FurtherFields", "%1,second,third\r\n", ""},
                      GameFolderFile{"FurtherLines", "%1\r\nC:\\elsewhere\\\r\nmore\r\n", ""},
                      GameFolderFile{"LineFeedOnly", "%1\nC:\\elsewhere\\\n", ""}),
    [](const ::testing::TestParamInfo<GameFolderFile>& info) { return info.param.name; });

// Only the first field is read: the rest of its line, however long, does not keep the
// editor from starting in the folder it names.
TEST_F(StartupTest, AFolderFieldBeforeAVeryLongRestOfTheLineIsUsed) {
    write_game_folder_file("\"" + game_folder().toLocal8Bit() + "\"," +
                           QByteArray(1024 * 1024, 'x') + "\r\n");

    start_program();

    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_TRUE(editor().isVisible());
    expect_working_folder(game_folder());
    EXPECT_TRUE(host.calls.empty());
}

// hatchrun.txt naming no folder the editor can work in. %1 stands for the game folder.
struct UnusableFolder {
    const char* name;
    const char* bytes;
    const char* folder_text; // what the dialog then holds
};

void PrintTo(const UnusableFolder& unusable, std::ostream* out) {
    *out << unusable.name;
}

class UnusableFolderTest : public StartupTest,
                           public ::testing::WithParamInterface<UnusableFolder> {};

TEST_P(UnusableFolderTest, MessageNamesTheFolderThenTheDialogHoldsIt) {
    const UnusableFolder& param = GetParam();
    write_game_file(QStringLiteral("a file.txt"), level_file_bytes());
    write_game_folder_file(with_game_folder(param.bytes).toLocal8Bit());
    const QString folder_text = with_game_folder(param.folder_text);

    start_program();

    EXPECT_EQ(startup->main_window(), nullptr);
    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Game folder not found"));
    EXPECT_TRUE(messages[0].text.contains(kGameFolderFile)) << messages[0].text.toStdString();
    if (!folder_text.isEmpty()) {
        EXPECT_TRUE(messages[0].text.contains(folder_text)) << messages[0].text.toStdString();
    }
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->Text1->text(), folder_text);
    EXPECT_EQ(shown_windows(), std::vector<QWidget*>{dialog()});
    expect_working_folder(start_folder());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableFolderTest,
    ::testing::Values(UnusableFolder{"EmptyFile", "", ""},
                      UnusableFolder{"BlankLine", "   \r\n", ""},
                      UnusableFolder{"MissingFolder", "%1/missing\r\n", "%1/missing"},
                      UnusableFolder{"AFileNotAFolder", "%1/a file.txt\r\n", "%1/a file.txt"}),
    [](const ::testing::TestParamInfo<UnusableFolder>& info) { return info.param.name; });

// A folder text as the file holds it, in bytes: where it names a folder only by its bytes
// (a name in the 8-bit character set that is no UTF-8), or with a final backslash that is
// not part of the name. %1 stands for the game folder.
struct FolderBytes {
    const char* name;
    std::vector<const char*> made; // folders made in the game folder first, as bytes
    const char* bytes;             // hatchrun.txt
    const char* entered;           // the folder that becomes the working folder
};

void PrintTo(const FolderBytes& folder, std::ostream* out) {
    *out << folder.name;
}

class FolderBytesTest : public StartupTest, public ::testing::WithParamInterface<FolderBytes> {
  protected:
    std::filesystem::path native(const char* relative) const {
        return std::filesystem::path(game_folder().toStdString()) / std::string(relative);
    }
};

TEST_P(FolderBytesTest, NamesTheFolder) {
    const FolderBytes& param = GetParam();
    for (const char* made : param.made) {
        std::error_code error;
        std::filesystem::create_directory(native(made), error);
        if (error) {
            GTEST_SKIP() << "this file system refuses the name: " << error.message();
        }
    }
    QByteArray bytes(param.bytes);
    bytes.replace("%1", game_folder().toLocal8Bit());
    write_game_folder_file(bytes);

    start_program();

    EXPECT_TRUE(host.calls.empty()) << host.calls.front().text.toStdString();
    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(native(param.entered)));
}

#ifdef Q_OS_WIN
// A backslash separates folders there, and the 8-bit character set is the ANSI code page.
INSTANTIATE_TEST_SUITE_P(Bytes, FolderBytesTest,
                         ::testing::Values(FolderBytes{"FinalBackslash", {}, "%1\\\r\n", ""}));
#else
INSTANTIATE_TEST_SUITE_P(
    Bytes, FolderBytesTest,
    ::testing::Values(
        FolderBytes{"FinalBackslash", {}, "%1\\\r\n", ""},
        FolderBytes{"FinalBackslashQuoted", {"a,b"}, "\"%1/a,b\\\"\r\n", "a,b"},
        // A name that ends in a backslash itself is taken as written.
        FolderBytes{"BackslashThatIsPartOfTheName", {"back", "back\\"}, "%1/back\\\r\n", "back\\"},
        FolderBytes{"Latin1Byte", {"caf\xe9"}, "%1/caf\xe9\r\n", "caf\xe9"},
        FolderBytes{"Latin1ByteAndFinalBackslash", {"caf\xe9"}, "%1/caf\xe9\\\r\n", "caf\xe9"}),
    [](const ::testing::TestParamInfo<FolderBytes>& info) { return info.param.name; });
#endif

#ifdef Q_OS_LINUX
// For as long as it lives, the calling thread is bound by file permissions also when the
// tests run as root: a root thread takes the user and group of nobody, with no further
// groups, which drops the capabilities that override permissions; its saved user and group
// stay root, so that it can come back. The raw system calls change the credentials of the
// calling thread alone, the one that runs the window and its file work.
class PermissionsBind {
  public:
    PermissionsBind() {
        if (geteuid() != 0) {
            return;
        }
        m_groups.resize(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
        m_groups.resize(static_cast<std::size_t>(
            std::max(getgroups(static_cast<int>(m_groups.size()), m_groups.data()), 0)));
        m_switched = syscall(SYS_setgroups, 0, nullptr) == 0 &&
                     syscall(SYS_setresgid, kNobody, kNobody, 0) == 0 &&
                     syscall(SYS_setresuid, kNobody, kNobody, 0) == 0;
    }
    ~PermissionsBind() {
        if (m_switched) {
            syscall(SYS_setresuid, 0, 0, 0);
            syscall(SYS_setresgid, 0, 0, 0);
            syscall(SYS_setgroups, m_groups.size(), m_groups.data());
        }
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

  private:
    static constexpr unsigned kNobody = 65534;
    std::vector<gid_t> m_groups;
    bool m_switched = false;
};

// A game folder with permission bits that allow anyone to enter it but not to list it, or
// to list it but not to enter it.
struct FolderPermissions {
    const char* name;
    std::filesystem::perms perms;
    bool listable;
    bool enterable;
};

void PrintTo(const FolderPermissions& folder, std::ostream* out) {
    *out << folder.name;
}

class FolderPermissionsTest : public StartupTest,
                              public ::testing::WithParamInterface<FolderPermissions> {
  protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(game_folder().toStdString(), std::filesystem::perms::owner_all,
                                     ignored);
        StartupTest::TearDown();
    }
};

TEST_P(FolderPermissionsTest, OnlyAFolderThatCannotBeEnteredIsRefused) {
    const FolderPermissions& param = GetParam();
    write_game_file(QStringLiteral("a.txt"), level_file_bytes());
    write_game_folder_file(game_folder().toLocal8Bit() + "\r\n");
    const std::filesystem::path folder(game_folder().toStdString());
    std::filesystem::permissions(folder, param.perms);
    // Whoever runs the test passes through the folder that holds the start and game folders.
    std::filesystem::permissions(folder.parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    const PermissionsBind bound;
    std::error_code listing;
    std::filesystem::directory_iterator(folder, listing);
    // Looking up a name in the folder needs the right to enter it, as entering does.
    std::error_code entering;
    (void)std::filesystem::status(folder / "a.txt", entering);
    if (!listing != param.listable || !entering != param.enterable) {
        GTEST_SKIP() << "permission bits do not bind this process";
    }

    start_program();

    if (param.enterable) {
        EXPECT_TRUE(host.calls.empty()) << host.calls.front().text.toStdString();
        ASSERT_NE(startup->main_window(), nullptr);
        EXPECT_TRUE(editor().isVisible());
        EXPECT_EQ(std::filesystem::current_path(), folder);
        EXPECT_EQ(editor().List1->count(), 0) << "a folder that cannot be listed lists nothing";
    } else {
        EXPECT_EQ(startup->main_window(), nullptr);
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_TRUE(
            host.messages()[0].text.contains(QStringLiteral("That folder cannot be entered.")))
            << host.messages()[0].text.toStdString();
        expect_working_folder(start_folder());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FolderPermissionsTest,
    ::testing::Values(FolderPermissions{"EnteredNotListed",
                                        std::filesystem::perms::owner_exec |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec,
                                        false, true},
                      FolderPermissions{"ListedNotEntered",
                                        std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read,
                                        true, false}),
    [](const ::testing::TestParamInfo<FolderPermissions>& info) { return info.param.name; });
#endif

TEST_F(StartupTest, CorrectedFolderIsWrittenAndTheMainWindowOpens) {
    write_game_folder_file(QDir(game_folder()).filePath(QStringLiteral("missing")).toLocal8Bit() +
                           "\r\n");
    start_program();
    ASSERT_NE(dialog(), nullptr);
    host.clear();

    confirm_folder(game_folder());

    EXPECT_EQ(game_folder_file(), game_folder().toLocal8Bit() + "\r\n");
    ASSERT_NE(startup->main_window(), nullptr);
    EXPECT_TRUE(editor().isVisible());
    expect_working_folder(game_folder());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StartupTest, GameFolderFileThatCannotBeReadOrWrittenIsReported) {
    // A folder of that name can be neither read as the file nor replaced by it.
    ASSERT_TRUE(QDir(start_folder()).mkdir(kGameFolderFile));
    start_program();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.contains(kGameFolderFile));
    ASSERT_NE(dialog(), nullptr);
    host.clear();

    confirm_folder(game_folder());

    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(kGameFolderFile)) << messages[0].text.toStdString();
    EXPECT_EQ(startup->main_window(), nullptr);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(StartupTest, LoadStepSetsTheStartState) {
    write_game_file(QStringLiteral("b.txt"), level_file_bytes());
    write_game_file(QStringLiteral("a.txt"), level_file_bytes());
    ASSERT_NE(start_editor(), nullptr);
    Form1& form = editor();
    expect_working_folder(game_folder());
    EXPECT_EQ(form.current_level, 0);
    EXPECT_EQ(form.current_tool, tile::wall);
    EXPECT_FALSE(form.set_loaded);
    EXPECT_EQ(form.refreshing, 0);
    EXPECT_EQ(form.level_set().level_count(), 0);
    EXPECT_FLOAT_EQ(form.level_set().version_x100, 102.0f);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.Label1->text(), QString());
    EXPECT_EQ(form.Label2->text(), QString());
    EXPECT_EQ(form.Text2->text(), QStringLiteral("V1.02"));
    EXPECT_EQ(form.Text3->text(), QStringLiteral("Output File.txt"));
    EXPECT_EQ(listed_files(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    for (const QWidget* unfocused :
         {static_cast<QWidget*>(form.List1), static_cast<QWidget*>(form.Text3),
          static_cast<QWidget*>(form.Text2)}) {
        EXPECT_NE(form.focusWidget(), unfocused) << unfocused->objectName().toStdString();
    }
    EXPECT_FALSE(form.version_notice_shown);
    EXPECT_FALSE(form.hidden_notice_shown);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StartupTest, ClosingDeletesTheTestFileSilently) {
    for (const bool with_test_file : {true, false}) {
        SCOPED_TRACE(with_test_file);
        host.clear();
        ASSERT_NE(start_editor(), nullptr);
        write_game_file(QStringLiteral("keep.txt"), level_file_bytes());
        if (with_test_file) {
            write_game_file(QStringLiteral("temp.txt"), level_file_bytes());
        }

        EXPECT_TRUE(editor().close());

        EXPECT_FALSE(QFile::exists(game_path(QStringLiteral("temp.txt"))));
        EXPECT_TRUE(QFile::exists(game_path(QStringLiteral("keep.txt"))));
        EXPECT_FALSE(editor().isVisible());
        EXPECT_TRUE(host.calls.empty());
        startup.reset();
        QDir::setCurrent(start_folder());
    }
}

TEST_F(StartupTest, BannerClickShowsTheAboutBoxAndChangesNothing) {
    ASSERT_NE(start_editor(), nullptr);
    const WindowSnapshot before = snapshot();

    click("Image1");

    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("About:"));
    const QStringList lines = messages[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << messages[0].text.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Hatchrun")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("V1.02")));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.isEmpty() || line.contains(QLatin1Char('\r')) ||
                     line.contains(QLatin1Char('\n')))
            << line.toStdString();
    }
    EXPECT_EQ(host.calls.size(), 1u);
    expect_unchanged(before);
}

// ---- the command line ----

QByteArray level_file_bytes(int levels) {
    LevelSet set;
    new_level_set(set, static_cast<std::int16_t>(levels));
    return QByteArray::fromStdString(level_file_text(set));
}

struct CommandLine {
    const char* name;
    QStringList words;
    EditorArguments::Action action;
    QString file; // relative to the start folder; empty for none
    QString problem;
};
void PrintTo(const CommandLine& line, std::ostream* out) {
    *out << line.name;
}

class CommandLineTest : public StartupTest, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLineTest, IsReadAsItSays) {
    const CommandLine& line = GetParam();
    const EditorArguments arguments = parse_editor_arguments(line.words);
    EXPECT_EQ(arguments.action, line.action);
    EXPECT_EQ(arguments.file,
              line.file.isEmpty() ? QString() : QDir(start_folder()).absoluteFilePath(line.file));
    EXPECT_EQ(arguments.problem, line.problem);
}

using Action = EditorArguments::Action;
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    ::testing::Values(
        CommandLine{"none", {}, Action::run, {}, {}},
        CommandLine{
            "file", {QStringLiteral("levels.txt")}, Action::run, QStringLiteral("levels.txt"), {}},
        CommandLine{"dash_file_after_end_of_options",
                    {QStringLiteral("--"), QStringLiteral("-x.txt")},
                    Action::run,
                    QStringLiteral("-x.txt"),
                    {}},
        CommandLine{"help", {QStringLiteral("--help")}, Action::help, {}, {}},
        CommandLine{"short_help_after_file",
                    {QStringLiteral("a.txt"), QStringLiteral("-h")},
                    Action::help,
                    {},
                    {}},
        CommandLine{"version", {QStringLiteral("--version")}, Action::version, {}, {}},
        CommandLine{"unknown_option",
                    {QStringLiteral("--bogus")},
                    Action::usage_error,
                    {},
                    QStringLiteral("unknown option '--bogus'")},
        CommandLine{"qt_option",
                    {QStringLiteral("-reverse")},
                    Action::usage_error,
                    {},
                    QStringLiteral("unknown option '-reverse'")},
        CommandLine{"two_files",
                    {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
                    Action::usage_error,
                    {},
                    QStringLiteral("only one FILE can be given")}),
    [](const auto& info) { return std::string(info.param.name); });

// The file of the command line, named relative to the start folder, is loaded once the
// window is up, though the game folder (which holds a file of that name too) has become the
// working folder by then; on a first run, once the dialog has opened the window.
class FileOnCommandLine : public StartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileOnCommandLine, IsLoadedOnceTheWindowIsUp) {
    const bool first_run = GetParam();
    QFile start_file(QDir(start_folder()).filePath(QStringLiteral("levels.txt")));
    ASSERT_TRUE(start_file.open(QIODevice::WriteOnly));
    start_file.write(level_file_bytes(3));
    start_file.close();
    write_game_file(QStringLiteral("levels.txt"), level_file_bytes(2));
    if (!first_run) {
        write_game_folder_file(game_folder().toLocal8Bit() + "\r\n");
    }
    const EditorArguments arguments = parse_editor_arguments({QStringLiteral("levels.txt")});

    start_program();
    startup->load_when_shown(arguments.file);
    if (first_run) {
        ASSERT_EQ(startup->main_window(), nullptr);
        confirm_folder(game_folder());
    }
    ASSERT_NE(startup->main_window(), nullptr);
    expect_working_folder(game_folder());
    EXPECT_FALSE(editor().set_loaded) << "loaded before the event loop ran";
    QTRY_VERIFY(editor().set_loaded);
    EXPECT_EQ(editor().level_set().level_count(), 3);
    EXPECT_EQ(host.count(HostCall::Kind::beep), 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, FileOnCommandLine, ::testing::Bool(), [](const auto& info) {
    return info.param ? "first_run" : "known_folder";
});

} // namespace
} // namespace nestwright::testing
