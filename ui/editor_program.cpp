#include "ui/editor_program.h"

#include "desktop/application.h"
#include "desktop/look.h"
#include "desktop/qt_host.h"
#include "ui/startup.h"

#include <QApplication>

namespace nestwright {

int run_editor(int& argc, char** argv, const std::function<void(Startup&)>& when_open) {
    const std::unique_ptr<QApplication> app = make_editor_application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hatchrun Nestwright"));
    apply_editor_look();

    QtHost host;
    Startup startup(host);
    startup.open_main_window();
    if (when_open) {
        when_open(startup);
    }
    return QApplication::exec();
}

} // namespace nestwright
