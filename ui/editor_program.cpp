#include "ui/editor_program.h"

#include "desktop/application.h"
#include "desktop/look.h"
#include "desktop/qt_host.h"
#include "desktop/stop_signals.h"
#include "game/form2.h"
#include "ui/editor_arguments.h"
#include "ui/form1.h"
#include "ui/startup.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace nestwright {

namespace {

// A stop signal closes the editor as a click on its close box does, so that the main
// window's closing step runs (it deletes temp.txt). A message box or prompt that is open is
// answered first as Escape answers it (No, Cancel), since the close box cannot be reached
// behind it; what the answer leads to runs, and then the window closes. A save under way
// ends before the signal is seen: it never lets the event loop run.
void close_as_asked(Startup& startup) {
    if (QWidget* box = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->reject();
        } else {
            box->close();
        }
        // Once the box's own event loop has given control back.
        QTimer::singleShot(0, &startup, [&startup] { close_as_asked(startup); });
        return;
    }
    if (Form1* window = startup.main_window()) {
        window->close();
    } else if (Form2* dialog = startup.first_run_dialog()) {
        dialog->close();
    }
}

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int run_editor(int& argc, char** argv, const std::function<void(Startup&)>& when_open) {
    // Read before any window library starts: --help and --version need no display.
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        words.append(QFile::decodeName(argv[i]));
    }
    const EditorArguments arguments = parse_editor_arguments(words);
    switch (arguments.action) {
    case EditorArguments::Action::help:
        print(stdout, editor_help_text());
        return 0;
    case EditorArguments::Action::version:
        print(stdout, editor_version_text());
        return 0;
    case EditorArguments::Action::usage_error:
        print(stderr, editor_usage_text(arguments.problem));
        return kEditorUsageExit;
    case EditorArguments::Action::run:
        break;
    }
    // Qt sees no argument: every word has been read above, and a FILE such as "-reverse"
    // after "--" is no Qt option.
    int qt_argc = 1;
    const std::unique_ptr<QApplication> app = make_editor_application(qt_argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hatchrun Nestwright"));
    apply_editor_look();

    QtHost host;
    Startup startup(host);
    // Caught before the first window opens, so that no signal finds the editor without it.
    StopSignals stop_signals;
    QObject::connect(&stop_signals, &StopSignals::stop_asked, &startup,
                     [&startup] { close_as_asked(startup); });
    startup.open_main_window();
    if (!arguments.file.isEmpty()) {
        startup.load_when_shown(arguments.file);
    }
    if (when_open) {
        when_open(startup);
    }
    return QApplication::exec();
}

} // namespace nestwright
