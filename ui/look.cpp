#include "look.h"

#include <QApplication>
#include <QStyleFactory>

namespace nestwright {

QFont sans_serif_font(qreal points) {
    QFont font;
    // Liberation Sans and Arial share the narrow metrics of the Windows font; DejaVu Sans,
    // the usual Linux default, is wide enough to clip the captions.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void apply_editor_look() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(sans_serif_font(8));
}

} // namespace nestwright
