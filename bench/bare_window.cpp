// The baseline for start-up and memory: a Qt program that shows one empty window and ends
// as soon as the window is shown.
#include "bench/peak_memory.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = QApplication::exec();
    if (qEnvironmentVariableIsSet("NESTWRIGHT_REPORT_PEAK_MEMORY")) {
        nestwright::bench::report_peak_resident_bytes();
    }
    return status;
}
