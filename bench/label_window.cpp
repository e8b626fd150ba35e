// For scale beside the start-up baseline: a Qt program that shows one window with one line of
// text and ends as soon as it has been painted. It pays what any window with text pays on its way
// up (the font system's set-up, a font, the first text drawn) and nothing of the editor.
#include "bench/end_once_painted.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hatchrun Level Editor"));
    new nestwright::bench::EndOncePainted(window);
    window.show();
    return QApplication::exec();
}
