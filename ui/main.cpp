// Hatchrun Nestwright: the level editor for Hatchrun.
#include "look.h"
#include "qt_host.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hatchrun Nestwright"));
    nestwright::apply_editor_look();

    nestwright::QtHost host;
    nestwright::Startup startup(host);
    startup.open_main_window();
    return QApplication::exec();
}
