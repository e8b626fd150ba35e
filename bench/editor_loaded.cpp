// The editor as a user has it after loading a level file: started from the folder given
// as the first argument, with the file named by the second argument selected in the list
// and loaded. Reports its peak resident size and ends.
//
// With a third argument LOADS, the file is loaded that many times, each after Next (a load
// that shows another level is a step of the undo history of its own), and the history's
// steps and bytes are reported too: the memory of a history full of whole sets.
#include "bench/editor_session.h"
#include "bench/peak_memory.h"
#include "desktop/look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    nestwright::apply_editor_look();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        std::fprintf(stderr, "usage: editor_loaded START_FOLDER LEVEL_FILE [LOADS]\n");
        return 2;
    }
    const int loads = arguments.size() == 4 ? arguments[3].toInt() : 1;
    int status = 1;
    {
        nestwright::bench::EditorSession session(arguments[1].toStdString());
        bool loaded = session.load(arguments[2]);
        for (int load = 1; loaded && load < loads; ++load) {
            session.form().Command4->click();
            loaded = session.load(arguments[2]);
        }
        if (loaded) {
            // Lets the window show the level and the sprite timer tick once.
            QTimer::singleShot(600, &app, &QCoreApplication::quit);
            status = QApplication::exec();
            if (loads > 1) {
                const nestwright::EditHistory& history = *session.form().history();
                std::printf("history_steps=%d\nhistory_bytes=%zu\n", history.count(),
                            history.bytes());
            }
        } else {
            std::fprintf(stderr, "editor_loaded: %s was not loaded\n", qPrintable(arguments[2]));
        }
    }
    nestwright::bench::report_peak_resident_bytes();
    return status;
}
