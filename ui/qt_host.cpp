/*
 * Carries out requests to the desktop through Qt. The boxes are modal: each runs its own event
 * loop, so a call returns only once the user has answered, while timers and repaints go on.
 * Nothing is kept between calls.
 */
#include "qt_host.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>

namespace nestwright {

namespace {
// Messages join their lines with CR LF, as the level files do; a box shows plain line feeds.
QString for_display(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

void QtHost::show_message(QWidget* parent, const QString& text, const QString& title,
                          const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, title_or_application(title), for_display(text),
                    QMessageBox::Ok, parent);
    if (!detail.isEmpty()) {
        box.setDetailedText(for_display(detail));
    }
    box.exec();
}

bool QtHost::ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title_or_application(title), for_display(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Escape or closing the box counts as No, so true means that Yes was chosen.
    return box.exec() == QMessageBox::Yes;
}

QString QtHost::prompt(QWidget* parent, const QString& text, const QString& title,
                       const QString& default_answer) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent, title_or_application(title), text,
                                                 QLineEdit::Normal, default_answer, &accepted);
    // Cancelling gives a null string; to a caller testing isEmpty() it looks the same as OK on an
    // empty line.
    return accepted ? answer : QString();
}

void QtHost::beep() {
    QApplication::beep();
}

StartResult QtHost::start_program(const QString& program, const QStringList& arguments,
                                  const QString& working_folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(working_folder);
    // The program is detached: it outlives `process`, and success says only that it started, not
    // how it ended.
    if (!process.startDetached()) {
        return {false, process.errorString()};
    }
    return {true, {}};
}

void QtHost::minimise(QWidget* window) {
    window->showMinimized();
}

} // namespace nestwright
