// Hatchrun Nestwright: the level editor for Hatchrun.
#include "look.h"
#include "qt_host.h"
#include "startup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hatchrun Nestwright"));
    nestwright::apply_editor_look();

    nestwright::QtHost host;
    nestwright::Startup startup(host);
    startup.open_main_window();
    // For the start-up benchmark only: end as soon as the window is up, with status 0 when
    // it is the main window (not the first-run dialog).
    if (qEnvironmentVariableIsSet("NESTWRIGHT_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &app,
                           [&startup] { QCoreApplication::exit(startup.main_window() ? 0 : 1); });
    }
    return QApplication::exec();
}
