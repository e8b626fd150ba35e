// Writes the editor's window icon as a PNG picture, the form that Linux desktops look for.
// Run at build time; the icon itself is the one compiled into the editor.
#include "assets/pictures.h"

#include <QImage>
#include <QImageWriter>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nestwright-icon-png OUT.png\n");
        return 2;
    }
    // The icon as the window gets it: decoded by the program's own reader, mask as alpha.
    nestwright::init_pictures();
    const QImage icon = nestwright::load_picture(QStringLiteral("icon"));
    if (icon.isNull()) {
        std::fprintf(stderr, "nestwright-icon-png: cannot read the window icon\n");
        return 1;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
    if (!writer.write(icon.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "nestwright-icon-png: cannot write %s: %s\n", argv[1],
                     qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
