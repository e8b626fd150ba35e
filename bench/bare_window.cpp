// The baseline for start-up and memory: a Qt program that shows one empty window and ends
// as soon as the window has been painted (and, asked to, reports its peak memory then).
#include "bench/end_once_painted.h"
#include "bench/peak_memory.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    const bool report = qEnvironmentVariableIsSet("NESTWRIGHT_REPORT_PEAK_MEMORY");
    new nestwright::bench::EndOncePainted(window, [report] {
        if (report) {
            nestwright::bench::report_peak_resident_bytes();
        }
    });
    window.show();
    return QApplication::exec();
}
