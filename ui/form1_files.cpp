// The file panel (the level file list, Load File, Save File) and Test Level.
#include "form1.h"

#include "game_launcher.h"
#include "host.h"
#include "level_file.h"
#include "level_file_reader.h"
#include "numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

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

bool starts_as_level_file(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return file.read(8).toLower() == "[levels]";
}

const QString kSaveErrorTitle = QStringLiteral("Error! Can't create file!");

} // namespace

void Form1::show_files() {
    QFile::remove(QString::fromLatin1(kTestFileName)); // a test file still in use stays
    List1->clear();
    QStringList names;
    const QStringList candidates =
        QDir::current().entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) {
        if (name.toLower() != QLatin1String(kTestFileName) && starts_as_level_file(name)) {
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    List1->addItems(names);
}

void Form1::Command1_Click() {
    const QListWidgetItem* selected = List1->currentItem();
    if (!selected || !selected->isSelected()) {
        message(QStringLiteral("You have not selected a file"), QStringLiteral("Error"));
        return;
    }
    load_file(selected->text());
}

void Form1::load_file(const QString& name) {
    WindowPrompts prompts(m_host, this);
    ReadOutcome outcome = read_level_file(name.toStdString(), prompts);
    if (!outcome.loaded) {
        return; // the reader has said why; the set being edited stays as it was
    }
    install_set(std::move(outcome.set));
}

void Form1::install_set(LevelSet set) {
    m_set = std::move(set);
    clear_history();
    current_level = 1;
    set_loaded = true;
    draw_it();
    Text2->setText(QStringLiteral("V") +
                   QString::fromStdString(number_text(m_set.version_x100 / 100.0f)));
    m_version_text = Text2->text();
    Timer1->start();
    fix_man();
    m_host.beep();
}

void Form1::Command3_Click() {
    const QString name = Text3->text();
    if (name.isEmpty()) {
        message(QStringLiteral("Please type a name for the output file"), kSaveErrorTitle);
        m_host.beep();
        return;
    }
    const QFileInfo target(name);
    if (target.exists() || target.isSymLink()) {
        if (target.isDir()) {
            message(QStringLiteral("Output file shares the name of a folder"), kSaveErrorTitle);
            m_host.beep();
            return;
        }
        if (!m_host.ask_yes_no(this, QStringLiteral("Overwrite existing file"),
                               QStringLiteral("Confirm file delete!"))) {
            m_host.beep();
            return;
        }
        // The old file is replaced only once the new one is completely written.
    }
    const WriteResult written = write_level_file(name.toStdString(), m_set);
    if (!written) {
        message(QStringLiteral("The level file %1 could not be written:\r\n%2\r\n"
                               "Nothing was saved; any earlier file of that name is unchanged.")
                    .arg(name, QString::fromStdString(written.error)),
                kSaveErrorTitle);
        m_host.beep();
        return;
    }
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

    const QString test_file = QString::fromLatin1(kTestFileName);
    const bool cleared = !QFileInfo::exists(test_file) || QFile::remove(test_file);
    if (!cleared || !write_test_file(m_set, current_level)) {
        message(QStringLiteral("Unable to open level for testing.\r\n"
                               "Make sure hatchrun is not already running and try again.\r\n"
                               "If this fails, restart Windows"),
                QStringLiteral("Output file is in use by another program"));
        return;
    }
    m_host.beep();
    const GameLaunch launch = start_game(m_host, QDir::currentPath());
    if (!launch.started) {
        message(QStringLiteral("The game %1 could not be started:\r\n%2")
                    .arg(QDir::toNativeSeparators(launch.program), launch.error),
                QStringLiteral("Unable to start Hatchrun"));
        return;
    }
    m_host.minimise(this);
}

} // namespace nestwright
