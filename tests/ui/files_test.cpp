// The file panel on the real window: the level file list, Load File and Save File.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace nestwright::testing {
namespace {

using Kind = HostCall::Kind;

// The name that stands in Text3 when the editor starts. Tests that leave Text3 alone save under
// it.
const QString kSaveName = QStringLiteral("Output File.txt");
const QString kSaveErrorTitle = QStringLiteral("Error! Can't create file!");
const QString kRejection =
    QStringLiteral("Invalid Input File!\r\nThe file has not been loaded.\r\nNote: the editor "
                   "doesn't support levels with Chicken start direction yet.");

// A level file whose fifth line, a grid row beginning with 9, rejects it.
const QByteArray kRejectedFile = "[levels]\r\nNumberPresent=1\r\n\r\n[1]\r\n90000\r\n[End]\r\n";

// Uses level_file_text, so comparing a saved file with this shows that the save put out what that
// writer makes of the set, byte for byte; it says nothing about the format itself.
QByteArray bytes_of(const LevelSet& set) {
    return QByteArray::fromStdString(level_file_text(set));
}

class FilesTest : public EditorFixture {
  protected:
    Form1& form() { return editor(); }
    const LevelSet& set() { return editor().level_set(); }

    QStringList listed() {
        QStringList names;
        for (int row = 0; row < form().List1->count(); ++row) {
            names.append(form().List1->item(row)->text());
        }
        return names;
    }
    // Hidden files are included, so a temporary file left beside a save would be seen, even one
    // whose name begins with a dot. Sorted by name, the result can be compared with a whole list.
    QStringList game_folder_entries() const {
        return QDir(game_folder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // Gives List1 the focus from the canvas, as a click on the list would. The window is
    // made active first: the focus that comes with the activation itself is no move
    // within the window.
    void focus_list() {
        form().activateWindow();
        QApplication::processEvents();
        focus(form().Picture1);
        focus(form().List1);
        ASSERT_EQ(QApplication::focusWidget(), form().List1);
    }
    // The list is read at the start and again when List1 gets the focus, so a file that should be
    // in the first list must be written before this call. Calls recorded during the start are
    // dropped here.
    void start() {
        ASSERT_NE(start_editor(), nullptr);
        host.clear();
    }
};

// --- The list ---------------------------------------------------------------------------

TEST_F(FilesTest, ListsOnlyTextFilesThatBeginAsLevelFilesInAlphabeticalOrder) {
    struct Candidate {
        const char* name;
        QByteArray bytes;
    };
    // Two of these should be listed, B.txt and a.txt, whose headers differ in case. The others
    // fail in one point: no header, a header cut short, a byte order mark or spaces before it, or
    // a name that does not end in .txt. temp.txt would pass on its contents, but its name is that
    // of the test file.
    const std::vector<Candidate> candidates{
        {"notes.txt", "Some notes about the levels\r\n"},
        {"B.txt", "[Levels]\r\nNumberPresent=1\r\n"},
        {"short.txt", "[leve"},
        {"temp.txt", "[levels]\r\nNumberPresent=1\r\n"},
        {"bom.txt", "\xEF\xBB\xBF[levels]\r\nNumberPresent=1\r\n"},
        {"blank.txt", "  [levels]\r\nNumberPresent=1\r\n"},
        {"levels.lvl", "[levels]\r\nNumberPresent=1\r\n"},
        {"levels.txt.bak", "[levels]\r\nNumberPresent=1\r\n"},
        {"a.txt", "[LEVELS]\r\nNumberPresent=1\r\n"},
    };
    for (const Candidate& candidate : candidates) {
        write_game_file(QLatin1String(candidate.name), candidate.bytes);
    }
    ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("folder.txt")));

    start();

    // Plain byte order would put B.txt before a.txt, so this also shows that case is ignored.
    // Building the list deletes the test file as well, which the next line looks for.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt")}));
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.txt"))));
    EXPECT_TRUE(host.calls.empty()) << "listing is silent";
}

// Names of ASCII characters alone are sorted by a key made once per name; they must come in
// the order of the comparison without regard to case that other names are sorted by, among
// themselves and among names beyond ASCII: '_' before letters, names alike but for case in
// their case-sensitive order, "é" and "Ä" where Qt puts them.
TEST_F(FilesTest, ListsNamesOfEveryKindInOneOrderWithoutRegardToCase) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "names alike but for case are one name on Windows: AB.TXT, Ab.txt, aB.txt "
                    "and ab.Txt would be one file";
#endif
    const QStringList names{QStringLiteral("b.txt"),           QStringLiteral("A.txt"),
                            QStringLiteral("_x.txt"),          QStringLiteral("Zeta.txt"),
                            QStringLiteral("aB.txt"),          QStringLiteral("Ab.txt"),
                            QStringLiteral("[1].txt"),         QStringLiteral("~.txt"),
                            QStringLiteral("a_.txt"),          QStringLiteral("\u00e9mile.txt"),
                            QStringLiteral("\u00c9mile2.txt"), QStringLiteral("\u00c4.txt"),
                            QStringLiteral("z.txt"),           QStringLiteral("\u00ff.txt"),
                            QStringLiteral("e.txt"),           QStringLiteral("AB.TXT"),
                            QStringLiteral("ab.Txt")};
    for (const QString& name : names) {
        write_game_file(name, "[levels]\r\nNumberPresent=1\r\n");
    }
    // Worked out by the rule and not written down by hand. Case is ignored at first; names still
    // equal are put in case-sensitive order, so AB.TXT, Ab.txt, aB.txt and ab.Txt come in just
    // that order. Without the second step std::sort could leave these four in any order.
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });

    start();

    EXPECT_EQ(listed(), expected);
}

TEST_F(FilesTest, ListsAFileWhateverFollowsItsFirstEightBytes) {
    // The header "[levels]" is exactly eight bytes long, so this file ends where the header ends,
    // and a reader wanting one byte more would miss it. What follows the header is not judged for
    // the list, not even a missing line end.
    write_game_file(QStringLiteral("exact.txt"), "[levels]");
    write_game_file(QStringLiteral("glued.txt"), "[levels]garbage");
    start();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("exact.txt"), QStringLiteral("glued.txt")}));
}

TEST_F(FilesTest, FocusRebuildsTheListAndClearsTheSelection) {
    write_level_set(QStringLiteral("b.txt"), numbered_set(1));
    start();
    // Row 0 is b.txt now and will be a.txt after the rebuild. A selection kept by row would then
    // stand for a file that the user did not pick.
    form().List1->setCurrentRow(0);
    write_level_set(QStringLiteral("a.txt"), numbered_set(1));
    write_game_file(QStringLiteral("temp.txt"), "[levels]\r\n");
    focus_list();

    EXPECT_EQ(listed(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_TRUE(form().List1->selectedItems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.txt"))));
}

TEST_F(FilesTest, ATestFileThatCannotBeDeletedIsLeftAndNotListed) {
    // A folder that is not empty cannot be removed as a file, which makes the deletion fail on
    // purpose. The list has to come out as usual, with no message.
    ASSERT_TRUE(QDir(game_folder()).mkpath(QStringLiteral("temp.txt/inside")));
    write_level_set(QStringLiteral("a.txt"), numbered_set(1));
    start();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(QFileInfo(game_path(QStringLiteral("temp.txt"))).isDir());
    EXPECT_TRUE(host.calls.empty());
}

#ifdef Q_OS_UNIX
// Names that the file system holds as bytes: one that starts with a colon, which Qt's file
// classes would take for the name of a built-in resource, and one with a byte that is not
// UTF-8 (a Latin-1 "é"), which no text spells. Each is listed as the system usually shows
// it, loads, and takes a save typed as it is shown.
class OddlyNamedFiles : public FilesTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // Built from the bytes of the name, since a byte that is not UTF-8 could be lost on the way
    // through a QString.
    std::filesystem::path native(const char* name) const {
        return std::filesystem::path(game_folder().toStdString()) / std::string(name);
    }
    void write_native(const char* name, const LevelSet& set) const {
        std::ofstream(native(name), std::ios::binary) << level_file_text(set);
    }
    QByteArray read_native(const char* name) const {
        std::ifstream file(native(name), std::ios::binary);
        return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
    }
};

TEST_P(OddlyNamedFiles, AreListedLoadedAndSavedTo) {
    const char* name = GetParam();
    const QString shown = QFile::decodeName(name);
    const LevelSet in_file = numbered_set(3, 2);
    write_native(name, in_file);
    // The stream reports nothing by itself when the file cannot be made, and some file systems
    // refuse bytes that are not UTF-8, so the file is looked for before going on.
    if (!std::filesystem::exists(native(name))) {
        GTEST_SKIP() << "this file system refuses the name";
    }
    write_level_set(QStringLiteral("b.txt"), numbered_set(1));
    start();
    ASSERT_TRUE(listed().contains(shown)) << listed().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listed().size(), 2);

    load_game_file(shown);
    EXPECT_TRUE(set() == in_file) << "the file did not load";
    EXPECT_EQ(host.kinds(), std::vector{Kind::beep});

    // The user types (or pastes) the name as the list shows it.
    new_file(QStringLiteral("2"));
    // The set made just above replaces the loaded one, so the save has other bytes to write than
    // the file holds. Without that, a save that went nowhere would still pass the comparison
    // below.
    paste_into(form().Text3, shown);
    host.clear();
    host.yes_no_answers = {true};
    click("Command3");

    ASSERT_EQ(host.kinds(), (std::vector{Kind::question, Kind::beep}));
    EXPECT_EQ(host.calls[0].text, QStringLiteral("Overwrite existing file"));
    EXPECT_EQ(read_native(name), bytes_of(set()));
    // Counts the folder's entries through the standard library, without decoding their names. Two
    // means b.txt and the odd name; a third would be a copy made under another spelling of it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game_folder().toStdString()),
                            std::filesystem::directory_iterator()),
              2)
        << "the save went to another file";
}

INSTANTIATE_TEST_SUITE_P(Names, OddlyNamedFiles,
                         ::testing::Values(":colon.txt", "lat\xe9.txt", "\xe9t\xe9:.txt"),
                         [](const auto& info) { return "name_" + std::to_string(info.index); });

// Two names that differ only in bytes that are not UTF-8 show alike; each entry still
// stands for its own file.
TEST_F(OddlyNamedFiles, NamesThatShowAlikeLoadTheirOwnFiles) {
    const std::array<const char*, 2> names{"lat\xe8.txt", "lat\xe9.txt"}; // in byte order
    const std::array<LevelSet, 2> sets{numbered_set(2, 1), numbered_set(4, 3)};
    for (std::size_t k = 0; k < names.size(); ++k) {
        write_native(names[k], sets[k]);
    }
    start();
    // Both names decode to the same text, so the list shows two equal entries. That is why the
    // loop picks them by row, with row 0 standing for the lower byte, e8.
    ASSERT_EQ(listed(), QStringList(2, QFile::decodeName(names[0])));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(names[static_cast<std::size_t>(row)]);
        form().List1->setCurrentRow(row);
        click("Command1");
        EXPECT_TRUE(set() == sets[static_cast<std::size_t>(row)]);
    }
}
#endif

// --- Load File --------------------------------------------------------------------------

class LoadWithoutASelection : public FilesTest, public ::testing::WithParamInterface<bool> {};

// Runs once with an empty list and once with a file listed but not selected; both have to give the
// same message. The snapshot is taken between the start and the click, so it also catches a set
// that was loaded in spite of the message.
TEST_P(LoadWithoutASelection, SaysSoAndDoesNothingElse) {
    const bool with_files = GetParam();
    if (with_files) {
        write_level_set(QStringLiteral("a.txt"), numbered_set(2));
    }
    start();
    EXPECT_EQ(listed().size(), with_files ? 1 : 0);
    const WindowSnapshot before = snapshot();

    click("Command1");

    ASSERT_EQ(host.kinds(), std::vector{Kind::message});
    EXPECT_EQ(host.calls[0].text, QStringLiteral("You have not selected a file"));
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Error"));
    expect_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(FilesListed, LoadWithoutASelection, ::testing::Bool());

struct VersionCase {
    // Takes the place of the whole line including its line end, so a value that is not empty has
    // to bring its own carriage return and line feed.
    const char* version_line; // empty for none
    float version_x100;
    const char* field;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.field;
}

class LoadFile : public FilesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(LoadFile, ShowsLevelOneTheCountAndTheVersion) {
    const LevelSet written = numbered_set(3);
    std::string text = level_file_text(written);
    const std::string version_line = "Version=102\r\n";
    // If the text had no such line, find would give npos and replace would throw, so a change in
    // the written version line cannot pass unseen.
    text.replace(text.find(version_line), version_line.size(), GetParam().version_line);
    write_game_file(QStringLiteral("levels.txt"), QByteArray::fromStdString(text));
    ASSERT_NE(start_editor(), nullptr);
    new_file(QStringLiteral("5")); // a set being edited, replaced without a question
    // The editor is moved off level 1 so that current_level being 1 afterwards is the doing of the
    // load.
    click("Command4");
    host.clear();

    load_game_file(QStringLiteral("levels.txt"));

    ASSERT_EQ(host.kinds(), std::vector{Kind::beep});
    // Everything but the version has to come out as written. A file with no version line counts as
    // version 100, which the field shows as "V1".
    LevelSet expected = written;
    expected.version_x100 = GetParam().version_x100;
    EXPECT_TRUE(set() == expected);
    EXPECT_EQ(form().Text2->text(), QLatin1String(GetParam().field));
    EXPECT_EQ(form().current_level, 1);
    EXPECT_TRUE(form().set_loaded);
    EXPECT_EQ(form().Label1->text(), QStringLiteral("3 levels"));
    EXPECT_EQ(form().Label2->text(), QStringLiteral("Level 1"));
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(form().manx->text(), QString::number(written.level(1).start_x));
    EXPECT_EQ(form().many->text(), QString::number(written.level(1).start_y));
    EXPECT_TRUE(canvas_with_sprites() == drawn_level(written.level(1)));
    EXPECT_EQ(form().Text3->text(), kSaveName) << "a load leaves the save name alone";
    EXPECT_TRUE(form().Command8->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Versions, LoadFile,
                         ::testing::Values(VersionCase{"Version=102\r\n", 102.0f, "V1.02"},
                                           VersionCase{"", 100.0f, "V1"},
                                           VersionCase{"Version=110\r\n", 110.0f, "V1.1"}));

TEST_F(FilesTest, ARejectedFileLeavesTheSetBeingEditedExactlyAsItWas) {
    write_game_file(QStringLiteral("bad.txt"), kRejectedFile);
    write_level_set(QStringLiteral("good.txt"), numbered_set(4));
    start();
    load_game_file(QStringLiteral("good.txt"));
    // Puts the editor into a state that neither the start nor a fresh load would give: level 3
    // shown, a press on the canvas, another save name. A load that cleared something before it
    // found the bad line would then differ from the snapshot.
    click("Command4");
    click("Command4");
    press_canvas(Qt::LeftButton, 30, 30);
    form().Text3->setText(QStringLiteral("mine.txt"));
    host.clear();
    const WindowSnapshot before = snapshot();

    load_game_file(QStringLiteral("bad.txt"));

    ASSERT_EQ(host.kinds(), std::vector{Kind::message});
    EXPECT_EQ(host.calls[0].text, kRejection);
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Critical error!"));
    EXPECT_TRUE(host.calls[0].detail.contains(QStringLiteral("line 5")))
        << host.calls[0].detail.toStdString();
    expect_unchanged(before);
}

TEST_F(FilesTest, ARejectedFileBeforeAnySetLeavesNoSet) {
    write_game_file(QStringLiteral("bad.txt"), kRejectedFile);
    start();
    const WindowSnapshot before = snapshot();
    load_game_file(QStringLiteral("bad.txt"));
    EXPECT_EQ(host.kinds(), std::vector{Kind::message});
    expect_unchanged(before);
    EXPECT_FALSE(form().set_loaded);
    EXPECT_FALSE(form().Command8->isEnabled());
}

TEST_F(FilesTest, AFileWithLineFeedsAloneLoadsOnlyWhenTheUserSaysItIsALevelFile) {
    const LevelSet written = numbered_set(2);
    QByteArray lf_text = bytes_of(written);
    // level_file_text ends its lines with carriage return and line feed. Taking out the first
    // leaves a file that differs from a good one in nothing but its line ends.
    lf_text.replace("\r\n", "\n");
    write_game_file(QStringLiteral("unix.txt"), lf_text);
    start();
    new_file(QStringLiteral("3"));
    host.clear();

    // One planned answer for one question. No gives the same rejection as a bad file and leaves
    // the set alone; further down, Yes loads the same file, which shows that the refusal left
    // nothing behind that hinders a second try.
    host.yes_no_answers = {false};
    const WindowSnapshot before = snapshot();
    load_game_file(QStringLiteral("unix.txt"));
    ASSERT_EQ(host.kinds(), (std::vector{Kind::question, Kind::message}));
    EXPECT_EQ(
        host.calls[0].text,
        QStringLiteral("This file contains no carriage returns. It is a level file, isn't it?"));
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Funny input file!"));
    EXPECT_EQ(host.calls[1].text, kRejection);
    expect_unchanged(before);

    host.clear();
    host.yes_no_answers = {true};
    load_game_file(QStringLiteral("unix.txt"));
    EXPECT_EQ(host.kinds(), (std::vector{Kind::question, Kind::beep}));
    EXPECT_TRUE(set() == written);
    EXPECT_EQ(read_game_file(QStringLiteral("unix.txt")), lf_text) << "converted in memory";
    EXPECT_FALSE(QFileInfo::exists(game_path(QStringLiteral("temp.tmp"))));
}

// --- Save File --------------------------------------------------------------------------

TEST_F(FilesTest, LoadThenSaveWritesTheSetUnderTheUntouchedSaveName) {
    LevelSet written = numbered_set(3);
    // Differs from the 102 that numbered_set gives, so a save that wrote a fixed version instead
    // of the loaded one would show in the comparison of bytes.
    written.version_x100 = 101.0f;
    write_level_set(QStringLiteral("levels.txt"), written);
    start();
    load_game_file(QStringLiteral("levels.txt"));
    host.clear();

    click("Command3");

    EXPECT_EQ(host.kinds(), std::vector{Kind::beep});
    EXPECT_EQ(read_game_file(kSaveName), bytes_of(written));
    EXPECT_EQ(read_game_file(QStringLiteral("levels.txt")), bytes_of(written));
    EXPECT_EQ(game_folder_entries(), (QStringList{kSaveName, QStringLiteral("levels.txt")}))
        << "no file is left beside the saved one";
    EXPECT_EQ(listed(), QStringList{QStringLiteral("levels.txt")})
        << "saving does not rebuild the list";
}

class SaveOverExistingFile : public FilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveOverExistingFile, AsksFirstAndNoKeepsTheFile) {
    const bool overwrite = GetParam();
    const QByteArray old_file = "[levels]\r\nan older file\r\n";
    write_game_file(kSaveName, old_file);
    start();
    new_file(QStringLiteral("2"));
    click("Command4");
    press_canvas(Qt::LeftButton, 100, 100);
    host.clear();
    host.yes_no_answers = {overwrite};

    click("Command3");

    // The beep comes after No as well, so it marks the end of the command and not a written file.
    // What was written is seen from the file alone.
    ASSERT_EQ(host.kinds(), (std::vector{Kind::question, Kind::beep}));
    EXPECT_EQ(host.calls[0].text, QStringLiteral("Overwrite existing file"));
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Confirm file delete!"));
    EXPECT_EQ(read_game_file(kSaveName), overwrite ? bytes_of(set()) : old_file);
    EXPECT_EQ(game_folder_entries(), QStringList{kSaveName});
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOverExistingFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(FilesTest, SaveRefusesTheNameOfAFolderAndAnEmptyName) {
    struct Refusal {
        QString name;
        QString message;
    };
    ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("levels")));
    start();
    new_file(QStringLiteral("2"));
    for (const Refusal& refusal :
         {Refusal{QStringLiteral("levels"),
                  QStringLiteral("Output file shares the name of a folder")},
          Refusal{QString(), QStringLiteral("Please type a name for the output file")}}) {
        SCOPED_TRACE(refusal.message.toStdString());
        form().Text3->setText(refusal.name);
        host.clear();

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}));
        EXPECT_EQ(host.calls[0].text, refusal.message);
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
        EXPECT_EQ(game_folder_entries(), QStringList{QStringLiteral("levels")})
            << "nothing written";
        // A save that took the folder's name as a place to write into would leave a file inside,
        // which the entry list of the game folder does not show.
        EXPECT_TRUE(QDir(game_path(QStringLiteral("levels"))).isEmpty());
    }
}

TEST_F(FilesTest, SaveRefusesTheTestFileNameInAnyCaseAndWritesNothing) {
    start();
    new_file(QStringLiteral("2"));
    // The name is refused in any case, also where the file system tells cases apart, and
    // "./temp.txt" shows that the place a name leads to counts and not its spelling. The message
    // repeats the name as the user typed it.
    for (const QString& name : {QStringLiteral("temp.txt"), QStringLiteral("TEMP.TXT"),
                                QStringLiteral("Temp.txt"), QStringLiteral("./temp.txt")}) {
        SCOPED_TRACE(name.toStdString());
        form().Text3->setText(name);
        host.clear();

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}));
        EXPECT_EQ(host.calls[0].text,
                  QStringLiteral("A level file cannot be saved as %1: the editor uses that name "
                                 "for Test Level and deletes the file.\r\n"
                                 "Please type another name for the output file.")
                      .arg(name));
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
        EXPECT_EQ(game_folder_entries(), QStringList()) << "nothing written";
    }
    // The same name in another folder is no test file.
    ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("keep")));
    form().Text3->setText(QStringLiteral("keep/temp.txt"));
    host.clear();
    click("Command3");
    EXPECT_EQ(host.kinds(), std::vector{Kind::beep});
    EXPECT_EQ(read_game_file(QStringLiteral("keep/temp.txt")), bytes_of(set()));
}

// A link that leads to the test file is refused as the test file's own name is: the set
// saved through it would be deleted at the next refresh of the file list.
TEST_F(FilesTest, SaveRefusesANameThatLeadsToTheTestFile) {
    struct Linked {
        const char* why;
        QString name;      // the save name
        QStringList links; // "link>target" pairs, made in this order in the game folder
        QString test_file; // the test file's name as the links end at it
    };
    // The cases share one folder and their links stay, so no link name may come twice. The test
    // file itself does not exist in any of them, so it has to be recognised by following the links
    // to a name; there is no file to compare with.
    const std::vector<Linked> refused{
        {"a link to a test file not made yet",
         QStringLiteral("link.txt"),
         {QStringLiteral("link.txt>temp.txt")},
         QStringLiteral("temp.txt")},
        {"a link to the test file in another case",
         QStringLiteral("upper.txt"),
         {QStringLiteral("upper.txt>TEMP.TXT")},
         QStringLiteral("TEMP.TXT")},
        {"a chain of links",
         QStringLiteral("first.txt"),
         {QStringLiteral("second.txt>temp.txt"), QStringLiteral("first.txt>second.txt")},
         QStringLiteral("temp.txt")},
        {"a link by the game folder's absolute path",
         QStringLiteral("absolute.txt"),
         {QStringLiteral("absolute.txt>") + game_path(QStringLiteral("temp.txt"))},
         QStringLiteral("temp.txt")},
        {"a link in a folder below, leading up",
         QStringLiteral("below/up.txt"),
         {QStringLiteral("below/up.txt>../temp.txt")},
         QStringLiteral("temp.txt")},
        {"a link through a link to the game folder",
         QStringLiteral("through.txt"),
         {QStringLiteral("here>."), QStringLiteral("through.txt>here/temp.txt")},
         QStringLiteral("temp.txt")},
    };
    ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("below")));
    start();
    new_file(QStringLiteral("2"));
    // Splits each pair at ">" and places the link in the game folder. The target is passed on as
    // it stands, so a relative one counts from the folder of the link: "../temp.txt" in
    // below/up.txt leads to temp.txt in the game folder. Failure comes back as false and not as an
    // exception, because some systems do not let every user make links.
    const auto make_links = [this](const QStringList& links) {
        for (const QString& pair : links) {
            const QStringList ends = pair.split(QLatin1Char('>'));
            // A link as the system makes one: QFile::link makes a shortcut on Windows,
            // which is a file of its own.
            std::error_code error;
            std::filesystem::create_symlink(
                std::filesystem::path(ends[1].toStdU16String()),
                std::filesystem::path(game_path(ends[0]).toStdU16String()), error);
            if (error) {
                return false;
            }
        }
        return true;
    };
    for (const Linked& linked : refused) {
        SCOPED_TRACE(linked.why);
        if (!make_links(linked.links)) {
            GTEST_SKIP() << "links cannot be made here";
        }
        const QStringList entries = game_folder_entries();
        form().Text3->setText(linked.name);
        host.clear();

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}));
        // The message gives the typed name and the end of the chain, not a link in between: for
        // first.txt it names temp.txt and not second.txt, and for upper.txt it keeps the spelling
        // TEMP.TXT.
        EXPECT_EQ(host.calls[0].text,
                  QStringLiteral("A level file cannot be saved as %1: it is a link to %2, the "
                                 "file the editor uses for Test Level and deletes.\r\n"
                                 "Please type another name for the output file.")
                      .arg(linked.name, linked.test_file));
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
        EXPECT_EQ(game_folder_entries(), entries) << "nothing written";
        // A write through the link would have made the test file itself, under this name.
        EXPECT_FALSE(QFileInfo::exists(game_path(linked.test_file)));
    }

    // Links that end at another file are saved to, as ever.
    write_game_file(QStringLiteral("real.txt"), "[levels]\r\nan earlier file\r\n");
    ASSERT_TRUE(QDir(game_folder()).mkdir(QStringLiteral("keep")));
    struct Saved {
        QString name;
        QStringList links;
        QString written;
    };
    // These cases come after the refusals because the second one makes temp.txt a link to
    // real.txt, and from then on the earlier links would lead to real.txt as well. What counts is
    // where the chain ends: past.txt goes through temp.txt and is still saved, to real.txt, while
    // keep/temp.txt has the name but lies in another folder.
    for (const Saved& saved :
         {Saved{QStringLiteral("elsewhere.txt"),
                {QStringLiteral("elsewhere.txt>keep/temp.txt")},
                QStringLiteral("keep/temp.txt")},
          Saved{QStringLiteral("past.txt"),
                {QStringLiteral("temp.txt>real.txt"), QStringLiteral("past.txt>temp.txt")},
                QStringLiteral("real.txt")}}) {
        SCOPED_TRACE(saved.name.toStdString());
        ASSERT_TRUE(make_links(saved.links));
        form().Text3->setText(saved.name);
        host.clear();
        // real.txt exists already, so an overwrite question can come before the beep. The test
        // therefore looks at the last call and at the absence of messages, not at the whole list
        // of calls.
        host.yes_no_answers = {true};

        click("Command3");

        EXPECT_EQ(host.kinds().back(), Kind::beep);
        EXPECT_EQ(host.messages().size(), 0u);
        EXPECT_EQ(read_game_file(saved.written), bytes_of(set()));
    }
}

TEST_F(FilesTest, SaveReportsANameThatCannotBeWritten) {
    write_game_file(QStringLiteral("plain.txt"), "[levels]\r\nkeep me\r\n");
    start();
    new_file(QStringLiteral("2"));
    // The first name asks for a folder that does not exist, the second treats a file as a folder.
    // Neither may create anything on the way, such as the folder "missing", nor touch plain.txt.
    for (const QString& name :
         {QStringLiteral("missing/levels.txt"), QStringLiteral("plain.txt/levels.txt")}) {
        SCOPED_TRACE(name.toStdString());
        form().Text3->setText(name);
        host.clear();

        click("Command3");

        ASSERT_EQ(host.kinds(), (std::vector{Kind::message, Kind::beep}));
        EXPECT_EQ(host.calls[0].title, kSaveErrorTitle);
        EXPECT_TRUE(host.calls[0].text.contains(name)) << host.calls[0].text.toStdString();
        EXPECT_EQ(read_game_file(QStringLiteral("plain.txt")),
                  QByteArray("[levels]\r\nkeep me\r\n"));
        EXPECT_EQ(game_folder_entries(), QStringList{QStringLiteral("plain.txt")});
    }
}

#ifdef Q_OS_UNIX
TEST_F(FilesTest, AnOverwriteThatFailsHalfwayKeepsTheOldFile) {
    const QByteArray old_file = "[levels]\r\nan older file\r\n";
    write_game_file(kSaveName, old_file);
    start();
    new_file(QStringLiteral("8"));
    host.clear();
    {
        // The limit holds for this block alone, so it is gone before the results are read. It lets
        // the save begin and then fail partway. The old file has to survive that byte for byte, so
        // writing the new contents straight into it would break the test.
        const FileSizeLimit limit(1000); // the set's file is several times larger
        click("Command3");
    }
    ASSERT_EQ(host.kinds(), (std::vector{Kind::question, Kind::message, Kind::beep}));
    EXPECT_EQ(host.calls[1].title, kSaveErrorTitle);
    EXPECT_TRUE(host.calls[1].text.contains(kSaveName)) << host.calls[1].text.toStdString();
    EXPECT_EQ(read_game_file(kSaveName), old_file);
    EXPECT_EQ(game_folder_entries(), QStringList{kSaveName});
}
#endif

// Saving does not need a set: a default LevelSet has no levels and still gets a header, which is
// what the list looks for. The focus is needed before the file shows up, since saving does not
// rebuild the list.
TEST_F(FilesTest, SaveBeforeAnySetWritesAnEmptyLevelFileThatIsListed) {
    start();
    click("Command3");

    EXPECT_EQ(host.kinds(), std::vector{Kind::beep});
    const QByteArray saved = read_game_file(kSaveName);
    EXPECT_EQ(saved, bytes_of(LevelSet{}));
    EXPECT_TRUE(saved.contains("NumberPresent=0\r\n"));
    focus_list();
    EXPECT_EQ(listed(), QStringList{kSaveName});
}

// The contents make no difference here: the file is a complete level file, but a name must end in
// .txt to be listed.
TEST_F(FilesTest, SaveUnderANameWithoutTxtWritesAFileThatIsNeverListed) {
    start();
    new_file(QStringLiteral("1"));
    form().Text3->setText(QStringLiteral("levels.bak"));
    click("Command3");
    EXPECT_EQ(read_game_file(QStringLiteral("levels.bak")), bytes_of(set()));
    focus_list();
    EXPECT_TRUE(listed().isEmpty());
}

} // namespace
} // namespace nestwright::testing
