// The editor started as the program starts it, ending as soon as its window is up: with
// status 0 when that is the main window, 1 when it is the first-run dialog. The start-up
// benchmark times it against the bare window.
#include "ui/editor_program.h"
#include "ui/startup.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    return nestwright::run_editor(argc, argv, [](nestwright::Startup& startup) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [&startup] { QCoreApplication::exit(startup.main_window() ? 0 : 1); });
    });
}
