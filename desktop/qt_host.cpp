#include "desktop/qt_host.h"

#include "desktop/file_names.h"
#include "desktop/window_placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>
#include <string>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace nestwright {

namespace {
// Messages join their lines with CR LF, as the level files do; a box shows plain line feeds.
QString for_display(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The window a box is centred on. A window that is not on the screen has no place to centre
// on (Qt would centre on where it would be, the screen's top-left corner): the box then goes
// with the active window, as the one the user answers from, or with none, in the middle of
// the screen.
QWidget* owner_on_screen(QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (window && window->isVisible()) {
        return window;
    }
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

// Gives `process` its program and working folder. Qt's processes take both as text, and no
// text spells a POSIX name with a byte that is no UTF-8 (desktop/file_names.h): such a
// folder is entered by its own bytes in the started process, just before its program runs,
// and a program in it is then named from there. Empty when it can be done, else why not.
QString set_program_and_folder(QProcess& process, const std::filesystem::path& program,
                               const std::filesystem::path& working_folder) {
    std::filesystem::path named = program;
    const QString folder_text = text_from_path(working_folder);
    if (text_spells(folder_text, working_folder)) {
        process.setWorkingDirectory(folder_text);
    } else {
#ifndef Q_OS_WIN
        // Runs in the started process, where only calls safe after a fork may be made.
        process.setChildProcessModifier([folder = working_folder.native()] {
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(127); // as a shell ends when it cannot run a program
            }
        });
#endif
        const std::filesystem::path in_folder = program.lexically_relative(working_folder);
        if (!in_folder.empty() && *in_folder.begin() != "..") {
            named = std::filesystem::path(".") / in_folder;
        }
    }
    const QString program_text = text_from_path(named);
    if (!text_spells(program_text, named)) {
        return QStringLiteral("No text names the program's file.");
    }
    process.setProgram(program_text);
    return {};
}

} // namespace

void QtHost::show_message(QWidget* parent, const QString& text, const QString& title,
                          const QString& detail, DetailPlace place) {
    QWidget* owner = owner_on_screen(parent);
    QMessageBox box(QMessageBox::NoIcon, title, for_display(text), QMessageBox::Ok, owner);
    centre_on_owner_when_shown(box, owner);
    if (!detail.isEmpty()) {
        if (place == DetailPlace::under_text) {
            box.setInformativeText(for_display(detail));
        } else {
            box.setDetailedText(for_display(detail));
        }
    }
    box.exec();
}

bool QtHost::ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    QWidget* owner = owner_on_screen(parent);
    QMessageBox box(QMessageBox::Question, title, for_display(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    centre_on_owner_when_shown(box, owner);
    return box.exec() == QMessageBox::Yes;
}

QString QtHost::prompt(QWidget* parent, const QString& text, const QString& title,
                       const QString& default_answer) {
    QWidget* owner = owner_on_screen(parent);
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextValue(default_answer);
    centre_on_owner_when_shown(dialog, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtHost::choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                            const QString& folder, const QString& filter) {
    QWidget* owner = owner_on_screen(parent);
    return kind == FileDialogKind::open
               ? QFileDialog::getOpenFileName(owner, title, folder, filter)
               : QFileDialog::getSaveFileName(owner, title, folder, filter);
}

void QtHost::beep() {
    QApplication::beep();
}

StartResult QtHost::start_program(const std::filesystem::path& program,
                                  const QStringList& arguments,
                                  const std::filesystem::path& working_folder) {
    QProcess process;
    if (const QString error = set_program_and_folder(process, program, working_folder);
        !error.isEmpty()) {
        return {false, error};
    }
    process.setArguments(arguments);
    if (!process.startDetached()) {
        return {false, process.errorString()};
    }
    return {true, {}};
}

StartResult QtHost::start_watched_program(const std::filesystem::path& program,
                                          const QStringList& arguments,
                                          const std::filesystem::path& working_folder,
                                          EarlyFailureHandler on_early_failure) {
    // Deleting a QProcess kills its program, and the game must be free to outlive the
    // editor: the object has no parent and is deleted only once its program has ended.
    auto* process = new QProcess;
    if (const QString error = set_program_and_folder(*process, program, working_folder);
        !error.isEmpty()) {
        delete process;
        return {false, error};
    }
    process->setArguments(arguments);
    // The game talks to the terminal the editor was started from, as a detached one would.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start();
    if (!process->waitForStarted()) {
        const QString error = process->errorString();
        delete process;
        return {false, error};
    }
    QElapsedTimer since_start;
    since_start.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, since_start, watch = m_watch_milliseconds,
                      on_early_failure = std::move(on_early_failure)](int exit_code,
                                                                      QProcess::ExitStatus status) {
                         const bool crashed = status == QProcess::CrashExit;
                         if ((crashed || exit_code != 0) && !since_start.hasExpired(watch) &&
                             on_early_failure) {
                             on_early_failure({exit_code, crashed});
                         }
                         process->deleteLater();
                     });
    return {true, {}};
}

void QtHost::minimise(QWidget* window) {
    window->showMinimized();
}

void QtHost::restore(QWidget* window) {
    window->showNormal();
}

} // namespace nestwright
