// The editor as a user has it after loading a level file: started from the folder given
// as the first argument, with the file named by the second argument selected in the list
// and loaded. Reports its peak resident size and ends.
#include "bench/editor_session.h"
#include "bench/peak_memory.h"
#include "desktop/look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    nestwright::apply_editor_look();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: editor_loaded START_FOLDER LEVEL_FILE\n");
        return 2;
    }
    int status = 1;
    {
        nestwright::bench::EditorSession session(arguments[1].toStdString());
        if (session.load(arguments[2])) {
            // Lets the window show the level and the sprite timer tick once.
            QTimer::singleShot(600, &app, &QCoreApplication::quit);
            status = QApplication::exec();
        } else {
            std::fprintf(stderr, "editor_loaded: %s was not loaded\n", qPrintable(arguments[2]));
        }
    }
    nestwright::bench::report_peak_resident_bytes();
    return status;
}
