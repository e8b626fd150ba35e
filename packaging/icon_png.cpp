// Writes the editor's window icon in the forms Linux desktops look for: PNG pictures of the
// usual sizes and a scalable SVG picture. Run at build time; the icon itself is the one
// compiled into the editor, so that no second copy of it has to be kept.
#include "assets/pictures.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QTextStream>
#include <cstdio>

namespace {

// The sizes of the hicolor theme's folders that menus, docks and software centres use.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon at `size` pixels: whole multiples of its pixels stay sharp, as the pixels of the
// game's pictures are; a smaller or uneven size is scaled smoothly.
QImage scaled(const QImage& icon, int size) {
    const bool whole = size % icon.width() == 0;
    return icon.scaled(size, size, Qt::IgnoreAspectRatio,
                       whole ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// One rectangle for each run of equal pixels of a row; transparent pixels are left out.
QString svg_text(const QImage& icon) {
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\""
        << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        int x = 0;
        while (x < icon.width()) {
            const QRgb pixel = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == pixel) {
                ++end;
            }
            if (qAlpha(pixel) != 0) {
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(pixel).name() << '"';
                if (qAlpha(pixel) != 255) {
                    out << " fill-opacity=\"" << qAlpha(pixel) / 255.0 << '"';
                }
                out << "/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    return text;
}

bool write_png(const QImage& image, const QString& name) {
    QImageWriter writer(name, "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "nestwright-icon-png: cannot write %s: %s\n", qPrintable(name),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nestwright-icon-png FOLDER\n"
                             "writes FOLDER/SIZExSIZE/nestwright.png and "
                             "FOLDER/scalable/nestwright.svg\n");
        return 2;
    }
    // The icon as the window gets it: decoded by the program's own reader, mask as alpha.
    nestwright::init_pictures();
    const QImage icon =
        nestwright::load_picture(QStringLiteral("icon")).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull()) {
        std::fprintf(stderr, "nestwright-icon-png: cannot read the window icon\n");
        return 1;
    }
    const QString folder = QFile::decodeName(argv[1]);
    for (const int size : kSizes) {
        if (!write_png(scaled(icon, size),
                       QStringLiteral("%1/%2x%2/nestwright.png").arg(folder).arg(size))) {
            return 1;
        }
    }
    QFile svg(folder + QStringLiteral("/scalable/nestwright.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(svg_text(icon).toUtf8()) < 0) {
        std::fprintf(stderr, "nestwright-icon-png: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
