// For scale beside the start-up baseline: a Qt program that shows one window with one line of
// text and ends as soon as it is shown. It pays what any window with text pays on its way
// up (the font system's set-up, a font, the first text drawn) and nothing of the editor.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hatchrun Level Editor"));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
