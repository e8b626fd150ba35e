#include "ui/editor_program.h"

#include "desktop/application.h"
#include "desktop/look.h"
#include "desktop/qt_host.h"
#include "desktop/stop_signals.h"
#include "game/form2.h"
#include "ui/form1.h"
#include "ui/startup.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

} // namespace

int run_editor(int& argc, char** argv, const std::function<void(Startup&)>& when_open) {
    const std::unique_ptr<QApplication> app = make_editor_application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hatchrun Nestwright"));
    apply_editor_look();

    QtHost host;
    Startup startup(host);
    // Caught before the first window opens, so that no signal finds the editor without it.
    StopSignals stop_signals;
    QObject::connect(&stop_signals, &StopSignals::stop_asked, &startup,
                     [&startup] { close_as_asked(startup); });
    startup.open_main_window();
    if (when_open) {
        when_open(startup);
    }
    return QApplication::exec();
}

} // namespace nestwright
