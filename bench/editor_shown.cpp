// The editor started as the program starts it, ending as soon as its window is up: with
// status 0 once the main window has been painted, 1 at once when the first-run dialog
// opened instead. The start-up benchmark times it against the bare window.
#include "bench/end_once_painted.h"
#include "ui/editor_program.h"
#include "ui/form1.h"
#include "ui/startup.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    return nestwright::run_editor(argc, argv, [](nestwright::Startup& startup) {
        if (nestwright::Form1* form = startup.main_window()) {
            new nestwright::bench::EndOncePainted(*form);
        } else {
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
        }
    });
}
