// The file panel (the level file list, Load File, Save File) and Test Level.
#include "ui/form1.h"

#include "core/file_names.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/native_write.h"
#include "core/numbers.h"
#include "desktop/file_names.h"
#include "desktop/host.h"
#include "game/game_launcher.h"
#include "game/level_file_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace nestwright {

namespace {

// The reader's question and messages, as the window's modal boxes.
class WindowPrompts final : public ReaderPrompts {
  public:
    WindowPrompts(Host& host, QWidget* parent) : m_host(host), m_parent(parent) {}

    bool ask_yes_no(const std::string& text, const std::string& title) override {
        return m_host.ask_yes_no(m_parent, from_bytes(text),
                                 title_or_application(from_bytes(title)));
    }
    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override {
        m_host.show_message(m_parent, from_bytes(text), title_or_application(from_bytes(title)),
                            from_bytes(detail));
    }

  private:
    // Notices quote the file's own bytes, in the 8-bit character set level files use.
    static QString from_bytes(const std::string& bytes) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    Host& m_host;
    QWidget* m_parent;
};

// Each entry of List1 carries the name its file is read by (core/file_names.h): the text
// shown may not spell it (a name with bytes that are not UTF-8 shows with a replacement
// character).
constexpr int kFileNameRole = Qt::UserRole;

std::string listed_name(const QListWidgetItem& item) {
    return item.data(kFileNameRole).toByteArray().toStdString();
}

// The file a save name stands for: the listed file shown under exactly that name, so that a
// name no text spells is saved to by typing it as the list shows it; else the name typed.
// Two listed names that show alike leave the name typed.
std::string save_target(const QString& typed, const QListWidget& list) {
    const QList<QListWidgetItem*> shown = list.findItems(typed, Qt::MatchExactly);
    return shown.size() == 1 ? listed_name(*shown.front()) : name_from_text(typed);
}

const QString kSaveErrorTitle = QStringLiteral("Error! Can't create file!");

// Whether a save name stands for the test file, which the editor deletes without a word (at
// start-up, when the file list is rebuilt, on Test Level and at closing). Any case counts,
// as on Windows; so do the trailing dots and blanks Windows drops from a name.
bool names_test_file(const QString& name) {
    const QFileInfo file(name);
    QString file_name = file.fileName();
    while (file_name.endsWith(QLatin1Char('.')) || file_name.endsWith(QLatin1Char(' '))) {
        file_name.chop(1);
    }
    return file_name.compare(QLatin1String(kTestFileName), Qt::CaseInsensitive) == 0 &&
           file.absoluteDir() == QDir::current();
}

// The name of the test file of the game folder when `target` is a link, or a chain of links,
// that ends at it: a set saved there would be deleted with the test file. Empty for any
// other name.
QString linked_test_file(const std::string& target) {
    const std::filesystem::path path = path_from_name(target);
    std::filesystem::path resolved;
    if (native::resolve_links(path, resolved) || resolved == path) {
        return {}; // no link; a loop of links is refused by the save
    }
    const QString name = text_from_path(resolved);
    return names_test_file(name) ? QFileInfo(name).fileName() : QString();
}

// Whether the working folder is still the folder `game_folder` names: the same folder, not
// just one of the same name (a folder renamed or deleted stays the working folder of the
// editor, and a new one may be made under its old name).
bool works_in(const std::filesystem::path& game_folder) {
    std::error_code error;
    return std::filesystem::equivalent(".", game_folder, error) && !error;
}

// A line feed pasted with a name, a tab, an escape: the system would take them into the file
// name, which then cannot be typed or listed plainly.
bool has_control_character(const QString& name) {
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace

void Form1::show_files() {
    QFile::remove(QString::fromLatin1(kTestFileName)); // a test file still in use stays
    List1->clear();
    const std::vector<ListedFile> listed = level_files_in(".");
    QStringList names;
    names.reserve(static_cast<qsizetype>(listed.size()));
    for (const ListedFile& file : listed) {
        names.append(file.shown);
    }
    List1->addItems(names);
    // The names are data the view never shows: it need not hear of each one, which with
    // thousands of files shows in the time of a rebuild.
    const QSignalBlocker unseen(List1->model());
    for (int row = 0; row < List1->count(); ++row) {
        List1->item(row)->setData(
            kFileNameRole, QByteArray::fromStdString(listed[static_cast<std::size_t>(row)].name));
    }
}

void Form1::Command1_Click() {
    const QListWidgetItem* selected = List1->currentItem();
    if (!selected || !selected->isSelected()) {
        message(QStringLiteral("You have not selected a file"), QStringLiteral("Error"));
        return;
    }
    load_file(listed_name(*selected));
}

void Form1::load_file(const QString& name) {
    load_file(name_from_text(name));
}

void Form1::load_file(const std::string& name) {
    WindowPrompts prompts(m_host, this);
    ReadOutcome outcome = read_level_file(name, prompts);
    if (!outcome.loaded) {
        return; // the reader has said why; the set being edited stays as it was
    }
    install_set(std::move(outcome.set));
}

void Form1::install_set(LevelSet set) {
    close_stroke();
    {
        // The set it replaces comes back with Ctrl+Z.
        StepScope step(*this);
        set_will_change();
        m_set = std::move(set);
        current_level = 1;
        set_loaded = true;
        draw_it();
        Text2->setText(QStringLiteral("V") +
                       QString::fromStdString(number_text(m_set.version_x100 / 100.0f)));
        m_version_text = Text2->text();
        Timer1->start();
        fix_man();
    }
    m_host.beep();
}

bool Form1::game_folder_gone(const QString& nothing_done, const QString& title) {
    if (m_game_folder.empty() || works_in(m_game_folder)) {
        return false;
    }
    message(QStringLiteral("The game folder %1 was moved or deleted while the editor ran.\r\n"
                           "%2 Start the editor again to work in the folder where it is now.")
                .arg(QDir::toNativeSeparators(text_from_path(m_game_folder)), nothing_done),
            title);
    return true;
}

void Form1::Command3_Click() {
    const QString nothing_saved = QStringLiteral("Nothing was saved.");
    if (game_folder_gone(nothing_saved, kSaveErrorTitle)) {
        m_host.beep();
        return;
    }
    const QString name = Text3->text();
    if (name.isEmpty()) {
        message(QStringLiteral("Please type a name for the output file"), kSaveErrorTitle);
        m_host.beep();
        return;
    }
    if (has_control_character(name)) {
        message(QStringLiteral("The name of the output file holds a control character (a line "
                               "break, a tab or another invisible character).\r\n"
                               "Nothing was saved."),
                kSaveErrorTitle);
        m_host.beep();
        return;
    }
    if (names_test_file(name)) {
        message(QStringLiteral("A level file cannot be saved as %1: the editor uses that name "
                               "for Test Level and deletes the file.\r\n"
                               "Please type another name for the output file.")
                    .arg(name),
                kSaveErrorTitle);
        m_host.beep();
        return;
    }
    // Through the standard library, which takes the name for a file's name whatever it
    // holds (Qt's file classes take a name starting with ':' for a built-in resource).
    const std::string target = save_target(name, *List1);
    if (const QString test_file = linked_test_file(target); !test_file.isEmpty()) {
        message(QStringLiteral("A level file cannot be saved as %1: it is a link to %2, the "
                               "file the editor uses for Test Level and deletes.\r\n"
                               "Please type another name for the output file.")
                    .arg(name, test_file),
                kSaveErrorTitle);
        m_host.beep();
        return;
    }
    const std::filesystem::path path = path_from_name(target);
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        if (std::filesystem::is_directory(path, ignored)) {
            message(QStringLiteral("Output file shares the name of a folder"), kSaveErrorTitle);
            m_host.beep();
            return;
        }
        // Only a file is offered to be overwritten: asking about a named pipe or a device
        // would promise what the save then refuses.
        if (const std::string refusal = replace_refusal(target); !refusal.empty()) {
            save_failed(name, refusal);
            return;
        }
        if (!m_host.ask_yes_no(this, QStringLiteral("Overwrite existing file"),
                               QStringLiteral("Confirm file delete!"))) {
            m_host.beep();
            return;
        }
        // The question may have stood open for a long while.
        if (game_folder_gone(nothing_saved, kSaveErrorTitle)) {
            m_host.beep();
            return;
        }
        // The old file is replaced only once the new one is completely written.
    }
    const WriteResult written = write_level_file(target, m_set);
    if (!written) {
        save_failed(name, written.error);
        return;
    }
    m_host.beep();
}

void Form1::save_failed(const QString& name, const std::string& reason) {
    message(QStringLiteral("The level file %1 could not be written:\r\n%2\r\n"
                           "Nothing was saved; any earlier file of that name is unchanged.")
                .arg(name, QString::fromStdString(reason)),
            kSaveErrorTitle);
    m_host.beep();
}

void Form1::Command8_Click() {
    if (!test_notice_shown) {
        message(QStringLiteral("When you have finished testing the level,\r\n"
                               "close Hatchrun and press the Nestwright button in the taskbar to "
                               "continue editing\r\n"
                               "(If It didn't work you may need to download hatchrun V1.02"));
    }
    test_notice_shown = true;

    // As the test's other failures, without a beep.
    if (game_folder_gone(QStringLiteral("The level was not tested."),
                         QStringLiteral("Game folder not found"))) {
        return;
    }
    const QString test_file = QString::fromLatin1(kTestFileName);
    const bool cleared = !QFileInfo::exists(test_file) || QFile::remove(test_file);
    if (!cleared || !write_test_file(m_set, current_level)) {
        message(QStringLiteral("Unable to open level for testing.\r\n"
                               "Make sure hatchrun is not already running and try again.\r\n"
                               "If this fails, restart Windows"),
                QStringLiteral("Output file is in use by another program"));
        return;
    }
    // The game folder by its own name, which the working folder's text need not spell. The
    // window may be gone by the time the game ends.
    std::error_code no_folder;
    std::filesystem::path game_folder = std::filesystem::current_path(no_folder);
    if (no_folder) {
        game_folder = ".";
    }
    const GameLaunch launch =
        start_game(m_host, game_folder,
                   [window = QPointer<Form1>(this)](const QString& program, const EarlyEnd& end) {
                       if (window) {
                           window->game_ended_early(program, end);
                       }
                   });
    if (!launch.started) {
        message(QStringLiteral("The game %1 could not be started:\r\n%2")
                    .arg(QDir::toNativeSeparators(launch.program), launch.error),
                QStringLiteral("Unable to start Hatchrun"));
        return;
    }
    m_host.beep(); // the game is on its way: only now has the test worked
    m_host.minimise(this);
}

void Form1::game_ended_early(const QString& program, const EarlyEnd& end) {
    // Nobody played: the editor comes back with the reason.
    m_host.restore(this);
    const QString how = end.crashed
                            ? QStringLiteral("It crashed.")
                            : QStringLiteral("It ended with exit code %1.").arg(end.exit_code);
    message(QStringLiteral("The game %1 stopped as soon as it was started.\r\n%2")
                .arg(QDir::toNativeSeparators(program), how),
            QStringLiteral("Unable to start Hatchrun"));
}

// ---- the level overview's context menu ----

namespace {
const QString kLevelFilesFilter = QStringLiteral("Level files (*.txt)");
const QString kInsertTitle = QStringLiteral("Insert levels from file");
const QString kSaveLevelsTitle = QStringLiteral("Save these levels as");
} // namespace

void Form1::insert_levels_from_file(std::int16_t after) {
    if (!set_loaded || after < 0 || after > m_set.level_count()) {
        return;
    }
    const QString chosen = m_host.choose_file(this, FileDialogKind::open, kInsertTitle,
                                              QDir::currentPath(), kLevelFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    WindowPrompts prompts(m_host, this);
    ReadOutcome outcome = read_level_file(name_from_text(chosen), prompts);
    if (!outcome.loaded) {
        return; // the reader has said why; the set stays as it was
    }
    const std::vector<Level>& levels = outcome.set.levels;
    if (levels.empty()) {
        m_host.beep();
        return;
    }
    if (m_set.levels.size() + levels.size() > static_cast<std::size_t>(kMaxLevelCount)) {
        message(QStringLiteral("The set has %1 levels and the file %2 more: a set holds at most "
                               "%3.\r\nNo level was inserted.")
                    .arg(m_set.level_count())
                    .arg(levels.size())
                    .arg(kMaxLevelCount),
                kInsertTitle);
        m_host.beep();
        return;
    }
    close_stroke();
    {
        // One step: Ctrl+Z takes every inserted level back at once.
        StepScope step(*this);
        LevelSet grown = m_set;
        grown.levels.insert(grown.levels.begin() + after, levels.begin(), levels.end());
        set_will_change(); // the step takes the set over: m_set is filled anew
        m_set = std::move(grown);
        current_level = static_cast<std::int16_t>(after + 1);
        draw_it();
        fix_man();
    }
    m_host.beep();
}

void Form1::save_levels_as(const std::vector<int>& numbers) {
    if (!set_loaded || numbers.empty()) {
        return;
    }
    const QString chosen = m_host.choose_file(this, FileDialogKind::save, kSaveLevelsTitle,
                                              QDir::currentPath(), kLevelFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    LevelSet part;
    part.version_x100 = m_set.version_x100;
    for (const int number : numbers) {
        if (number >= 1 && number <= m_set.level_count()) {
            part.levels.push_back(m_set.level(number));
        }
    }
    const WriteResult written = write_level_file(name_from_text(chosen), part);
    if (!written) {
        save_failed(chosen, written.error);
        return;
    }
    show_files();
    m_host.beep();
}

} // namespace nestwright
