#include "look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace nestwright {

namespace {

// Liberation Sans and Arial share the narrow metrics of the Windows font; DejaVu Sans, the
// usual Linux default, is wide enough to clip the captions.
QStringList preferred_families() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Arial"), QStringLiteral("Helvetica")};
}

// The first preferred family that is installed, alone, or else the whole list. Qt would pick
// the same family from the list, but a list headed by a family that is not installed costs
// the font system a search for substitutes: some 5% of the start-up.
QStringList installed_preferred_family() {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : preferred_families()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return {family};
        }
    }
    return preferred_families();
}

} // namespace

QFont sans_serif_font(qreal points) {
    static const QStringList families = installed_preferred_family();
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // Drawn as the Windows controls draw their captions: hinted to the pixel grid and without
    // kerning. Leaving plain Latin text unshaped also spares the first paint a sixth of its
    // work; text in a script that needs shaping is still shaped.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

// Fusion with the frames drawn as plain etched rectangles, the classic look of a frame.
// Fusion draws a frame from a picture that it reads through Qt's image readers, and the
// first frame painted then loads every image format plugin and starts a pool of threads
// to scale it: a quarter of the editor's start-up.
class EditorStyle : public QProxyStyle {
  public:
    EditorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox) {
            qDrawShadeRect(painter, option->rect, option->palette, /*sunken=*/true,
                           /*lineWidth=*/1, /*midLineWidth=*/0);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void apply_editor_look() {
    QApplication::setStyle(new EditorStyle); // the application takes ownership
    QApplication::setFont(sans_serif_font(8));
}

} // namespace nestwright
